// SPDX-License-Identifier: GPL-3.0-or-later
#include "HandOffServer.h"

#include "HandOffRecord.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHandOffServer, "fenwo.handoff", QtInfoMsg)

std::optional<quint32> LocalPeerUid(qintptr aSocketDescriptor) {
#if defined(Q_OS_LINUX)
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  if (aSocketDescriptor < 0 ||
      ::getsockopt(int(aSocketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
      len != sizeof(cred))
    return std::nullopt;
  return quint32(cred.uid);
#elif defined(Q_OS_UNIX)
  uid_t uid = 0;
  gid_t gid = 0;
  if (aSocketDescriptor < 0 || ::getpeereid(int(aSocketDescriptor), &uid, &gid) != 0)
    return std::nullopt;
  return quint32(uid);
#else
  Q_UNUSED(aSocketDescriptor);
  return std::nullopt;
#endif
}

bool PeerUidAllowed(std::optional<quint32> aPeerUid, quint32 aAllowedUid) {
  return aPeerUid.has_value() && *aPeerUid == aAllowedUid;
}

quint32 CurrentUid() {
#if defined(Q_OS_UNIX)
  return quint32(::getuid());
#else
  return 0;
#endif
}

namespace {

THandOffServer::TReplyHandler ReplyOf(THandOffServer::THandler aHandler) {
  if (!aHandler)
    return {};
  return [handler = std::move(aHandler)](quint64 aKind, const QByteArray &aPayload) {
    return EncodeHandOffAnswer(handler(aKind, aPayload));
  };
}

} // namespace

THandOffServer::THandOffServer(THandler aHandler, QObject *aParent)
    : QObject(aParent), fHandler(ReplyOf(std::move(aHandler))), fAllowedUid(CurrentUid()) {}

// One connection: reads the frame as it comes, bounded, and answers it once.
class THandOffConnection final : public QObject {
public:
  THandOffConnection(THandOffServer &aServer, int aSocket, int aTimeoutMs)
      : QObject(&aServer), fServer(aServer), fSocket(aSocket),
        fRead(aSocket, QSocketNotifier::Read, this) {
    connect(&fRead, &QSocketNotifier::activated, this, [this] { ReadSome(); });
    fTimer.setSingleShot(true);
    connect(&fTimer, &QTimer::timeout, this, [this] {
      qCInfo(lcHandOffServer) << "hand-off: a silent peer was dropped";
      End(std::nullopt);
    });
    fTimer.start(aTimeoutMs);
  }
  ~THandOffConnection() override { CloseSocket(); }

  void ReadSome() {
    while (fSocket >= 0 && fReader.BytesWanted() > 0) {
      char buffer[kHandOffHeaderSize + kHandOffMaxPayload];
      const size_t wanted = size_t(qMin<qint64>(fReader.BytesWanted(), sizeof(buffer)));
      const ssize_t got = ::recv(fSocket, buffer, wanted, 0);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return; // the rest comes later
      if (got <= 0) {
        End(std::nullopt); // the peer went away before its frame was whole
        return;
      }
      switch (fReader.Feed(QByteArray(buffer, int(got)))) {
      case THandOffFrameReader::TState::NeedMore:
        break;
      case THandOffFrameReader::TState::TooLarge:
        qCInfo(lcHandOffServer) << "hand-off: an oversized record was answered 0";
        End(EncodeHandOffAnswer(0));
        return;
      case THandOffFrameReader::TState::Complete: {
        const QByteArray answer = fServer.fHandler(fReader.Kind(), fReader.Payload());
        qCDebug(lcHandOffServer) << "hand-off: kind" << fReader.Kind() << "size"
                                 << fReader.Payload().size() << "answered"
                                 << DecodeHandOffAnswer(answer.left(kHandOffAnswerSize)).value_or(0);
        End(answer);
        return;
      }
      }
    }
  }

  void End(std::optional<QByteArray> aAnswer) {
    if (fSocket < 0)
      return;
    fTimer.stop();
    fRead.setEnabled(false);
    std::optional<int> answered;
    if (aAnswer) {
      // A few bytes into an empty socket buffer: taken at once, never waited for.
      if (::send(fSocket, aAnswer->constData(), size_t(aAnswer->size()), MSG_NOSIGNAL) < 0)
        qCInfo(lcHandOffServer) << "hand-off: the answer could not be sent";
      ::shutdown(fSocket, SHUT_RDWR);
      answered = DecodeHandOffAnswer(aAnswer->left(kHandOffAnswerSize)).value_or(0);
    }
    CloseSocket();
    fServer.Finished(this, answered);
  }

private:
  void CloseSocket() {
    if (fSocket < 0)
      return;
    fRead.setEnabled(false);
    ::close(fSocket);
    fSocket = -1;
  }

  THandOffServer &fServer;
  int fSocket;
  QSocketNotifier fRead;
  QTimer fTimer;
  THandOffFrameReader fReader;
};

THandOffServer::~THandOffServer() {
  Close();
  // Connections still open go now, while this object is whole; they refer to it.
  for (THandOffConnection *c : findChildren<THandOffConnection *>(Qt::FindDirectChildrenOnly))
    delete c;
}

namespace {

bool FillAddress(const QByteArray &aPath, sockaddr_un &aAddress) {
  aAddress = {};
  aAddress.sun_family = AF_UNIX;
  if (aPath.isEmpty() || size_t(aPath.size()) >= sizeof(aAddress.sun_path))
    return false;
  std::memcpy(aAddress.sun_path, aPath.constData(), size_t(aPath.size()));
  return true;
}

QString SystemError(const char *aWhat) {
  return QStringLiteral("%1: %2").arg(QLatin1String(aWhat), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool THandOffServer::Listen(const QString &aPath, QString *aError) {
  Close();
  auto fail = [aError](const QString &aText) {
    if (aError)
      *aError = aText;
    return false;
  };
  const QByteArray path = QFile::encodeName(aPath);
  // Made under a name of its own, closed to everyone but the owner, and only then put
  // in place: no other user can reach it even for a moment. Putting it in place replaces
  // a socket file left by a dead instance (the caller holds the instance lock).
  const QByteArray building = path + ".new";
  sockaddr_un address{};
  sockaddr_un buildingAddress{};
  if (!FillAddress(path, address) || !FillAddress(building, buildingAddress))
    return fail(QStringLiteral("The socket path is too long: %1").arg(aPath));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return fail(SystemError("socket"));
  ::unlink(building.constData());
  if (::bind(fd, reinterpret_cast<const sockaddr *>(&buildingAddress), sizeof(buildingAddress)) != 0) {
    const QString error = SystemError("bind");
    ::close(fd);
    return fail(error);
  }
  if (::chmod(building.constData(), S_IRUSR | S_IWUSR) != 0 ||
      ::listen(fd, kMaxConnections * 2) != 0 || ::rename(building.constData(), path.constData()) != 0) {
    const QString error = SystemError("listen");
    ::close(fd);
    ::unlink(building.constData());
    return fail(error);
  }
  fListener = fd;
  fPath = aPath;
  fAccept = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(fAccept, &QSocketNotifier::activated, this, &THandOffServer::AcceptPending);
  // Connections wait in the queue, unread, until there is a handler.
  fAccept->setEnabled(bool(fHandler));
  return true;
}

void THandOffServer::Close() {
  if (fListener < 0)
    return;
  delete fAccept;
  fAccept = nullptr;
  ::close(fListener);
  fListener = -1;
  // The socket file goes with the server, as the instance lock's holder ends.
  ::unlink(QFile::encodeName(fPath).constData());
  fPath.clear();
}

bool THandOffServer::IsListening() const { return fListener >= 0; }

void THandOffServer::SetHandler(THandler aHandler) { SetReplyHandler(ReplyOf(std::move(aHandler))); }

void THandOffServer::SetReplyHandler(TReplyHandler aHandler) {
  fHandler = std::move(aHandler);
  if (fAccept) {
    fAccept->setEnabled(bool(fHandler));
    if (fHandler)
      AcceptPending();
  }
}

void THandOffServer::AcceptPending() {
  if (!fHandler || fListener < 0)
    return; // held in the queue until there is a handler
  for (;;) {
    const int fd = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      return; // EAGAIN: nobody else waits; anything else: tried again at the next event
    }
    if (fOpen >= kMaxConnections) {
      qCWarning(lcHandOffServer) << "hand-off: too many open connections, one dropped";
      ::close(fd);
      emit Dropped();
      continue;
    }
    const std::optional<quint32> peer = LocalPeerUid(fd);
    if (!PeerUidAllowed(peer, fAllowedUid)) {
      qCWarning(lcHandOffServer) << "hand-off: a peer of another user was refused";
      ::close(fd);
      emit Dropped();
      continue;
    }
    Serve(fd);
  }
}

void THandOffServer::Serve(int aSocket) {
  ++fOpen;
  auto *connection = new THandOffConnection(*this, aSocket, fReadTimeoutMs);
  connection->ReadSome(); // bytes may have come with the connection
}

void THandOffServer::Finished(THandOffConnection *aConnection, std::optional<int> aAnswer) {
  --fOpen;
  aConnection->deleteLater();
  if (aAnswer)
    emit Answered(*aAnswer);
  else
    emit Dropped();
}
