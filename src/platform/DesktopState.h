// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run follows of the desktop's state: whether the session is locked, and whether
// the computer runs on battery. Each system answers from what it has (see linux/ and
// win/); a watcher follows its sources' signals and never asks again and again.

#include <QObject>
#include <QString>

class TSessionLockWatch : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;
  virtual bool Locked() const = 0;
  // Which sources say so now, for tests and diagnostics ("logind", "X server", ...).
  virtual QString Sources() const = 0;

signals:
  void LockedChanged(bool aLocked);
};

class TPowerSourceWatch : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;
  // Known once the first answer came.
  virtual bool Answered() const = 0;
  virtual bool Available() const = 0;
  virtual bool OnBattery() const = 0;
  // Why the power source cannot be known, in plain words; empty when it can.
  virtual QString WhyNot() const = 0;

signals:
  // The first answer, and every change after it.
  void Changed();
};

// The watchers of this session; never null (one that knows nothing answers unlocked, or
// not available with its reason).
TSessionLockWatch *CreateSessionLockWatch(QObject *aParent);
TPowerSourceWatch *CreatePowerSourceWatch(QObject *aParent);
