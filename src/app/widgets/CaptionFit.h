// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Captions that fit their design places with whichever font the system gives for
// Tahoma: a control's font is made smaller, a pixel at a time, until its longest text
// fits the room its design gives it.

#include <QStringList>
#include <QWidget>

class QComboBox;
class QFont;
class QLabel;
class QWidget;

// The width in which aWidget shows its text at its current size: a label's contents, the
// part of a check box or button beside its decoration, the edit field of a combo or spin
// box, the inside of a line edit.
int TextRoom(const QWidget *aWidget);

// The width a control needs for its texts at its font: its size hint, and for a date
// edit room for the widest month's name as well.
int NeededWidth(const QWidget *aControl);

// The width the widest of aTexts takes in aFont.
int TextWidth(const QFont &aFont, const QStringList &aTexts);

// For a label or check box whose width follows its caption, aRoom is the width up to the
// next control, and the control takes its caption's natural width within it. With aRoom
// 0 (any control of a fixed design size) its own size is kept. The font goes down from its size to
// MinPixels at most.
void FitCaption(QWidget *aWidget, const QStringList &aTexts, int aRoom = 0);
inline constexpr int MinPixels = 7;

// A label at (aX, aY) as wide as its caption, in its parent's font or in aFont.
QLabel *MakeLabel(QWidget *aParent, const QString &aName, const QString &aText, int aX, int aY);
QLabel *MakeLabel(QWidget *aParent, const QString &aName, const QString &aText, int aX, int aY,
                  const QFont &aFont);
// The items of a combo box, the texts it must have room for.
QStringList ComboItems(const QComboBox *aCombo);
// The room from a control's left edge to aNextLeft, the next control's, less aGap.
inline int RoomUpTo(const QWidget *aWidget, int aNextLeft, int aGap) {
  return aNextLeft - aWidget->x() - aGap;
}
