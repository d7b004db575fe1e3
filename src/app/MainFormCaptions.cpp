// Every caption, value and list item of the option panel, the start button and the graph
// panel fits its design place whatever face stands in for Tahoma: the font of each
// control is picked for its longest text. Labels and check boxes may use the room up to
// the next control; other controls keep their design size.
#include "MainForm.h"

#include "CaptionFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include "ToggleSwitch.h"

namespace {

QStringList Items(const QComboBox *aCombo) {
  QStringList items;
  for (int i = 0; i < aCombo->count(); ++i)
    items << aCombo->itemText(i);
  return items;
}

// The room from a control's left edge to the left edge of the next control, less a gap.
int RoomUpTo(const QWidget *aWidget, int aNextLeft, int aGap = 2) {
  return aNextLeft - aWidget->x() - aGap;
}

} // namespace

void TMainFormTavlek::FitCaptions() {
  // Option panel.
  FitCaption(lblInterval, {lblInterval->text()}, RoomUpTo(lblInterval, seInterval->x()));
  FitCaption(seInterval, {QString::number(seInterval->maximum())});
  FitCaption(chkStopTime, {chkStopTime->text()}, RoomUpTo(chkStopTime, edtStopTime->x()));
  FitCaption(edtStopTime, {QStringLiteral("00:00"), QStringLiteral("23:59")});
  FitCaption(lblDuration, {lblDuration->text()}, RoomUpTo(lblDuration, edtDuration->x()));
  // Hours restart after 23; the wider text leaves room to spare.
  FitCaption(edtDuration, {QStringLiteral("100:00:00")});
  FitCaption(chkMoveDelay, {chkMoveDelay->text()}, RoomUpTo(chkMoveDelay, cbMouseClick->x()));
  FitCaption(cbMouseClick, Items(cbMouseClick));
  FitCaption(chkOnlyTimeCount, {chkOnlyTimeCount->text()},
             RoomUpTo(chkOnlyTimeCount, imgOptionRight->x()));
  FitCaption(btnSetMPos, {QStringLiteral("Start"), QStringLiteral("Stop")});

  // Graph panel.
  FitCaption(lblColors, {lblColors->text()}, RoomUpTo(lblColors, lblCurrentColor->x()));
  for (TGraphRow *row : {&fRedRow, &fGreenRow, &fBlueRow, &fSizeRow}) {
    // The widest range and value that a row can show.
    FitCaption(row->lblRange, {QStringLiteral("255 : 255"), QStringLiteral("  0 : 255")},
               RoomUpTo(row->lblRange, row->lblPosition->x(), 1));
    FitCaption(row->lblPosition, {QStringLiteral("255")},
               RoomUpTo(row->lblPosition, row->tglDirection->x(), 1));
    // The "Changes" boxes have a design size of their own.
    FitCaption(row->chkChange, {row->chkChange->text()});
  }
  FitCaption(lblCurrentColor, {lblCurrentColor->text()},
             RoomUpTo(lblCurrentColor, btnRandomColor->x(), 1));
  FitCaption(lblShape, {lblShape->text()}, RoomUpTo(lblShape, btnRandomColor->x(), 1));
  FitCaption(cbShape, Items(cbShape));
  FitCaption(chkRandomPen, {chkRandomPen->text()}, RoomUpTo(chkRandomPen, pnlGraph->width()));
}
