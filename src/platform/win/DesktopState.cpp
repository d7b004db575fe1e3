// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: neither the lock nor the power source is followed yet; the watchers say so.
#include "DesktopState.h"

#include <QMetaObject>

namespace {

class TNoLockWatch final : public TSessionLockWatch {
public:
  using TSessionLockWatch::TSessionLockWatch;
  bool Locked() const override { return false; }
  QString Sources() const override { return {}; }
};

class TNoPowerWatch final : public TPowerSourceWatch {
public:
  explicit TNoPowerWatch(QObject *aParent) : TPowerSourceWatch(aParent) {
    QMetaObject::invokeMethod(this, &TPowerSourceWatch::Changed, Qt::QueuedConnection);
  }
  bool Answered() const override { return true; }
  bool Available() const override { return false; }
  bool OnBattery() const override { return false; }
  QString WhyNot() const override {
    return QStringLiteral("Not available on Windows in this version: the power source is not "
                          "followed");
  }
};

} // namespace

TSessionLockWatch *CreateSessionLockWatch(QObject *aParent) { return new TNoLockWatch(aParent); }

TPowerSourceWatch *CreatePowerSourceWatch(QObject *aParent) { return new TNoPowerWatch(aParent); }
