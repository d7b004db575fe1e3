// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program reads the current time; tests put a clock of their own in its place.

#include <QDateTime>

class IClock {
public:
  virtual ~IClock() = default;
  virtual QDateTime Now() const = 0;
};

// The system clock in local time.
IClock &SystemClock();
