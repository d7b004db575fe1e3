/*
 * Accepts local-socket connections from processes of the same user, reads one framed record from
 * each, passes it to a handler and sends the handler's answer back before hanging up. A connection
 * goes through AcceptPending, which applies the connection limit and the uid check, to Serve,
 * whose callbacks share one frame reader and one finished flag. While no handler is set,
 * connections stay in the server's queue, and setting one drains it.
 */
#include "HandOffServer.h"

#include "HandOffRecord.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>
#include <memory>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#elif defined(Q_OS_UNIX)
#include <sys/types.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcHandOffServer, "fenwo.handoff", QtInfoMsg)

std::optional<quint32> LocalPeerUid(qintptr aSocketDescriptor) {
#if defined(Q_OS_LINUX)
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  // The kernel supplies these credentials, so nothing the peer sends can alter them. A result of
  // another length counts as no answer.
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

// An unknown uid is refused: with aAllowedUid 1000, a peer of 1000 passes, while 1001 and nullopt
// both fail.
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
  // An empty handler has to stay empty. Wrapped in the lambda it would test as set, and
  // AcceptPending would take connections that cannot be answered.
  if (!aHandler)
    return {};
  return [handler = std::move(aHandler)](quint64 aKind, const QByteArray &aPayload) {
    return EncodeHandOffAnswer(handler(aKind, aPayload));
  };
}

} // namespace

THandOffServer::THandOffServer(THandler aHandler, QObject *aParent)
    : QObject(aParent), fHandler(ReplyOf(std::move(aHandler))), fAllowedUid(CurrentUid()) {}

THandOffServer::~THandOffServer() {
  Close();
  // Connections still open go now, while this object is whole; their handlers refer to it.
  for (QLocalSocket *socket : findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly)) {
    // abort() can emit disconnected, which would run finish and emit Dropped from inside the
    // destructor.
    disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    delete socket;
  }
}

bool THandOffServer::Listen(const QString &aPath, QString *aError) {
  Close();
  fServer = new QLocalServer(this);
  fServer->setSocketOptions(QLocalServer::UserAccessOption);
  bool ok = fServer->listen(aPath);
  if (!ok && fServer->serverError() == QAbstractSocket::AddressInUseError) {
    // The caller holds the instance lock, so whoever made this socket file is gone.
    QLocalServer::removeServer(aPath);
    ok = fServer->listen(aPath);
  }
  if (!ok) {
    // The text is taken before the server object that holds it is deleted.
    if (aError)
      *aError = fServer->errorString();
    delete fServer;
    fServer = nullptr;
    return false;
  }
  connect(fServer, &QLocalServer::newConnection, this, &THandOffServer::AcceptPending);
  return true;
}

void THandOffServer::Close() {
  if (!fServer)
    return;
  fServer->close();
  delete fServer;
  fServer = nullptr;
}

bool THandOffServer::IsListening() const { return fServer && fServer->isListening(); }

void THandOffServer::SetHandler(THandler aHandler) { SetReplyHandler(ReplyOf(std::move(aHandler))); }

void THandOffServer::SetReplyHandler(TReplyHandler aHandler) {
  fHandler = std::move(aHandler);
  // Waiting connections have already had their newConnection signal, so without this call they
  // would sit in the queue until another peer connects.
  if (fServer)
    AcceptPending();
}

void THandOffServer::AcceptPending() {
  if (!fHandler)
    return; // held in the queue until there is a handler
  while (QLocalSocket *socket = fServer->nextPendingConnection()) {
    // The socket starts as a child of the QLocalServer. Taking it over lets it outlive Close() and
    // puts it among the children the destructor clears.
    socket->setParent(this);
    if (fOpen >= kMaxConnections) {
      qCWarning(lcHandOffServer) << "hand-off: too many open connections, one dropped";
      socket->abort();
      socket->deleteLater();
      emit Dropped();
      continue;
    }
    const std::optional<quint32> peer = LocalPeerUid(socket->socketDescriptor());
    if (!PeerUidAllowed(peer, fAllowedUid)) {
      qCWarning(lcHandOffServer) << "hand-off: a peer of another user was refused";
      socket->abort();
      socket->deleteLater();
      emit Dropped();
      continue;
    }
    Serve(socket);
  }
}

void THandOffServer::Serve(QLocalSocket *aSocket) {
  // Counted before any callback exists, because readSome at the end may already finish the
  // connection within this call.
  ++fOpen;
  // Only the frame is ever read; anything the peer sends beyond it stays in a small buffer.
  aSocket->setReadBufferSize(kHandOffHeaderSize + kHandOffMaxPayload);
  auto reader = std::make_shared<THandOffFrameReader>();
  auto *timer = new QTimer(aSocket);
  timer->setSingleShot(true);
  // finished: an answer went out or the connection was dropped; later events are ignored.
  auto finished = std::make_shared<bool>(false);

  // Ends the connection once, with an answer or, given nullopt, without one. The flag is set
  // before the socket is touched because abort() and disconnectFromServer() can emit disconnected
  // at once and so re-enter here; the nested call returns, and fOpen falls only once.
  auto finish = [this, aSocket, timer, finished](std::optional<QByteArray> aAnswer) {
    if (*finished)
      return;
    *finished = true;
    timer->stop();
    --fOpen;
    if (aAnswer) {
      aSocket->write(*aAnswer);
      aSocket->flush();
      aSocket->disconnectFromServer();
      // A reply may be longer than the fixed-size answer, so only its leading part is decoded; one
      // that does not decode is reported as 0.
      emit Answered(DecodeHandOffAnswer(aAnswer->left(kHandOffAnswerSize)).value_or(0));
    } else {
      aSocket->abort();
      emit Dropped();
    }
    // A socket still sending its answer is deleted later, by the disconnected handler.
    if (aSocket->state() == QLocalSocket::UnconnectedState)
      aSocket->deleteLater();
  };

  connect(aSocket, &QLocalSocket::disconnected, aSocket, [aSocket, finish] {
    finish(std::nullopt);
    aSocket->deleteLater();
  });
  connect(timer, &QTimer::timeout, aSocket, [finish] {
    qCInfo(lcHandOffServer) << "hand-off: a silent peer was dropped";
    finish(std::nullopt);
  });
  auto readSome = [this, aSocket, reader, finish, finished] {
    // A record may arrive in pieces. An empty read leaves the progress in the reader and waits for
    // the next readyRead.
    while (!*finished && reader->BytesWanted() > 0) {
      const QByteArray bytes = aSocket->read(reader->BytesWanted());
      if (bytes.isEmpty())
        return;
      switch (reader->Feed(bytes)) {
      case THandOffFrameReader::TState::NeedMore:
        break;
      case THandOffFrameReader::TState::TooLarge:
        qCInfo(lcHandOffServer) << "hand-off: an oversized record was answered 0";
        finish(EncodeHandOffAnswer(0));
        return;
      case THandOffFrameReader::TState::Complete: {
        const QByteArray answer = fHandler(reader->Kind(), reader->Payload());
        qCDebug(lcHandOffServer) << "hand-off: kind" << reader->Kind() << "size"
                                 << reader->Payload().size() << "answered"
                                 << DecodeHandOffAnswer(answer.left(kHandOffAnswerSize)).value_or(0);
        finish(answer);
        return;
      }
      }
    }
  };
  connect(aSocket, &QLocalSocket::readyRead, aSocket, readSome);
  // Arriving bytes do not restart the timer, so fReadTimeoutMs covers the whole record.
  timer->start(fReadTimeoutMs);
  readSome(); // bytes may have come with the connection
}
