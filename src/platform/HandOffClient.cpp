#include "HandOffClient.h"

#include "HandOffRecord.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

THandOffSendResult SendHandOff(const QString &aSocketPath, quint64 aKind,
                               const QByteArray &aPayload, int aTimeoutMs, int aReplySize) {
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
  const int replySize = qMax(aReplySize, kHandOffAnswerSize);
  while (answer.size() < replySize) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime()))) {
      // A receiver that closes after a shorter answer (0 to a command of the wrong form)
      // has said all it will.
      if (answer.size() < kHandOffAnswerSize)
        result.Error = socket.errorString();
      break;
    }
    answer.append(socket.read(replySize - answer.size()));
  }
  result.Reply = answer;
  result.Answer = DecodeHandOffAnswer(answer.left(kHandOffAnswerSize));
  socket.abort();
  return result;
}

THandOffDelivery DeliverHandOff(const QString &aSocketPath, quint64 aKind,
                                const QByteArray &aPayload,
                                const std::function<bool()> &aHolderAlive,
                                const THandOffPatience &aPatience, int aReplySize) {
  THandOffDelivery delivery;
  const QDeadlineTimer listenDeadline(aPatience.ListenWaitMs);
  const QDeadlineTimer answerDeadline(aPatience.AnswerWaitMs);
  bool everConnected = false;
  for (;;) {
    const int left = int(qMax<qint64>(1, answerDeadline.remainingTime()));
    const THandOffSendResult sent = SendHandOff(aSocketPath, aKind, aPayload, left, aReplySize);
    if (sent.Answer) {
      delivery.Reply = sent.Reply;
      delivery.Outcome = *sent.Answer == 1 ? THandOffOutcome::Delivered : THandOffOutcome::Refused;
      return delivery;
    }
    delivery.Error = sent.Error;
    everConnected = everConnected || sent.Connected;
    if (everConnected) {
      if (answerDeadline.hasExpired()) {
        delivery.Outcome = THandOffOutcome::NoAnswer;
        return delivery;
      }
    } else if (listenDeadline.hasExpired() || (aHolderAlive && !aHolderAlive())) {
      delivery.Outcome = THandOffOutcome::NobodyListens;
      return delivery;
    }
    QThread::msleep(qMax(0, qMin<int>(aPatience.PauseMs, int(answerDeadline.remainingTime()))));
  }
}
