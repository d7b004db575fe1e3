// SPDX-License-Identifier: GPL-3.0-or-later
// The patient sending of a hand-off record, the same on every system: each attempt goes
// through SendHandOff, whose transport is the system's own.
#include "HandOffClient.h"

#include <QDeadlineTimer>
#include <QThread>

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
