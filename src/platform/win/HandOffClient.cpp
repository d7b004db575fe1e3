// SPDX-License-Identifier: GPL-3.0-or-later
// The sending end of the hand-off on Windows: the monitor record as WM_COPYDATA to the
// window of the class TMainFormTavlek, everything else over the instance's named pipe.
#include "HandOffClient.h"

#include "HandOffRecord.h"
#include "HandOffServer.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <windows.h>

namespace {

THandOffSendResult SendCopyData(quint64 aKind, const QByteArray &aPayload, int aTimeoutMs) {
  THandOffSendResult result;
  HWND window = FindWindowW(kHandOffWindowClass, nullptr);
  if (!window) {
    result.Error = QStringLiteral("No window of the class TMainFormTavlek");
    return result;
  }
  result.Connected = true;
  COPYDATASTRUCT data{};
  data.dwData = ULONG_PTR(aKind);
  data.cbData = DWORD(aPayload.size());
  data.lpData = const_cast<char *>(aPayload.constData());
  DWORD_PTR answer = 0;
  // Synchronous, but never longer than the time given, nor for a window that hangs.
  if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                           SMTO_ABORTIFHUNG | SMTO_BLOCK, UINT(qMax(1, aTimeoutMs)), &answer)) {
    result.Error = GetLastError() == ERROR_TIMEOUT
                       ? QStringLiteral("The running instance did not answer in time")
                       : QStringLiteral("The window message could not be sent (error %1)")
                             .arg(GetLastError());
    return result;
  }
  result.Sent = true;
  result.Answer = qint32(answer);
  result.Reply = EncodeHandOffAnswer(*result.Answer);
  return result;
}

THandOffSendResult SendOverPipe(const QString &aPipeName, quint64 aKind,
                                const QByteArray &aPayload, int aTimeoutMs, int aReplySize) {
  THandOffSendResult result;
  QDeadlineTimer deadline(aTimeoutMs);
  QLocalSocket socket;
  socket.connectToServer(aPipeName);
  if (!socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
    result.Error = socket.errorString();
    return result;
  }
  result.Connected = true;
  socket.write(EncodeHandOffFrame(aKind, aPayload));
  while (socket.bytesToWrite() > 0) {
    if (deadline.hasExpired() ||
        !socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
      result.Error = socket.bytesToWrite() > 0 ? QStringLiteral("The record could not be sent: %1")
                                                     .arg(socket.errorString())
                                               : QString();
      if (socket.bytesToWrite() > 0)
        return result;
      break;
    }
  }
  result.Sent = true;
  QByteArray answer;
  const int replySize = qMax(aReplySize, kHandOffAnswerSize);
  while (answer.size() < replySize) {
    if (socket.bytesAvailable() > 0) {
      answer += socket.read(replySize - answer.size());
      continue;
    }
    if (socket.state() != QLocalSocket::ConnectedState)
      break; // the receiver said all it will (0 alone to a command of the wrong form)
    if (deadline.hasExpired()) {
      result.Error = QStringLiteral("The running instance did not answer in time");
      break;
    }
    socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
  }
  if (answer.size() < kHandOffAnswerSize && result.Error.isEmpty())
    result.Error = QStringLiteral("The running instance closed the connection");
  result.Reply = answer;
  result.Answer = DecodeHandOffAnswer(answer.left(kHandOffAnswerSize));
  return result;
}

} // namespace

THandOffSendResult SendHandOff(const QString &aSocketPath, quint64 aKind,
                               const QByteArray &aPayload, int aTimeoutMs, int aReplySize) {
  if (aKind == kHandOffKindMonitor)
    return SendCopyData(aKind, aPayload, aTimeoutMs);
  return SendOverPipe(aSocketPath, aKind, aPayload, aTimeoutMs, aReplySize);
}
