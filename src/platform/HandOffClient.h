#pragma once
// The sending end of the monitor hand-off, used by a start that found an instance
// running. It has no window yet, so it may block, always with a timeout.

#include <QByteArray>
#include <QString>
#include <optional>

struct THandOffSendResult {
  bool Connected = false;         // a running instance took the connection
  bool Sent = false;              // the whole frame was written
  std::optional<qint32> Answer;   // the receiver's answer, when it came in time
  QString Error;
};

THandOffSendResult SendHandOff(const QString &aSocketPath, quint64 aKind,
                               const QByteArray &aPayload, int aTimeoutMs = 3000);
