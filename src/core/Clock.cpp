// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

namespace {
// Reads the system clock through one shared object, built on the first SystemClock call; NowMSecs
// takes the count directly, without a local date.
class TSystemClock final : public IClock {
public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
  qint64 NowMSecs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};
} // namespace

IClock &SystemClock() {
  static TSystemClock clock;
  return clock;
}
