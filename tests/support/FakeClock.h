// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clock that stands still until the test moves it.

#include "Clock.h"

class TFakeClock final : public IClock {
public:
  explicit TFakeClock(QDateTime aNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0))) : fNow(aNow) {}
  QDateTime Now() const override { return fNow; }
  void Set(const QDateTime &aNow) { fNow = aNow; }
  void Advance(qint64 aMs) { fNow = fNow.addMSecs(aMs); }

private:
  QDateTime fNow;
};
