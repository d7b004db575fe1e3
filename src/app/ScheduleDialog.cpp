// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScheduleDialog.h"

#include "Prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The format hides the seconds but does not remove them from the edit's value; Schedule() drops
// them when reading.
QTimeEdit *MakeTimeEdit(const char *aName, const QTime &aTime, QWidget *aParent) {
  auto *edit = new QTimeEdit(aTime, aParent);
  edit->setObjectName(QLatin1String(aName));
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  return edit;
}

} // namespace

// Builds the form and fills it from aSchedule, which is only read: the edited values come back
// through Schedule(). aPrompt is kept by reference for accept(), so it must outlive the dialog.
TScheduleDialog::TScheduleDialog(IPrompt &aPrompt, const TSchedule &aSchedule, QWidget *aParent)
    : QDialog(aParent), fPrompt(aPrompt) {
  setObjectName(QStringLiteral("ScheduleDialog"));
  setWindowTitle(QStringLiteral("Schedule"));
  auto *layout = new QVBoxLayout(this);

  chkScheduleOn = new QCheckBox(QStringLiteral("Run during working hours"), this);
  chkScheduleOn->setObjectName(QStringLiteral("chkScheduleOn"));
  chkScheduleOn->setChecked(aSchedule.On);
  layout->addWidget(chkScheduleOn);

  // Has no parent yet; addLayout below hands it to the outer layout, which then owns it.
  auto *days = new QHBoxLayout;
  // Index 0 is Monday. Names, captions, check boxes and the schedule's Days share this index, so
  // their order must change together.
  static const char *const kNames[7] = {"chkScheduleMon", "chkScheduleTue", "chkScheduleWed",
                                        "chkScheduleThu", "chkScheduleFri", "chkScheduleSat",
                                        "chkScheduleSun"};
  static const char *const kCaptions[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int i = 0; i < 7; ++i) {
    chkScheduleDays[i] = new QCheckBox(QLatin1String(kCaptions[i]), this);
    chkScheduleDays[i]->setObjectName(QLatin1String(kNames[i]));
    chkScheduleDays[i]->setChecked(aSchedule.Days[i]);
    days->addWidget(chkScheduleDays[i]);
  }
  layout->addLayout(days);

  auto *times = new QFormLayout;
  edtScheduleFrom = MakeTimeEdit("edtScheduleFrom", aSchedule.From, this);
  edtScheduleTo = MakeTimeEdit("edtScheduleTo", aSchedule.To, this);
  times->addRow(QStringLiteral("From:"), edtScheduleFrom);
  times->addRow(QStringLiteral("To:"), edtScheduleTo);
  layout->addLayout(times);

  auto *note = new QLabel(QStringLiteral("A run starts when the window opens and stops when it "
                                         "closes (local time).\nA run stopped by hand stays "
                                         "stopped until the next window."),
                          this);
  note->setObjectName(QStringLiteral("lblScheduleNote"));
  layout->addWidget(note);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("btnScheduleButtons"));
  // Goes to this class's accept(), so OK closes the dialog only after the times have been checked.
  connect(buttons, &QDialogButtonBox::accepted, this, &TScheduleDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TScheduleDialog::reject);
  layout->addWidget(buttons);
}

TSchedule TScheduleDialog::Schedule() const {
  TSchedule schedule;
  schedule.On = chkScheduleOn->isChecked();
  for (int i = 0; i < 7; ++i)
    schedule.Days[i] = chkScheduleDays[i]->isChecked();
  // Rebuilds both times from hour and minute alone: an edit opened with 09:00:30 shows 09:00 and
  // gives back exactly 09:00.
  const QTime from = edtScheduleFrom->time();
  const QTime to = edtScheduleTo->time();
  schedule.From = QTime(from.hour(), from.minute());
  schedule.To = QTime(to.hour(), to.minute());
  return schedule;
}

void TScheduleDialog::accept() {
  // The check runs on what the widgets hold now, and also when the schedule is switched off. An
  // empty text means the window is acceptable.
  const TSchedule schedule = Schedule();
  const QString problem = ScheduleWindowProblem(schedule.From, schedule.To);
  if (!problem.isEmpty()) {
    fPrompt.MessageBox(this, QStringLiteral("Schedule"), problem, TMsgIcon::Warning,
                       QMessageBox::Ok);
    edtScheduleTo->setFocus();
    // Leaving without QDialog::accept() keeps the dialog open with the entries intact, ready to be
    // corrected.
    return;
  }
  QDialog::accept();
}
