// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoveStyle.h"

#include "PointerBackEnd.h"
#include "SettingsTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// A submenu of two choices, the first checked.
QActionGroup *Choice(QObject *aOwner, QMenu *aMenu, QAction *&aFirst, const char *aFirstName,
                     const QString &aFirstCaption, QAction *&aSecond, const char *aSecondName,
                     const QString &aSecondCaption) {
  // The group belongs to aOwner and is exclusive by default, so checking one action unchecks the
  // other. Manner and SaveSettings therefore read only the second action of each pair.
  auto *group = new QActionGroup(aOwner);
  aFirst = aMenu->addAction(aFirstCaption);
  aFirst->setObjectName(QLatin1String(aFirstName));
  aSecond = aMenu->addAction(aSecondCaption);
  aSecond->setObjectName(QLatin1String(aSecondName));
  for (QAction *a : {aFirst, aSecond}) {
    a->setCheckable(true);
    group->addAction(a);
  }
  aFirst->setChecked(true);
  return group;
}

} // namespace

// The mover is the QObject parent and so deletes this object. The back end is kept by reference
// and must stay alive as long as the menu can open.
TMoveStyle::TMoveStyle(TRunMover &aMover, IPointerBackEnd &aPointer, QMenu &aOptionsMenu)
    : QObject(&aMover), fMover(aMover), fPointer(aPointer) {
  setObjectName(QStringLiteral("MoveStyle"));
  aOptionsMenu.addSeparator()->setObjectName(QStringLiteral("mniN6"));
  mniActivity = aOptionsMenu.addMenu(QStringLiteral("Acti&vity"));
  mniActivity->setObjectName(QStringLiteral("mniActivity"));
  mniActivity->setToolTipsVisible(true);
  QActionGroup *activity =
      Choice(this, mniActivity, mniActivityWalk, "mniActivityWalk", QStringLiteral("&Walk"),
             mniActivityNudge, "mniActivityNudge", QStringLiteral("&Nudge"));
  mniActivityWalk->setToolTip(QStringLiteral("Each move walks the pointer to a point of the window"));
  mniActivityNudge->setToolTip(QStringLiteral("Each move nudges the pointer one pixel and back: "
                                              "it stays where you left it, nothing is painted "
                                              "or clicked"));

  mniPath = aOptionsMenu.addMenu(QStringLiteral("P&ath"));
  mniPath->setObjectName(QStringLiteral("mniPath"));
  QActionGroup *path =
      Choice(this, mniPath, mniPathStraight, "mniPathStraight", QStringLiteral("&Straight"),
             mniPathCurved, "mniPathCurved", QStringLiteral("&Curved"));

  mniPressKey = aOptionsMenu.addAction(QStringLiteral("Also Pr&ess a Key"));
  mniPressKey->setObjectName(QStringLiteral("mniPressKey"));
  mniPressKey->setCheckable(true);
  mniPressKey->setToolTip(QStringLiteral("After each move, press and release a key that types "
                                         "nothing (for remote desktops and virtual machines)"));
  mniKeyToPress = aOptionsMenu.addMenu(QStringLiteral("Ke&y to Press"));
  mniKeyToPress->setObjectName(QStringLiteral("mniKeyToPress"));
  QActionGroup *key = Choice(this, mniKeyToPress, mniKeyF15, "mniKeyF15", QStringLiteral("&F15"),
                             mniKeyShift, "mniKeyShift", QStringLiteral("&Shift"));
  // A QMenu hides its actions' tooltips by default, and the setting is per menu: this one serves
  // mniPressKey, while the Activity submenu has its own.
  aOptionsMenu.setToolTipsVisible(true);

  // triggered comes from a user's choice, not from setChecked, so code that checks an action of
  // these groups must call Apply itself.
  for (QActionGroup *group : {activity, path, key})
    connect(group, &QActionGroup::triggered, this, &TMoveStyle::Apply);
  connect(mniPressKey, &QAction::toggled, this, &TMoveStyle::Apply);
  connect(&aOptionsMenu, &QMenu::aboutToShow, this, &TMoveStyle::CheckKeyboard);
  // Hands the mover the starting manner: walk, straight, no key press, F15.
  Apply();
}

TMoveManner TMoveStyle::Manner() const {
  TMoveManner manner;
  manner.Nudge = mniActivityNudge->isChecked();
  // Stays true under Nudge as well; LaunchMove returns from its nudge branch before it reads
  // Curved.
  manner.Curved = mniPathCurved->isChecked();
  // A disabled item can still be checked, so both are tested: checked but disabled gives false.
  manner.PressKey = mniPressKey->isChecked() && mniPressKey->isEnabled();
  manner.Key = mniKeyShift->isChecked() ? TQuietKey::Shift : TQuietKey::F15;
  return manner;
}

void TMoveStyle::Apply() {
  const TMoveManner manner = Manner();
  // A nudge walks no path: the path's choice has nothing to do then.
  mniPath->setEnabled(!manner.Nudge);
  // Follows whether the item is enabled, not whether it is checked, so the key can be picked
  // before key presses are turned on.
  mniKeyToPress->setEnabled(mniPressKey->isEnabled());
  fMover.SetManner(manner);
}

void TMoveStyle::CheckKeyboard() {
  if (fKeyboardChecked)
    return;
  // Set before the answer is known, so the back end is asked once, whichever way it answers.
  fKeyboardChecked = true;
  if (fPointer.HasKeyboard())
    return;
  // Kept checked when it was, so a later save does not lose it.
  const QString why = QStringLiteral("This desktop offers this program no way to press a key");
  mniPressKey->setEnabled(false);
  mniPressKey->setToolTip(why);
  mniPressKey->setStatusTip(why);
  // Disabling leaves the check mark alone and so emits no toggled; without this call the mover
  // would keep pressing the key.
  Apply();
}

// In each pair 1 picks the second action and any other number the first: TickActivity 1 gives
// Nudge, 0 or 7 gives Walk.
void TMoveStyle::LoadSettings(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  (s.Integer(QStringLiteral("TickActivity")) == 1 ? mniActivityNudge : mniActivityWalk)
      ->setChecked(true);
  (s.Integer(QStringLiteral("PathShape")) == 1 ? mniPathCurved : mniPathStraight)->setChecked(true);
  // A change here emits toggled and runs Apply before the stored key is read; the Apply at the end
  // passes on the complete manner.
  mniPressKey->setChecked(s.Bool(QStringLiteral("PressKey")));
  (s.Integer(QStringLiteral("KeyToPress")) == 1 ? mniKeyShift : mniKeyF15)->setChecked(true);
  Apply();
}

void TMoveStyle::SaveSettings(TSettingsWriter &aOut) const {
  aOut.Put(QStringLiteral("TickActivity"), mniActivityNudge->isChecked() ? 1 : 0);
  aOut.Put(QStringLiteral("PathShape"), mniPathCurved->isChecked() ? 1 : 0);
  // Stores the bare check mark, unlike Manner: checked but disabled is saved as true.
  aOut.Put(QStringLiteral("PressKey"), mniPressKey->isChecked());
  aOut.Put(QStringLiteral("KeyToPress"), mniKeyShift->isChecked() ? 1 : 0);
}
