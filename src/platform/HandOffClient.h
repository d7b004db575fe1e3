// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sending end of the monitor hand-off, used by a start that found an instance
// running. It has no window yet, so it may block, always with a timeout.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct THandOffSendResult {
  bool Connected = false;         // a running instance took the connection
  bool Sent = false;              // the whole frame was written
  std::optional<qint32> Answer;   // the receiver's answer, when it came in time
  QByteArray Reply;               // every byte of the answer (a longer one for some kinds)
  QString Error;
};

// Reads up to aReplySize bytes of answer, or until the receiver closes the connection.
THandOffSendResult SendHandOff(const QString &aSocketPath, quint64 aKind,
                               const QByteArray &aPayload, int aTimeoutMs = 3000,
                               int aReplySize = 4);

enum class THandOffOutcome {
  Delivered,     // the running instance took the record (answered 1)
  Refused,       // it answered 0: the record was not of its form
  NoAnswer,      // someone listens, but no answer came before the deadline
  NobodyListens  // nobody took a connection: run as an instance of one's own
};

struct THandOffDelivery {
  THandOffOutcome Outcome = THandOffOutcome::NobodyListens;
  QString Error; // the last failure, for the message
  QByteArray Reply; // the whole answer, when one came
};

struct THandOffPatience {
  int ListenWaitMs = 2000; // how long a held lock with nobody listening is waited for
  int AnswerWaitMs = 10000; // how long an instance that listens (or starts to) has to answer
  int PauseMs = 150;       // between attempts
};

// Sends the record to the running instance and tries again, within the patience above,
// when nobody listens yet (an instance that took the lock listens a moment later) or when
// a connection ended unanswered (its connection limit was reached). aHolderAlive is asked
// before each new attempt while nobody listens; false ends the wait at once.
THandOffDelivery DeliverHandOff(const QString &aSocketPath, quint64 aKind,
                                const QByteArray &aPayload,
                                const std::function<bool()> &aHolderAlive,
                                const THandOffPatience &aPatience = {}, int aReplySize = 4);
