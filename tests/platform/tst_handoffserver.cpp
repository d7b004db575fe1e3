// SPDX-License-Identifier: GPL-3.0-or-later
// The receiving end of the monitor hand-off over a real local socket, with clients in
// other threads (the real sender, and raw sockets that misbehave on purpose).
#include "HandOffClient.h"
#include "HandOffRecord.h"
#include "HandOffServer.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A successful connect does not yet mean that the server accepts the peer, so tests judge a
// refusal by ClosedByServer together with Received. If the wait runs out first, ClosedByServer
// stays false.
struct TRawResult {
  bool Connected = false;
  QByteArray Received; // everything read until the server closed or the wait ended
  bool ClosedByServer = false;
};

// Uses a plain blocking socket without an event loop, so it works from a worker thread or a forked
// child. On success the caller owns the descriptor and must close it; -1 means the connect failed
// and its socket is closed again.
int ConnectRaw(const QString &aPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray p = QFile::encodeName(aPath);
  // The copy stops one byte short of the array, and addr was zeroed above, so the path stays
  // NUL-terminated even when it has to be cut.
  std::memcpy(addr.sun_path, p.constData(), qMin<size_t>(p.size(), sizeof(addr.sun_path) - 1));
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Connects, sends aBytes, then reads until the server closes or aWaitMs has passed.
TRawResult RawExchange(const QString &aPath, const QByteArray &aBytes, int aWaitMs) {
  TRawResult result;
  const int fd = ConnectRaw(aPath);
  if (fd < 0)
    return result;
  // The kernel completes a Unix stream connect once it is queued on the listening socket, so this
  // can be true before the server has accepted, or even looked at, the peer.
  result.Connected = true;
  // The server may hang up before reading everything. MSG_NOSIGNAL turns the resulting SIGPIPE,
  // which would kill the test process, into an error, and that error is ignored because the read
  // loop below detects the close.
  if (!aBytes.isEmpty())
    (void)!::send(fd, aBytes.constData(), aBytes.size(), MSG_NOSIGNAL);
  // One fixed deadline covers the whole loop, so a server that trickles out bytes cannot extend
  // the wait; each round polls just for the time that is left.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aWaitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      break;
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, int(left.count())) <= 0)
      break;
    char buf[256];
    const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    // Zero is an orderly close, and an error such as a connection reset also means that the server
    // is gone. A timeout leaves through the poll above instead and does not set the flag.
    if (n <= 0) {
      result.ClosedByServer = true;
      break;
    }
    result.Received.append(buf, n);
  }
  ::close(fd);
  return result;
}

// A zero wait just asks for the state and does not block, which lets Await use it as a polled
// condition while the event loop runs.
template <typename T> bool Ready(const std::future<T> &aFuture) {
  return aFuture.wait_for(0ms) == std::future_status::ready;
}

struct TCall {
  quint64 Kind;
  QByteArray Payload;
};

} // namespace

// The server lives in the main thread and is served by its event loop, while clients run through
// std::async in other threads. A test therefore has to wait with Await, QTRY_COMPARE or qWait; a
// plain get() on a client that needs an answer would stop the server too. The handler appends to
// fCalls without a lock because it runs in that same main thread.
class TestHandOffServer : public QObject {
  Q_OBJECT

  QTemporaryDir fDir;
  QString fPath;
  std::unique_ptr<THandOffServer> fServer;
  QList<TCall> fCalls;

  // A handler that answers like the window does: 1 for the right form, else 0.
  void StartServer(int aTimeoutMs = THandOffServer::kDefaultReadTimeoutMs) {
    fCalls.clear();
    // The assignment destroys the previous server before Listen below takes the path, so a test
    // can call StartServer again with another timeout although init has already started one.
    fServer = std::make_unique<THandOffServer>([this](quint64 aKind, const QByteArray &aPayload) {
      fCalls.append({aKind, aPayload});
      return DecodeMonitorIndex(aKind, aPayload) ? 1 : 0;
    });
    // Set before Listen, so the very first connection already gets this timeout.
    fServer->SetReadTimeout(aTimeoutMs);
    QString error;
    // A failure here returns from StartServer alone; it is recorded, but the calling test goes on.
    QVERIFY2(fServer->Listen(fPath, &error), qPrintable(error));
  }

