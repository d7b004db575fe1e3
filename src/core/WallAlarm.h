// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An alarm at a moment of the wall clock, for waits of hours: the owner sleeps until
// then instead of looking at the clock every second. The system's own alarm (platform,
// WallAlarm.cpp) also wakes its owner when the clock is set (by hand, by time
// synchronisation) and after a sleep of the computer, so a wait never misses its moment.

#include <QDateTime>
#include <functional>
#include <memory>

class IClock;
class QObject;

class IWallAlarm {
public:
  virtual ~IWallAlarm() = default;
  // Calls the wake-up once at aAt, or sooner when the clock was set; replaces the
  // alarm armed before.
  virtual void Arm(const QDateTime &aAt) = 0;
  virtual void Disarm() = 0;
  void SetWakeUp(std::function<void()> aWakeUp) { fWakeUp = std::move(aWakeUp); }

protected:
  void WakeUp() const {
    if (fWakeUp)
      fWakeUp();
  }

private:
  std::function<void()> fWakeUp;
};

// An alarm of the event loop's timers: the time left is measured on aClock when armed
// and waited for on the monotonic clock, which hears of no change of the wall clock and
// (on Linux) stands still while the computer sleeps.
std::unique_ptr<IWallAlarm> MakeTimerWallAlarm(IClock &aClock);
