// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Options > "Schedule...": the working-hours schedule (on or off, the days of the week,
// one from-to window of local time). A window whose end is not after its start is
// refused with a message, and the dialog stays open.

#include "Schedule.h"

#include <QDialog>
#include <array>

class IPrompt;
class QCheckBox;
class QTimeEdit;

class TScheduleDialog final : public QDialog {
  Q_OBJECT

public:
  TScheduleDialog(IPrompt &aPrompt, const TSchedule &aSchedule, QWidget *aParent = nullptr);

  // What the controls hold now.
  TSchedule Schedule() const;
  void accept() override;

private:
  IPrompt &fPrompt;
  QCheckBox *chkScheduleOn = nullptr;
  std::array<QCheckBox *, 7> chkScheduleDays{};
  QTimeEdit *edtScheduleFrom = nullptr;
  QTimeEdit *edtScheduleTo = nullptr;
};