  // On a timeout qFail records the failure without leaving the function, and get() then blocks the
  // main thread until the client reaches its own limit. Give aTimeoutMs more room than the client
  // is expected to need.
  template <typename T> T Await(std::future<T> &aFuture, int aTimeoutMs = 10000) {
    // The event loop runs meanwhile, so the server can answer. Every client gives up by
    // itself, so get() below never waits for ever.
    if (!QTest::qWaitFor([&] { return Ready(aFuture); }, aTimeoutMs))
      QTest::qFail("the client did not finish in time", __FILE__, __LINE__);
    return aFuture.get();
  }

private slots:
  // Runs before each test and each data row. The path is set again every time because
  // staleSocketFileIsReplaced points fPath at a folder of its own.
  void init() {
    fPath = fDir.filePath("handoff.sock");
    StartServer();
  }
  void cleanup() { fServer.reset(); }

  void wellFormedRecordIsDelivered() {
    auto sent = std::async(std::launch::async, [this] {
      return SendHandOff(fPath, kHandOffKindMonitor, EncodeMonitorIndex(2));
    });
    const THandOffSendResult result = Await(sent);
    QVERIFY2(result.Connected && result.Sent, qPrintable(result.Error));
    QCOMPARE(result.Answer, std::optional<qint32>(1));
    QCOMPARE(fCalls.size(), 1);
    QCOMPARE(fCalls[0].Kind, kHandOffKindMonitor);
    QCOMPARE(DecodeMonitorIndex(fCalls[0].Kind, fCalls[0].Payload), std::optional<qint32>(2));
    // The server notices the closed peer through its event loop, perhaps after the client's future
    // is ready, so the count is polled and not compared once.
    QTRY_COMPARE(fServer->OpenConnections(), 0);
  }

