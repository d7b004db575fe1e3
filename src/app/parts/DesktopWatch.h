// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a run follows the state of the desktop, as items of the Options menu: a locked
// screen pauses it unless "Keep Moving While Locked" is checked, and with "Only on AC
// Power" running on battery pauses it too. A paused run launches no moves and clicks
// nothing; its time goes on. Stores its own settings.

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TPowerSourceWatch;
class TSessionLockWatch;
class TRunMover;
class TRunSession;
class TSettingsWriter;
class TStoredSettings;

inline const QString kPausedLocked = QStringLiteral("Paused: the screen is locked");
inline const QString kPausedOnBattery = QStringLiteral("Paused: on battery power");

class TDesktopWatch final : public QObject {
  Q_OBJECT

public:
  TDesktopWatch(TRunSession &aSession, TRunMover &aMover, QMenu &aOptionsMenu, QObject *aParent);

  bool Locked() const;
  // "Only on AC Power" is checked and the computer runs on battery: no moves, and no
  // idle inhibitor is held.
  bool BatteryHold() const;
  TSessionLockWatch *LockWatch() const { return fLock; }
  TPowerSourceWatch *PowerWatch() const { return fPower; }

  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;

signals:
  void BatteryHoldChanged(bool aHeld);

private:
  void WatchLock();  // at the first run: nothing is watched before one starts
  void WatchPower(); // at the menu's first showing, or when the item is checked
  void PowerAnswered();
  void Update();

  TRunSession &fSession;
  TRunMover &fMover;
  TSessionLockWatch *fLock = nullptr;
  TPowerSourceWatch *fPower = nullptr;
  QAction *mniKeepMovingLocked = nullptr;
  QAction *mniOnlyOnAC = nullptr;
  bool fBatteryHold = false;
};
