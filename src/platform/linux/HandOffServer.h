// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running instance's end of the monitor hand-off: a local socket in the per-user
// runtime folder, reachable by the same user only, that reads one frame per connection
// (see HandOffRecord.h), gives it to a handler on the main thread and sends the
// handler's answer back.
//
// The main thread never waits on a peer: reads are event-driven, bounded in size, and
// each connection is dropped when its frame has not arrived within the read timeout.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSocketNotifier;
class THandOffConnection;

// The user id of the process at the other end of a connected local socket, or nothing
// when the system does not tell.
std::optional<quint32> LocalPeerUid(qintptr aSocketDescriptor);
// Whether a peer may talk to us: only a known uid equal to the allowed one.
bool PeerUidAllowed(std::optional<quint32> aPeerUid, quint32 aAllowedUid);
// The user id of this process.
quint32 CurrentUid();

class THandOffServer : public QObject {
  Q_OBJECT

public:
  // Answers 1 when the record had the right form, else 0.
  using THandler = std::function<int(quint64 aKind, const QByteArray &aPayload)>;
  // Answers the bytes to send back, as they are (a record kind with a longer answer).
  using TReplyHandler = std::function<QByteArray(quint64 aKind, const QByteArray &aPayload)>;

  static constexpr int kDefaultReadTimeoutMs = 2000;
  static constexpr int kMaxConnections = 8;

  explicit THandOffServer(THandler aHandler = {}, QObject *aParent = nullptr);
  ~THandOffServer() override;

  // Starts listening at aPath. A socket file left there by a dead instance is replaced,
  // so call this only while holding the instance lock.
  bool Listen(const QString &aPath, QString *aError = nullptr);
  void Close();
  bool IsListening() const;

  // Connections that come while no handler is set wait in the queue, unread, and are
  // served once one is set: an instance can listen before its window exists.
  void SetHandler(THandler aHandler);
  void SetReplyHandler(TReplyHandler aHandler);

  void SetReadTimeout(int aMs) { fReadTimeoutMs = aMs; }
  // Peers of another user id are dropped unanswered; the default is our own.
  void SetAllowedUid(quint32 aUid) { fAllowedUid = aUid; }
  int OpenConnections() const { return fOpen; }

signals:
  // A frame was read and answered.
  void Answered(int aAnswer);
  // A connection ended without a frame: refused peer, timeout, or the peer went away.
  void Dropped();

private:
  friend class THandOffConnection;
  void AcceptPending();
  void Serve(int aSocket);
  void Finished(THandOffConnection *aConnection, std::optional<int> aAnswer);

  TReplyHandler fHandler;
  // The listening socket (a plain Unix-domain stream socket) and its read watch.
  int fListener = -1;
  QSocketNotifier *fAccept = nullptr;
  QString fPath;
  int fReadTimeoutMs = kDefaultReadTimeoutMs;
  quint32 fAllowedUid;
  int fOpen = 0;
};
