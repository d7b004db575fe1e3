#include "HandOffClient.h"

#include "HandOffRecord.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

THandOffSendResult SendHandOff(const QString &aSocketPath, quint64 aKind,
                               const QByteArray &aPayload, int aTimeoutMs) {
  THandOffSendResult result;
  QDeadlineTimer deadline(aTimeoutMs);
  QLocalSocket socket;
  socket.connectToServer(aSocketPath);
  if (!socket.waitForConnected(int(deadline.remainingTime()))) {
    result.Error = socket.errorString();
    return result;
  }
  result.Connected = true;

  const QByteArray frame = EncodeHandOffFrame(aKind, aPayload);
  if (socket.write(frame) != frame.size()) {
    result.Error = socket.errorString();
    return result;
  }
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
      result.Error = socket.errorString();
      return result;
    }
  }
  result.Sent = true;

  QByteArray answer;
  while (answer.size() < kHandOffAnswerSize) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime()))) {
      result.Error = socket.errorString();
      break;
    }
    answer.append(socket.read(kHandOffAnswerSize - answer.size()));
  }
  result.Answer = DecodeHandOffAnswer(answer);
  socket.abort();
  return result;
}
