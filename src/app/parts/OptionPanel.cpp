// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionPanel.h"

#include "CaptionFit.h"
#include "Contrast.h"
#include "Clock.h"
#include "PixelFont.h"
#include "Prompt.h"
#include "SettingsTable.h"
#include "SpinEdit.h"
#include "TimeEdit.h"
#include "TimeEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <iterator>

namespace {

// -1 is a valid state here: ClickAfterMove reads it as no click.
void SelectIndex(QComboBox *aBox, int aIndex) {
  // An index outside the list leaves no entry selected.
  aBox->setCurrentIndex(aIndex >= 0 && aIndex < aBox->count() ? aIndex : -1);
}

// The room up to the next control, less the gap the design leaves.
int RoomBefore(const QWidget *aWidget, int aNextLeft) { return RoomUpTo(aWidget, aNextLeft, 2); }


} // namespace

TOptionPanel::TOptionPanel(IPrompt &aPrompt, IClock &aClock, QWidget *aParent)
    : TSidePanel("Option", QRect(7, 7, 613, 35), QRect(603, 6, 11, 22), QRect(0, 6, 12, 22),
                 aParent),
      fPrompt(aPrompt), fClock(aClock) {
  lblInterval = MakeLabel(this, QStringLiteral("lblInterval"), QStringLiteral("Interval (.s):"), 13, 9);

  seInterval = new TSpinEdit(this);
  seInterval->setObjectName(QStringLiteral("seInterval"));
  seInterval->setGeometry(78, 7, 39, 22);
  seInterval->setRange(1, 300);
  seInterval->setValue(80);
  // Every edit counts, also a text that is not (yet) a number: it reads as the minimum.
  connect(seInterval, &TSpinEdit::TextChanged, this, &TOptionPanel::seIntervalChange);

  chkStopTime = new QCheckBox(QStringLiteral("Stop Time:"), this);
  chkStopTime->setObjectName(QStringLiteral("chkStopTime"));
  chkStopTime->move(125, 9);
  chkStopTime->setChecked(true);
  chkStopTime->setFont(PixelFont(font(), 10));
  KeepTextReadable(chkStopTime, QColor(0x80, 0, 0)); // maroon where it reads
  chkStopTime->adjustSize();
  connect(chkStopTime, &QCheckBox::toggled, this, &TOptionPanel::chkStopTimeClick);

  edtStopTime = new TTimeEdit(this);
  edtStopTime->setObjectName(QStringLiteral("edtStopTime"));
  edtStopTime->setGeometry(188, 7, 46, 21);
  edtStopTime->setDisplayFormat(QStringLiteral("HH:mm"));
  // The time of start-up, to the minute.
  const QTime startUp = fClock.Now().time();
  edtStopTime->setTime(QTime(startUp.hour(), startUp.minute()));
  edtStopTime->setButtonSymbols(QAbstractSpinBox::NoButtons);

  lblDuration = MakeLabel(this, QStringLiteral("lblDuration"), QStringLiteral("Duration:"), 243, 11);

  edtDuration = new QLineEdit(QStringLiteral("00:00:00"), this);
  edtDuration->setObjectName(QStringLiteral("edtDuration"));
  edtDuration->setGeometry(288, 7, 53, 21);
  edtDuration->setReadOnly(true);

  chkMoveDelay = new QCheckBox(QStringLiteral("Move Delay"), this);
  chkMoveDelay->setObjectName(QStringLiteral("chkMoveDelay"));
  chkMoveDelay->move(347, 9);
  chkMoveDelay->adjustSize();

  cbMouseClick = new QComboBox(this);
  cbMouseClick->setObjectName(QStringLiteral("cbMouseClick"));
  cbMouseClick->setGeometry(424, 7, 65, 21);
  cbMouseClick->addItems({QStringLiteral("No Click"), QStringLiteral("Left Click"),
                          QStringLiteral("Right Click")});
  cbMouseClick->setCurrentIndex(0);
  cbMouseClick->setToolTip(QStringLiteral("Mouse click after move"));

  chkOnlyTimeCount = new QCheckBox(QStringLiteral("Time Count Only"), this);
  chkOnlyTimeCount->setObjectName(QStringLiteral("chkOnlyTimeCount"));
  chkOnlyTimeCount->move(496, 9);
  chkOnlyTimeCount->adjustSize();

  // What screen readers call the fields: their captions (the stop time's is its check box).
  lblInterval->setBuddy(seInterval);
  lblDuration->setBuddy(edtDuration);
  edtStopTime->setAccessibleName(QStringLiteral("Stop Time"));
  cbMouseClick->setAccessibleName(cbMouseClick->toolTip());
  RaiseArrows();
}

bool TOptionPanel::StopTimeSet() const { return chkStopTime->isChecked(); }

// Returns the field's time even while the limit is off, so it counts only together with
// StopTimeSet.
QTime TOptionPanel::StopTime() const { return edtStopTime->time(); }

