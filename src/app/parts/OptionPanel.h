// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The option panel: the interval, the stop time with its questions when a run starts
// late, the duration, "Move Delay", the click after a move and "Time Count Only". It is
// what a run reads of the user's options, and it stores its own settings.

#include "DrawLineThread.h"
#include "RunSession.h"
#include "SidePanel.h"

class IClock;
class IPrompt;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class TSpinEdit;
class TSettingsWriter;
class TStoredSettings;

class TOptionPanel final : public TSidePanel, public IRunOptions {
  Q_OBJECT

public:
  TOptionPanel(IPrompt &aPrompt, IClock &aClock, QWidget *aParent);

  // IRunOptions
  bool StopTimeSet() const override;
  QTime StopTime() const override;
  bool TimeCountOnly() const override;
  bool ConfirmStopTime() override { return AskStopTime(); }

  // A start from the command line, which asks nothing: the stop time of day has come
  // (to the minute, as for the question), so "Stop Time:" is unchecked and the run has
  // no limit; true when it did so.
  bool DropPassedStopTime();
  // "--for hh:mm": the stop time becomes now plus aMinutes and "Stop Time:" is checked.
  void SetStopTimeIn(int aMinutes);

  // What a move takes from here.
  bool MoveDelay() const;
  TClickAfterMove ClickAfterMove() const;

  // Shows the run's time so far.
  void ShowDuration(const QString &aText);
  // Reads the interval box and announces the interval (IntervalChanged); an interval
  // that cannot be had puts the box back to 80.
  void seIntervalChange();

  // The program is closing: a question still open is answered as "do not start", and
  // nothing of this panel changes by it.
  void CancelQuestions() { fQuestionsCancelled = true; }

  // The stored values of this panel; without a stored key the stop time is 18:00.
  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;
  // Fonts picked so that every caption fits its design place.
  void FitCaptions();

signals:
  void IntervalChanged(int aMs);

private:
  // Asked when a run starts at or after the stop time (to the minute): a new stop time,
  // an offset from now, or no limit. False when the user cancelled an input dialog.
  bool AskStopTime();
  bool AskNewStopTime();
  bool AskStopOffset();
  void chkStopTimeClick();

  IPrompt &fPrompt;
  IClock &fClock;
  bool fQuestionsCancelled = false;
  QLabel *lblInterval = nullptr;
  TSpinEdit *seInterval = nullptr;
  QCheckBox *chkStopTime = nullptr;
  QTimeEdit *edtStopTime = nullptr;
  QLabel *lblDuration = nullptr;
  QLineEdit *edtDuration = nullptr;
  QCheckBox *chkMoveDelay = nullptr;
  QComboBox *cbMouseClick = nullptr;
  QCheckBox *chkOnlyTimeCount = nullptr;
};
