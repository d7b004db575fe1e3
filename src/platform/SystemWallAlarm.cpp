// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemWallAlarm.h"

#if defined(__linux__)

#include "Clock.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

class TTimerFdAlarm final : public IWallAlarm {
public:
  TTimerFdAlarm(IClock &aClock, int aFd)
      : fClock(aClock), fFd(aFd), fNotifier(aFd, QSocketNotifier::Read) {
    QObject::connect(&fNotifier, &QSocketNotifier::activated, [this] { Readable(); });
  }
  ~TTimerFdAlarm() override { ::close(fFd); }
  TTimerFdAlarm(const TTimerFdAlarm &) = delete;
  TTimerFdAlarm &operator=(const TTimerFdAlarm &) = delete;

  void Arm(const QDateTime &aAt) override {
    // The moment as far ahead of the system's clock as it is ahead of the program's (the
    // same clock, but for a test's).
    const qint64 ms = qMax<qint64>(1, QDateTime::currentMSecsSinceEpoch() +
                                          fClock.Now().msecsTo(aAt)); // 0 would disarm
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    due.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
    if (::timerfd_settime(fFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due, nullptr) != 0)
      WakeUpSoon(); // the owner looks at the clock and arms again
  }
  void Disarm() override {
    const itimerspec none{};
    ::timerfd_settime(fFd, TFD_TIMER_ABSTIME, &none, nullptr);
  }

private:
  void Readable() {
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(fFd, &expirations, sizeof expirations);
    // Expired (got 8 bytes) or cancelled because the clock was set (ECANCELED): either
    // way the owner looks at the clock now.
    if (got == static_cast<ssize_t>(sizeof expirations) || (got < 0 && errno == ECANCELED))
      WakeUp();
  }
  void WakeUpSoon() {
    QMetaObject::invokeMethod(&fNotifier, [this] { WakeUp(); }, Qt::QueuedConnection);
  }

  IClock &fClock;
  int fFd;
  QSocketNotifier fNotifier;
};

} // namespace

std::unique_ptr<IWallAlarm> MakeSystemWallAlarm(IClock &aClock) {
  const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0)
    return MakeTimerWallAlarm(aClock);
  return std::make_unique<TTimerFdAlarm>(aClock, fd);
}

#else

std::unique_ptr<IWallAlarm> MakeSystemWallAlarm(IClock &aClock) {
  return MakeTimerWallAlarm(aClock);
}

#endif