bool TOptionPanel::TimeCountOnly() const { return chkOnlyTimeCount->isChecked(); }

bool TOptionPanel::MoveDelay() const { return chkMoveDelay->isChecked(); }

TClickAfterMove TOptionPanel::ClickAfterMove() const {
  switch (cbMouseClick->currentIndex()) {
  case 1: return cmLeft;
  case 2: return cmRigth;
  default: return cmNone;
  }
}

void TOptionPanel::ShowDuration(const QString &aText) { edtDuration->setText(aText); }

void TOptionPanel::seIntervalChange() {
  // Seconds become milliseconds: 80 in the box is announced as 80000.
  const int ms = seInterval->TextValue() * 1000;
  if (ms > 0)
    emit IntervalChanged(ms); // a running timer restarts: the next tick is a full interval away
  else
    seInterval->setValue(80);
}

// A disabled field keeps its time, so ticking the box again brings the same stop time back.
void TOptionPanel::chkStopTimeClick() { edtStopTime->setEnabled(chkStopTime->isChecked()); }

bool TOptionPanel::DropPassedStopTime() {
  if (!chkStopTime->isChecked() ||
      HourMinuteText(fClock.Now().time()) < HourMinuteText(edtStopTime->time()))
    return false;
  chkStopTime->setChecked(false);
  return true;
}

void TOptionPanel::SetStopTimeIn(int aMinutes) {
  const QTime stop = fClock.Now().addSecs(qint64(aMinutes) * 60).time();
  edtStopTime->setTime(QTime(stop.hour(), stop.minute()));
  chkStopTime->setChecked(true);
}

