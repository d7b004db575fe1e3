// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteControl.h"

#include "MainForm.h"
#include "OptionPanel.h"
#include "RunSession.h"

#include <QTimer>

// Applies run commands from the hand-off channel to the session and the option panel, which are
// held by reference and must outlive this object. AnswerHandOffRecord decodes a record, lets
// Execute act on it and encodes the resulting state. Execute stops a run at once but queues Start
// for the event loop.
TRemoteControl::TRemoteControl(TRunSession &aSession, TOptionPanel &aOptions)
    : fSession(aSession), fOptions(aOptions) {}

TRunState TRemoteControl::State() const {
  TRunState state;
  state.Running = fSession.RunActive();
  state.Seconds = fSession.ShownSeconds();
  state.Moves = fSession.ShownMoves();
  return state;
}

void TRemoteControl::Start(qint32 aForMinutes) {
  // Zero or less leaves the stop time alone. It is set before the check below, so a start during a
  // run still changes it.
  if (aForMinutes > 0)
    fOptions.SetStopTimeIn(aForMinutes);
  if (fSession.RunActive())
    return;
  // Read before DropPassedStopTime is called, so the note names the time as it stood before that.
  const QString stop = fOptions.StopTime().toString(QStringLiteral("HH:mm"));
  // The note goes with the run from its start, so its first status already shows it.
  fSession.SetRunNote(fOptions.DropPassedStopTime()
                          ? QStringLiteral("No time limit: started from the command line "
                                           "after the stop time %1")
                                .arg(stop)
                          : QString());
  fSession.StartRunUnasked();
  // The start may not have led to a run; its note must not linger.
  if (!fSession.RunActive())
    fSession.SetRunNote(QString());
}

TRunState TRemoteControl::Execute(const TRunCommandRecord &aRecord) {
  TRunCommand command = aRecord.Command;
  // Toggle is resolved here, so the switch below never meets it.
  if (command == TRunCommand::Toggle)
    command = fSession.RunActive() ? TRunCommand::Stop : TRunCommand::Start;
  switch (command) {
  case TRunCommand::Stop:
    if (fSession.RunActive())
      fSession.StopRun();
    return State();
  case TRunCommand::Start: {
    TRunState state = State();
    if (!state.Running && !fSession.StartsRefused())
      state = TRunState{true, 0, 0}; // what the start below leads to
    const qint32 minutes = aRecord.ForMinutes;
    QTimer::singleShot(0, &fSession, [this, minutes] { Start(minutes); });
    return state;
  }
  case TRunCommand::Toggle:
  case TRunCommand::Status:
    break;
  }
  return State();
}

QByteArray AnswerHandOffRecord(TMainFormTavlek *aWindow, quint64 aKind, const QByteArray &aPayload) {
  if (!aWindow)
    return EncodeHandOffAnswer(0);
  if (aKind == kHandOffKindRunCommand) {
    const std::optional<TRunCommandRecord> record = DecodeRunCommand(aKind, aPayload);
    if (!record)
      return EncodeHandOffAnswer(0);
    return EncodeRunCommandAnswer(aWindow->Remote().Execute(*record));
  }
  return EncodeHandOffAnswer(aWindow->HandOffReceived(aKind, aPayload));
}
