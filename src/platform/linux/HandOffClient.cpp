// SPDX-License-Identifier: GPL-3.0-or-later
#include "HandOffClient.h"

#include "HandOffServer.h"

#include "HandOffRecord.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString SystemError(const char *aWhat, int aErrno) {
  return QStringLiteral("%1: %2").arg(QLatin1String(aWhat),
                                      QString::fromLocal8Bit(std::strerror(aErrno)));
}

// Waits until aFd is ready for aEvents or the deadline passes; false on timeout or error.
bool WaitFor(int aFd, short aEvents, const QDeadlineTimer &aDeadline, QString &aError) {
  for (;;) {
    pollfd p{aFd, aEvents, 0};
    const int ms = int(qMax<qint64>(0, aDeadline.remainingTime()));
    const int ready = ::poll(&p, 1, ms);
    if (ready > 0)
      return true;
    if (ready < 0 && errno == EINTR)
      continue;
    aError = ready == 0 ? QStringLiteral("The running instance did not answer in time")
                        : SystemError("poll", errno);
    return false;
  }
}

// Closes the socket whichever way the sending ends.
struct TSocket {
  int Fd = -1;
  ~TSocket() {
    if (Fd >= 0)
      ::close(Fd);
  }
};

} // namespace

THandOffSendResult SendHandOff(const QString &aSocketPath, quint64 aKind,
                               const QByteArray &aPayload, int aTimeoutMs, int aReplySize) {
  THandOffSendResult result;
  QDeadlineTimer deadline(aTimeoutMs);
  const QByteArray path = QFile::encodeName(aSocketPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) {
    result.Error = QStringLiteral("The socket path is too long: %1").arg(aSocketPath);
    return result;
  }
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

  TSocket socket;
  socket.Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket.Fd < 0) {
    result.Error = SystemError("socket", errno);
    return result;
  }
  // A listener whose queue is full keeps the connect waiting: as long as the time given.
  const qint64 connectMs = qMax<qint64>(1, deadline.remainingTime());
  const timeval limit{time_t(connectMs / 1000), suseconds_t(connectMs % 1000 * 1000)};
  ::setsockopt(socket.Fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  int connected = -1;
  do
    connected = ::connect(socket.Fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
  while (connected != 0 && errno == EINTR && !deadline.hasExpired());
  if (connected != 0) {
    result.Error = SystemError("connect", errno);
    return result;
  }
  // Only an instance of the same user is told anything.
  if (!PeerUidAllowed(LocalPeerUid(socket.Fd), CurrentUid())) {
    result.Error = QStringLiteral("The socket %1 belongs to another user").arg(aSocketPath);
    return result;
  }
  // From here every wait is a poll against the deadline.
  ::fcntl(socket.Fd, F_SETFL, ::fcntl(socket.Fd, F_GETFL) | O_NONBLOCK);
  result.Connected = true;

  const QByteArray frame = EncodeHandOffFrame(aKind, aPayload);
  qsizetype sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = ::send(socket.Fd, frame.constData() + sent, size_t(frame.size() - sent),
                             MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(socket.Fd, POLLOUT, deadline, result.Error))
        return result;
      continue;
    }
    result.Error = SystemError("send", errno);
    return result;
  }
  result.Sent = true;

  QByteArray answer;
  const int replySize = qMax(aReplySize, kHandOffAnswerSize);
  while (answer.size() < replySize) {
    char buffer[64];
    const size_t wanted = size_t(qMin<qsizetype>(replySize - answer.size(), sizeof(buffer)));
    const ssize_t n = ::recv(socket.Fd, buffer, wanted, 0);
    if (n > 0) {
      answer.append(buffer, int(n));
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(socket.Fd, POLLIN, deadline, result.Error))
        break;
      continue;
    }
    // A receiver that closes after a shorter answer (0 to a command of the wrong form)
    // has said all it will.
    if (answer.size() < kHandOffAnswerSize)
      result.Error = n == 0 ? QStringLiteral("The running instance closed the connection")
                            : SystemError("recv", errno);
    break;
  }
  result.Reply = answer;
  result.Answer = DecodeHandOffAnswer(answer.left(kHandOffAnswerSize));
  return result;
}
