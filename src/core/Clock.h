// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program reads the current time; tests put a clock of their own in its place.

#include <QDateTime>

class IClock {
public:
  virtual ~IClock() = default;
  virtual QDateTime Now() const = 0;
  // The same moment as milliseconds since 1970 UTC. Differences of moments need no time
  // zone, and reading the local one costs a look at the system's zone each time.
  virtual qint64 NowMSecs() const { return Now().toMSecsSinceEpoch(); }
};

// The system clock in local time.
IClock &SystemClock();