  void socketIsOwnerOnly() {
    QFileInfo info(fPath);
    QVERIFY(info.exists());
    // Connecting to a Unix socket on Linux takes write permission on its file, so clearing these
    // bits keeps other users out. The mask leaves the owner's bits and the execute bits out of the
    // comparison.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                   QFile::WriteOther),
             QFile::Permissions());
    // Made under a name of its own and then put in place: nothing is left beside it.
    QVERIFY(!QFileInfo::exists(fPath + QStringLiteral(".new")));
  }

  void closeRemovesTheSocketFile() {
    QVERIFY(QFileInfo::exists(fPath));
    fServer->Close();
    QVERIFY(!fServer->IsListening());
    QVERIFY(!QFileInfo::exists(fPath));
    // Called straight from the main thread: with no listener there is nothing for the event loop
    // to answer, and the limit of 1000 ms bounds the call.
    const THandOffSendResult result =
        SendHandOff(fPath, kHandOffKindMonitor, EncodeMonitorIndex(0), 1000);
    QVERIFY(!result.Connected);
  }

  void wrongFormIsAnsweredZero_data() {
    QTest::addColumn<quint64>("kind");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("other kind") << quint64(2) << EncodeMonitorIndex(1);
    // Here the kind stays 1 and the length is wrong: three bytes, eight bytes and none.
    // DecodeMonitorIndex must refuse these lengths, or the handler would answer 1.
    QTest::newRow("short payload") << quint64(1) << QByteArray::fromHex("010000");
    QTest::newRow("long payload") << quint64(1) << QByteArray::fromHex("0100000000000000");
    QTest::newRow("empty payload") << quint64(1) << QByteArray();
  }

  void wrongFormIsAnsweredZero() {
    QFETCH(quint64, kind);
    QFETCH(QByteArray, payload);
    auto sent = std::async(std::launch::async,
                           [this, kind, payload] { return SendHandOff(fPath, kind, payload); });
    const THandOffSendResult result = Await(sent);
    // An optional holding 0 is a real answer from the handler; an empty optional would mean that
    // no answer came, and would fail here.
    QCOMPARE(result.Answer, std::optional<qint32>(0));
    // The frame reached the handler unchanged, and it found no monitor index in it.
    QCOMPARE(fCalls.size(), 1);
    QCOMPARE(fCalls[0].Kind, kind);
    QCOMPARE(fCalls[0].Payload, payload);
  }

  void oversizedRecordIsRefusedUnread() {
    // The payload is 1 << 20 = 1048576 bytes. The server has to refuse by the announced size, so
    // the handler must not see the record at all.
    QByteArray frame = EncodeHandOffFrame(kHandOffKindMonitor, QByteArray(1 << 20, 'x'));
    auto raw = std::async(std::launch::async, [this, frame] { return RawExchange(fPath, frame, 5000); });
    const TRawResult result = Await(raw);
    QVERIFY(result.Connected);
    QVERIFY(result.ClosedByServer);
    QVERIFY(result.Received.isEmpty() || result.Received == EncodeHandOffAnswer(0));
    QVERIFY(fCalls.isEmpty());
  }

  void garbageIsAnsweredZeroOrDropped_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    QTest::newRow("size near 4 GiB") << QByteArray::fromHex("0100000000000000fffffffe");
    QTest::newRow("zero bytes") << QByteArray(40, '\0');
  }

  void garbageIsAnsweredZeroOrDropped() {
    QFETCH(QByteArray, bytes);
    // Bytes that look like the start of a longer record leave the server waiting for the rest.
    // With 300 ms it gives up well inside the client's 5000 ms, so ClosedByServer can be required
    // for each row.
    StartServer(300);
    auto raw = std::async(std::launch::async, [this, bytes] { return RawExchange(fPath, bytes, 5000); });
    const TRawResult result = Await(raw);
    QVERIFY(result.ClosedByServer);
    QVERIFY(result.Received.isEmpty() || result.Received == EncodeHandOffAnswer(0));
    // The call list need not be empty, since some garbage may parse as a frame of an odd kind.
    // What counts is that none of it decodes to a monitor index.
    for (const TCall &call : fCalls)
      QVERIFY(!DecodeMonitorIndex(call.Kind, call.Payload));
  }

  // A peer that sends half a header and then nothing holds no one up: the main thread's
  // timers keep firing, another sender is answered, and the silent one is dropped later.
  void silentPeerDoesNotBlock() {
    // Three seconds leave time for the other sender to be answered while the silent peer is still
    // connected. The silent client itself waits 15000 ms, so it is the server that ends that
    // connection.
    StartServer(3000);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);

    // The explicit length 3 is needed because the bytes include NULs, at which a plain C string
    // would end.
    auto silent = std::async(std::launch::async,
                             [this] { return RawExchange(fPath, QByteArray("\x01\x00\x00", 3), 15000); });
    // Waits until the silent peer has really been accepted; otherwise the second sender might be
    // served first and the test would prove nothing.
    QTRY_COMPARE(fServer->OpenConnections(), 1);

    const int ticksBefore = ticks;
    auto sent = std::async(std::launch::async, [this] {
      return SendHandOff(fPath, kHandOffKindMonitor, EncodeMonitorIndex(0));
    });
    const THandOffSendResult result = Await(sent);
    QCOMPARE(result.Answer, std::optional<qint32>(1));
    QVERIFY2(!Ready(silent), "the silent peer should still be connected");
    QCOMPARE(fCalls.size(), 1);

    // The spy has to exist before the event loop runs again in Await, or the drop could go
    // unrecorded.
    QSignalSpy dropped(fServer.get(), &THandOffServer::Dropped);
    const TRawResult silentResult = Await(silent, 15000);
    QVERIFY(silentResult.ClosedByServer);
    QVERIFY(silentResult.Received.isEmpty());
    QCOMPARE(dropped.size(), 1);
    // The ticker fires at 10 ms, so a drop after about three seconds allows some 300 ticks. Asking
    // for more than 5 tolerates a slow machine but still catches a blocked main thread.
    QVERIFY2(ticks > ticksBefore + 5, qPrintable(QString::number(ticks - ticksBefore)));
    QCOMPARE(fCalls.size(), 1);
  }

  void tooManyOpenConnectionsAreRefused() {
    // The read timeout of 10000 ms is longer than the extra client's 5000 ms wait. The idle
    // connections keep their places meanwhile, and a close seen by the extra client must be a
    // refusal and not a read timeout.
    StartServer(10000);
    std::vector<int> fds;
    for (int i = 0; i < THandOffServer::kMaxConnections; ++i) {
      fds.push_back(ConnectRaw(fPath));
      QVERIFY(fds.back() >= 0);
    }
    // The connects above may still be queued in the kernel; the limit is reached once the server
    // has accepted them.
    QTRY_COMPARE(fServer->OpenConnections(), THandOffServer::kMaxConnections);
    auto extra = std::async(std::launch::async, [this] {
      return RawExchange(fPath, EncodeHandOffFrame(1, EncodeMonitorIndex(0)), 5000);
    });
    const TRawResult result = Await(extra);
    QVERIFY(result.ClosedByServer);
    QVERIFY(result.Received.isEmpty());
    for (int fd : fds)
      ::close(fd);
    QTRY_COMPARE(fServer->OpenConnections(), 0);
    // Room again once they have gone.
    auto sent = std::async(std::launch::async, [this] {
      return SendHandOff(fPath, kHandOffKindMonitor, EncodeMonitorIndex(1));
    });
    QCOMPARE(Await(sent).Answer, std::optional<qint32>(1));
  }

  void peerUidCheck_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<quint32>("peer");
    QTest::addColumn<quint32>("allowed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same user") << true << quint32(1000) << quint32(1000) << true;
    QTest::newRow("other user") << true << quint32(1001) << quint32(1000) << false;
    // Root gets no exception: the uid has to match exactly.
    QTest::newRow("root peer for a user") << true << quint32(0) << quint32(1000) << false;
    // Both numbers are equal here, but known is false, so the test passes an empty optional and
    // the peer must be refused.
    QTest::newRow("unknown peer") << false << quint32(1000) << quint32(1000) << false;
  }

  void peerUidCheck() {
    QFETCH(bool, known);
    QFETCH(quint32, peer);
    QFETCH(quint32, allowed);
    QFETCH(bool, accepted);
    const std::optional<quint32> peerUid = known ? std::optional<quint32>(peer) : std::nullopt;
    QCOMPARE(PeerUidAllowed(peerUid, allowed), accepted);
  }

  void peerUidOfRealSocket() {
    // Both ends belong to this process, so the peer's uid must be our own. An invalid descriptor
    // yields an empty optional, the case that the table above expects to be refused.
    int fds[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    QCOMPARE(LocalPeerUid(fds[0]), std::optional<quint32>(quint32(::getuid())));
    ::close(fds[0]);
    ::close(fds[1]);
    QCOMPARE(LocalPeerUid(-1), std::optional<quint32>());
  }

  // A server that expects another user drops our real connection unanswered.
  void peerOfAnotherUserIsDropped() {
    fServer->SetAllowedUid(CurrentUid() + 1);
    auto raw = std::async(std::launch::async, [this] {
      return RawExchange(fPath, EncodeHandOffFrame(1, EncodeMonitorIndex(0)), 5000);
    });
    const TRawResult result = Await(raw);
    QVERIFY(result.Connected);
    QVERIFY(result.ClosedByServer);
    QVERIFY(result.Received.isEmpty());
    QVERIFY(fCalls.isEmpty());
  }

  // A process of another user cannot even connect. Needs root to switch users.
  void otherUserCannotConnect() {
    if (::getuid() != 0)
      QSKIP("needs root to run a process as another user");
    // QTemporaryDir makes its folder accessible to the owner alone, which would by itself stop the
    // other user. Opening the folder leaves the socket's own permissions as the thing under test.
    QTemporaryDir open;
    QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther |
                                           QFile::ReadGroup | QFile::ExeGroup);
    const QString path = open.filePath("handoff.sock");
    THandOffServer server([](quint64, const QByteArray &) { return 1; });
    QVERIFY(server.Listen(path));
    // The child reports through a pipe: the exit status may be reaped by someone else.
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no destructors and cannot remove the folder or
    // the socket that the parent still uses.
    if (child == 0) {
      char outcome = 's'; // could not switch user
      // The group goes first, because after setuid has given up root the process may no longer
      // change it. If either call fails, 's' is reported, so a failed switch does not pass for a
      // refusal.
      if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
        const int fd = ConnectRaw(path);
        outcome = fd < 0 ? 'r' : 'c'; // refused, connected
      }
      (void)!::write(fds[1], &outcome, 1);
      ::_exit(0);
    }
    ::close(fds[1]);
    char outcome = '?';
    // The parent has closed its write end, so a child that dies silently gives a read of 0 bytes
    // here and not an endless wait.
    QCOMPARE(::read(fds[0], &outcome, 1), ssize_t(1));
    ::close(fds[0]);
    QCOMPARE(outcome, 'r');
  }

  void staleSocketFileIsReplaced() {
    fServer.reset();
    QTemporaryDir dir;
    const QString path = dir.filePath("stale.sock");
    // A socket file whose listener has gone, as a crashed instance leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), p.size());
    // bind creates the socket file, and closing the descriptor does not remove it. The path then
    // exists with nobody behind it.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    fPath = path;
    StartServer();
    auto sent = std::async(std::launch::async, [path] {
      return SendHandOff(path, kHandOffKindMonitor, EncodeMonitorIndex(0));
    });
    QCOMPARE(Await(sent).Answer, std::optional<qint32>(1));
  }

  // An instance listens before its window exists: a record that comes meanwhile waits,
  // unanswered, and is answered once the handler is there.
  void recordWaitsForTheHandler() {
    fServer = std::make_unique<THandOffServer>();
    QVERIFY(fServer->Listen(fPath));
    auto sent = std::async(std::launch::async, [this] {
      return SendHandOff(fPath, kHandOffKindMonitor, EncodeMonitorIndex(3), 20000);
    });
    // qWait runs the event loop, so the server has the chance to take the record; that the sender
    // is still waiting afterwards shows that it was not answered early.
    QTest::qWait(500);
    QVERIFY(!Ready(sent));
    fCalls.clear();
    fServer->SetHandler([this](quint64 aKind, const QByteArray &aPayload) {
      fCalls.append({aKind, aPayload});
      return 1;
    });
    QCOMPARE(Await(sent).Answer, std::optional<qint32>(1));
    QCOMPARE(fCalls.size(), 1);
    QCOMPARE(DecodeMonitorIndex(fCalls[0].Kind, fCalls[0].Payload), std::optional<qint32>(3));
  }

  void deliveryTriesAgain_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("holderAlive");
    QTest::addColumn<int>("outcome");
    QTest::newRow("listener comes late") << "late" << true << int(THandOffOutcome::Delivered);
    QTest::newRow("holder gone, nobody listens")
        << "nobody" << false << int(THandOffOutcome::NobodyListens);
    QTest::newRow("holder alive, nobody ever listens")
        << "nobody" << true << int(THandOffOutcome::NobodyListens);
    QTest::newRow("connection limit reached for a while")
        << "busy" << true << int(THandOffOutcome::Delivered);
    QTest::newRow("listener never answers") << "mute" << true << int(THandOffOutcome::NoAnswer);
  }

  void deliveryTriesAgain() {
    QFETCH(QString, situation);
    QFETCH(bool, holderAlive);
    QFETCH(int, outcome);
    std::vector<int> silent;
    QLocalServer mute;
    if (situation == "late") {
      fServer.reset();
      // The timer fires inside Await below, 500 ms into a listening wait of 3000 ms, so early
      // attempts find nobody and a later one succeeds.
      QTimer::singleShot(500, this, [this] { StartServer(); });
    } else if (situation == "nobody") {
      fServer.reset();
    } else if (situation == "busy") {
      // The silent connections are dropped after about a second, which frees places while the
      // sender is still within its patience.
      StartServer(1000);
      for (int i = 0; i < THandOffServer::kMaxConnections; ++i)
        silent.push_back(ConnectRaw(fPath));
      QTRY_COMPARE(fServer->OpenConnections(), THandOffServer::kMaxConnections);
    } else if (situation == "mute") {
      fServer.reset();
      QVERIFY(mute.listen(fPath)); // takes connections, never reads or answers
    }
    // The counter is raised in the sender's thread and read here, hence the atomic; the shared
    // pointer keeps it alive for both.
    auto asked = std::make_shared<std::atomic<int>>(0);
    auto delivered = std::async(std::launch::async, [this, holderAlive, asked] {
      THandOffPatience patience;
      patience.ListenWaitMs = 3000;
      patience.AnswerWaitMs = 6000;
      patience.PauseMs = 50;
      return DeliverHandOff(fPath, kHandOffKindMonitor, EncodeMonitorIndex(1),
                            [holderAlive, asked] { return ++*asked, holderAlive; }, patience);
    });
    const THandOffDelivery result = Await(delivered, 30000);
    for (int fd : silent)
      ::close(fd);
    QVERIFY2(int(result.Outcome) == outcome, qPrintable(result.Error));
    if (result.Outcome == THandOffOutcome::Delivered) {
      // Several attempts may have been made, but the handler must have received the record exactly
      // once.
      QCOMPARE(fCalls.size(), 1);
      QCOMPARE(DecodeMonitorIndex(fCalls[0].Kind, fCalls[0].Payload), std::optional<qint32>(1));
    }
    if (!holderAlive) // nobody listens and the holder has gone: no second attempt
      QCOMPARE(asked->load(), 1);
    if (situation == "nobody" && holderAlive) // asked before every attempt in the wait
      QVERIFY(asked->load() > 1);
  }

  void senderWithoutServer() {
    const THandOffSendResult result =
        SendHandOff(fDir.filePath("nobody-here.sock"), kHandOffKindMonitor, EncodeMonitorIndex(0), 1000);
    QVERIFY(!result.Connected);
    QVERIFY(!result.Sent);
    QVERIFY(!result.Error.isEmpty());
  }
};

FENWO_TEST_MAIN(TestHandOffServer)
#include "tst_handoffserver.moc"
