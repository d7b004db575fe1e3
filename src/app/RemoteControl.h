// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running instance's side of the command line's run commands (--start, --stop,
// --toggle, --status): carries a command out on the run session and tells back the state.
// A start asks nothing: "--for" sets the stop time; a stop time of day that has come
// already means a run without a limit, which the live status says.

#include "HandOffRecord.h"

#include <QByteArray>

class IClock;
class TOptionPanel;
class TRunSession;
class TMainFormTavlek;

class TRemoteControl {
public:
  TRemoteControl(TRunSession &aSession, TOptionPanel &aOptions);

  // Carries the command out and answers the state after it. A start is made from the
  // event loop, after the answer has gone (a start may show a message that waits for the
  // user), so the answer gives the state it leads to.
  TRunState Execute(const TRunCommandRecord &aRecord);
  // A start from the command line, now.
  void Start(qint32 aForMinutes);
  TRunState State() const;

private:
  TRunSession &fSession;
  TOptionPanel &fOptions;
};

// The instance's answer to any record of the hand-off channel: a monitor number (the 4
// bytes of old) or a run command. A record of neither form is answered 0.
QByteArray AnswerHandOffRecord(TMainFormTavlek *aWindow, quint64 aKind, const QByteArray &aPayload);
