// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a tick keeps the session active, as items of the Options menu: "Activity" (the
// visible "Walk" or a one-pixel "Nudge"), "Path" ("Straight" or "Curved") and "Also
// Press a Key" with the key to press (F15 or Shift). It hands the mover its manner and
// stores its own settings.

#include "RunMover.h"

#include <QObject>

class IPointerBackEnd;
class QAction;
class QActionGroup;
class QMenu;
class TSettingsWriter;
class TStoredSettings;

class TMoveStyle final : public QObject {
  Q_OBJECT

public:
  TMoveStyle(TRunMover &aMover, IPointerBackEnd &aPointer, QMenu &aOptionsMenu);

  TMoveManner Manner() const;

  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;

private:
  void Apply();
  // At the first showing of the menu: "Also Press a Key" says where no key can be pressed.
  void CheckKeyboard();

  TRunMover &fMover;
  IPointerBackEnd &fPointer;
  bool fKeyboardChecked = false;
  QMenu *mniActivity = nullptr;
  QAction *mniActivityWalk = nullptr;
  QAction *mniActivityNudge = nullptr;
  QMenu *mniPath = nullptr;
  QAction *mniPathStraight = nullptr;
  QAction *mniPathCurved = nullptr;
  QAction *mniPressKey = nullptr;
  QMenu *mniKeyToPress = nullptr;
  QAction *mniKeyF15 = nullptr;
  QAction *mniKeyShift = nullptr;
};