bool TOptionPanel::AskStopTime() {
  const QString stopText = HourMinuteText(edtStopTime->time());
  const QString nowText = HourMinuteText(fClock.Now().time());
  if (nowText < stopText)
    return true;

  const QString text = QStringLiteral("You run the action after the end time: '") + stopText +
                       QStringLiteral("'!\r\n") +
                       QStringLiteral("Choose how to start the function: \r\n") +
                       QStringLiteral("(Yes) - Set end time,\r\n") +
                       QStringLiteral("(No) - Move the stop from now,\r\n") +
                       QStringLiteral("(Cancel) - Turn off time limit");
  const QMessageBox::StandardButton answer = fPrompt.MessageBox(
      window(), QStringLiteral("Now: '") + nowText + QStringLiteral("'"), text, TMsgIcon::Question,
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (fQuestionsCancelled)
    return false;
  if (answer == QMessageBox::Yes)
    return AskNewStopTime();
  if (answer == QMessageBox::No)
    return AskStopOffset();
  if (answer != QMessageBox::Cancel)
    return false; // Escape or the window's close button: nothing starts
  chkStopTime->setChecked(false); // Cancel: run without a time limit
  return true;
}

// A stop time is a time of day: one that has passed today (to the minute) would stop the
// run only tomorrow, and an offset of a day or more would stop it within the day. Both
// are asked again, with the reason above the field.
bool TOptionPanel::AskNewStopTime() {
  QString why;
  for (bool first = true;; first = false) {
    const QString title = first ? QStringLiteral("Input stop time in format hh:mm")
                                : QStringLiteral("Enter the correct stop time in format hh:mm");
    QString value = fClock.Now().addSecs(3600).toString(QStringLiteral("hh:mm"));
    if (!fPrompt.InputQuery(window(), title, why + QStringLiteral("Stop time:"), value) ||
        fQuestionsCancelled)
      return false;
    why.clear();
    int hour = 0;
    int minute = 0;
    if (!SplitHourMinute(value, hour, minute) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
      continue;
    const QTime stop(hour, minute);
    const QString nowText = HourMinuteText(fClock.Now().time()); // after the dialog
    if (HourMinuteText(stop) <= nowText) {
      why = QStringLiteral("%1 has already passed today (now %2). Give a later time, or "
                           "Cancel and answer No for a stop after midnight.\n")
                .arg(HourMinuteText(stop), nowText);
      continue;
    }
    edtStopTime->setTime(stop);
    return true;
  }
}

bool TOptionPanel::AskStopOffset() {
  QString why;
  for (bool first = true;; first = false) {
    const QString title = first ? QStringLiteral("Enter the time offset in format hh:mm")
                                : QStringLiteral("Enter the correct time offset in format hh:mm");
    QString value = QStringLiteral("01:00");
    if (!fPrompt.InputQuery(window(), title, why + QStringLiteral("Time offset:"), value) ||
        fQuestionsCancelled)
      return false;
    why.clear();
    int hours = 0;
    int minutes = 0;
    if (!SplitHourMinute(value, hours, minutes))
      continue;
    const qint64 offsetMinutes = static_cast<qint64>(hours) * 60 + minutes;
    if (offsetMinutes < 1 || offsetMinutes >= 24 * 60) {
      why = QStringLiteral("An offset of %1 gives no stop time ahead within a day: give one "
                           "from 00:01 to 23:59.\n")
                .arg(value);
      continue;
    }
    const QDateTime stop = fClock.Now().addSecs(offsetMinutes * 60);
    edtStopTime->setTime(QTime(stop.time().hour(), stop.time().minute()));
    return true;
  }
}

void TOptionPanel::LoadSettings(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  // Without a stored key the other controls keep their values from the constructor.
  if (!s.KeyFound()) {
    edtStopTime->setTime(QTime(18, 0));
    return;
  }
  // Check boxes run their click handling when their state changes.
  if (s.Has("Interval"))
    seInterval->setValue(s.Integer("Interval")); // the spin box keeps it within its range
  if (s.Has("EndTime"))
    edtStopTime->setTime(DaysToDateTime(s.Days("EndTime")).time());
  // If the state stays the same no signal comes, and none is needed: the field's enabled state
  // already matches the tick.
  if (s.Has("EndTimeSet"))
    chkStopTime->setChecked(s.Bool("EndTimeSet"));
  if (s.Has("MoveDelay"))
    chkMoveDelay->setChecked(s.Bool("MoveDelay"));
  if (s.Has("TimeCountOnly"))
    chkOnlyTimeCount->setChecked(s.Bool("TimeCountOnly"));
  if (s.Has("MouseAfterClick"))
    SelectIndex(cbMouseClick, s.Integer("MouseAfterClick"));
  SetCollapsed(s.Bool("ImgLeftOptVis"));
}

// The key names must match those in LoadSettings; a key that is not found there leaves its control
// unchanged.
void TOptionPanel::SaveSettings(TSettingsWriter &aOut) const {
  // A text that is not a number counts as the minimum.
  aOut.Put("Interval", seInterval->TextValue());
  // Only the time of day counts: it is stored on day zero.
  aOut.Put("EndTime", DateTimeToDays(QDateTime(QDate(1899, 12, 30), edtStopTime->time())));
  aOut.Put("EndTimeSet", chkStopTime->isChecked());
  aOut.Put("MoveDelay", chkMoveDelay->isChecked());
  aOut.Put("TimeCountOnly", chkOnlyTimeCount->isChecked());
  aOut.Put("MouseAfterClick", cbMouseClick->currentIndex());
  aOut.Put("ImgLeftOptVis", Collapsed());
}

void TOptionPanel::FitCaptions() {
  // Every caption keeps its design size. Where a text needs more room than its design
  // place, that control grows, the controls after it move right, and the panel widens.
  const struct {
    // Listed from left to right, since each control's extra width moves those after it. Texts
    // holds the widest contents to allow for.
    QWidget *Control;
    QStringList Texts;
  } items[] = {
      {lblInterval, {lblInterval->text()}},
      {seInterval, {QString::number(seInterval->maximum())}},
      {chkStopTime, {chkStopTime->text()}},
      {edtStopTime, {QStringLiteral("00:00"), QStringLiteral("23:59")}},
      {lblDuration, {lblDuration->text()}},
      {edtDuration, {QStringLiteral("100:00:00")}}, // hours restart after 23: room to spare
      {chkMoveDelay, {chkMoveDelay->text()}},
      {cbMouseClick, ComboItems(cbMouseClick)},
      {chkOnlyTimeCount, {chkOnlyTimeCount->text()}},
  };
  const int count = static_cast<int>(std::size(items));
  int shift = 0;
  for (int i = 0; i < count; ++i) {
    QWidget *control = items[i].Control;
    control->move(control->x() + shift, control->y());
    if (qobject_cast<QLabel *>(control) || qobject_cast<QCheckBox *>(control)) {
      control->adjustSize(); // as wide as its caption
      // The last control has no neighbour, so this leaves before items[i + 1] would read past the
      // end.
      if (i + 1 == count)
        break;
      // The next control has not moved yet, so the shift so far is added to its place. With the
      // label at 13, the box at 78 and a gap of 2, the room is 63; a caption 70 wide moves the
      // rest by 7.
      const int room = RoomBefore(control, items[i + 1].Control->x() + shift);
      // A caption narrower than its room counts as 0, so nothing is pulled to the left.
      shift += qMax(0, control->width() - room);
      continue;
    }
    // These controls have a fixed width, so the widest text is measured against the room inside
    // and only the shortfall is added.
    const int lacking = TextWidth(control->font(), items[i].Texts) - TextRoom(control);
    if (lacking > 0) {
      control->resize(control->width() + lacking, control->height());
      shift += lacking;
    }
  }
  // The collapse arrow stays clear of the last caption.
  const int contentRight = chkOnlyTimeCount->x() + chkOnlyTimeCount->width() + 2;
  SetMinContentRight(contentRight);
  // Content ending at 610 with the arrow at 603 widens the panel by 7; the panel is not narrowed
  // here.
  const int lacking = contentRight - CollapseArrowX();
  if (lacking > 0)
    resize(width() + lacking, height());
}
