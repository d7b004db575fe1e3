// SPDX-License-Identifier: GPL-3.0-or-later
#include "WallAlarm.h"

#include "Clock.h"

#include <QTimer>
#include <limits>

namespace {

class TTimerWallAlarm final : public IWallAlarm {
public:
  explicit TTimerWallAlarm(IClock &aClock) : fClock(aClock) {
    fTimer.setSingleShot(true);
    fTimer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&fTimer, &QTimer::timeout, [this] { WakeUp(); });
  }
  void Arm(const QDateTime &aAt) override {
    const qint64 left = qMax<qint64>(0, fClock.Now().msecsTo(aAt));
    // A timer counts at most about 24 days; a longer wait is woken early and armed anew.
    fTimer.start(static_cast<int>(qMin<qint64>(left, std::numeric_limits<int>::max())));
  }
  void Disarm() override { fTimer.stop(); }

private:
  IClock &fClock;
  QTimer fTimer;
};

} // namespace

std::unique_ptr<IWallAlarm> MakeTimerWallAlarm(IClock &aClock) {
  return std::make_unique<TTimerWallAlarm>(aClock);
}
