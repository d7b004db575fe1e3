// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the X server's screen is locked or blanked: the server's own screen saver
// (MIT-SCREEN-SAVER: on, or cycling) and xscreensaver's state on the root window
// (_SCREENSAVER_STATUS, locked or blanked). On a connection of its own, whose events are
// read when they arrive: nothing is asked again and again.

#include <QObject>
#include <memory>

struct _XDisplay;
class QSocketNotifier;

class TX11LockWatch final : public QObject {
  Q_OBJECT

public:
  // aDisplayName nullptr: $DISPLAY. Ok() is false when it cannot be opened.
  explicit TX11LockWatch(const char *aDisplayName = nullptr, QObject *aParent = nullptr);
  ~TX11LockWatch() override;

  bool Ok() const { return fDisplay != nullptr; }
  bool Locked() const { return fServerSaver || fXScreenSaver; }

signals:
  void LockedChanged(bool aLocked);

private:
  void ReadEvents();
  void ReadXScreenSaverStatus();
  void Update();

  _XDisplay *fDisplay = nullptr;
  std::unique_ptr<QSocketNotifier> fNotifier;
  int fSaverEventBase = -1;
  unsigned long fStatusAtom = 0;
  unsigned long fLockAtom = 0;
  unsigned long fBlankAtom = 0;
  bool fServerSaver = false;
  bool fXScreenSaver = false;
  bool fLocked = false;
};
