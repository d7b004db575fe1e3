// SPDX-License-Identifier: GPL-3.0-or-later
// The run commands of the command line as the running instance takes them: real frames
// over a real local socket, answered by the window's own dispatcher on a window with a
// recording pointer and a clock the test moves.
#include "FakeClock.h"
#include "HandOffClient.h"
#include "HandOffRecord.h"
#include "HandOffServer.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "RemoteControl.h"
#include "RunSwitches.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Connects, sends aBytes, then (with aClose) shuts its sending side; reads until the
// server closes or aWaitMs has passed.
QByteArray RawExchange(const QString &aPath, const QByteArray &aBytes, bool aClose, int aWaitMs,
                       bool *aClosedByServer) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray p = QFile::encodeName(aPath);
  std::memcpy(addr.sun_path, p.constData(), qMin<size_t>(p.size(), sizeof(addr.sun_path) - 1));
  QByteArray received;
  *aClosedByServer = false;
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return received;
  }
  (void)!::send(fd, aBytes.constData(), aBytes.size(), MSG_NOSIGNAL);
  if (aClose)
    ::shutdown(fd, SHUT_WR);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(aWaitMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd pfd{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&pfd, 1, int(left.count())) <= 0)
      break;
    char buf[256];
    const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) {
      *aClosedByServer = true;
      break;
    }
    received.append(buf, n);
  }
  ::close(fd);
  return received;
}

TRunCommandRecord Command(TRunCommand aCommand, qint32 aForMinutes = -1) {
  TRunCommandRecord r;
  r.Command = aCommand;
  r.ForMinutes = aForMinutes;
  return r;
}

} // namespace

class TestRunCommands : public QObject {
  Q_OBJECT

  QTemporaryDir fDir;
  QString fPath;
  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
  std::unique_ptr<TMainFormTavlek> fWindow;
  std::unique_ptr<THandOffServer> fServer;
  int fHandled = 0;

  template <typename T> T Await(std::future<T> &aFuture) {
    if (!QTest::qWaitFor([&] { return aFuture.wait_for(0ms) == std::future_status::ready; }, 15000))
      QTest::qFail("the client did not finish in time", __FILE__, __LINE__);
    return aFuture.get();
  }

  THandOffSendResult Send(quint64 aKind, const QByteArray &aPayload) {
    auto sent = std::async(std::launch::async, [this, aKind, aPayload] {
      return SendHandOff(fPath, aKind, aPayload, 5000, kRunCommandAnswerSize);
    });
    return Await(sent);
  }

  std::optional<TRunState> SendCommand(const TRunCommandRecord &aRecord) {
    const THandOffSendResult result = Send(kHandOffKindRunCommand, EncodeRunCommand(aRecord));
    QCoreApplication::processEvents(); // a start is made from the event loop
    return DecodeRunCommandAnswer(result.Reply);
  }

private slots:
  void init() {
    fClock.Set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    fPrompt.Calls.clear();
    TMainFormDeps deps;
    deps.Args = QStringList{"/DEFAULT"};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    fWindow = std::make_unique<TMainFormTavlek>(std::move(deps));
    fWindow->show();
    fPath = fDir.filePath("handoff.sock");
    fHandled = 0;
    fServer = std::make_unique<THandOffServer>();
    fServer->SetReplyHandler([this](quint64 aKind, const QByteArray &aPayload) {
      ++fHandled;
      return AnswerHandOffRecord(fWindow.get(), aKind, aPayload);
    });
    QVERIFY(fServer->Listen(fPath));
  }
  void cleanup() {
    fServer.reset();
    fWindow.reset();
  }

  // start, status, stop: each answer tells the state after the command, and the stop
  // closes exactly one record. No question is asked though the stop time (18:00 by
  // default with no stored settings... here the start-up minute) has come.
  void startStatusStop() {
    TRunSession &session = fWindow->Session();
    auto *stopBox = Ctl<QCheckBox>(*fWindow, "chkStopTime");
    QVERIFY(stopBox->isChecked()); // stop time = the start-up minute: it has come
    std::optional<TRunState> state = SendCommand(Command(TRunCommand::Start));
    QVERIFY(state && state->Running);
    QTRY_VERIFY(session.RunActive());
    QVERIFY(fPrompt.Calls.isEmpty());
    QVERIFY(!stopBox->isChecked()); // a run without a limit...
    QVERIFY2(session.LiveStatusText().contains(QStringLiteral("No time limit")), // ...and it says so
             qPrintable(session.LiveStatusText()));
    QVERIFY(Ctl<QPushButton>(*fWindow, "btnSetMPos")->toolTip().contains(QStringLiteral("No time limit")));

    fClock.Advance(83'000);
    session.tmrSetPosTimer(); // one move launched
    state = SendCommand(Command(TRunCommand::Status));
    QVERIFY(state);
    QCOMPARE(RunStateLine(*state), QStringLiteral("running\t00:01:23\t1"));

    state = SendCommand(Command(TRunCommand::Stop));
    QVERIFY(state && !state->Running);
    QVERIFY(!session.RunActive());
    QCOMPARE(session.SumArr().size(), 1);
    QCOMPARE(RunStateLine(*state), QStringLiteral("stopped\t00:01:23\t1"));
    // A second stop changes nothing.
    state = SendCommand(Command(TRunCommand::Stop));
    QVERIFY(state && !state->Running);
    QCOMPARE(session.SumArr().size(), 1);
  }

  void toggleAndStartWithStopTime() {
    TRunSession &session = fWindow->Session();
    QVERIFY(SendCommand(Command(TRunCommand::Toggle))->Running);
    QTRY_VERIFY(session.RunActive());
    QVERIFY(!SendCommand(Command(TRunCommand::Toggle))->Running);
    QVERIFY(!session.RunActive());
    // --for 01:30 at 10:00: stop time 11:30, checked.
    QVERIFY(SendCommand(Command(TRunCommand::Start, 90))->Running);
    QTRY_VERIFY(session.RunActive());
    QVERIFY(Ctl<QCheckBox>(*fWindow, "chkStopTime")->isChecked());
    QCOMPARE(Ctl<QTimeEdit>(*fWindow, "edtStopTime")->time(), QTime(11, 30));
    QCOMPARE(session.StopMoment(), QDateTime(QDate(2024, 3, 5), QTime(11, 30)));
    QVERIFY(!session.LiveStatusText().contains(QStringLiteral("No time limit")));
    QVERIFY(fPrompt.Calls.isEmpty());
  }

  // Records that are not a good command get the 4 bytes of 0 (or nothing), and change
  // nothing; the monitor record keeps its 4-byte answer.
  void wrongRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("handled");      // the frame reached the dispatcher
    QTest::addColumn<QByteArray>("answer"); // everything sent back
    const QByteArray zero = EncodeHandOffAnswer(0);
    const QByteArray start = EncodeRunCommand(Command(TRunCommand::Start));
    QTest::newRow("truncated: 5 of 8 payload bytes, then the end")
        << EncodeHandOffFrame(kHandOffKindRunCommand, start).left(kHandOffHeaderSize + 5) << false
        << QByteArray();
    QTest::newRow("short payload") << EncodeHandOffFrame(kHandOffKindRunCommand, start.left(5))
                                   << true << zero;
    QTest::newRow("unknown kind") << EncodeHandOffFrame(7, start) << true << zero;
    QTest::newRow("unknown command")
        << EncodeHandOffFrame(kHandOffKindRunCommand, QByteArray::fromHex("09000000ffffffff"))
        << true << zero;
    QTest::newRow("--for with a stop")
        << EncodeHandOffFrame(kHandOffKindRunCommand, EncodeRunCommand(Command(TRunCommand::Stop, 5)))
        << true << zero;
    QTest::newRow("oversized") << EncodeHandOffFrame(kHandOffKindRunCommand, QByteArray(4096, '\1'))
                               << false << zero;
    QTest::newRow("monitor record, as before")
        << EncodeHandOffFrame(kHandOffKindMonitor, EncodeMonitorIndex(-1)) << true
        << QByteArray::fromHex("01000000");
  }
  void wrongRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, handled);
    QFETCH(QByteArray, answer);
    auto raw = std::async(std::launch::async, [this, bytes] {
      bool closed = false;
      const QByteArray got = RawExchange(fPath, bytes, true, 5000, &closed);
      return std::make_pair(got, closed);
    });
    const auto [got, closed] = Await(raw);
    QVERIFY(closed);
    QCOMPARE(got, answer);
    QCOMPARE(fHandled, handled ? 1 : 0);
    QTest::qWait(20);
    QVERIFY(!fWindow->Session().RunActive());
    QVERIFY(fWindow->Session().SumArr().isEmpty());
  }

  void switches_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("command"); // 0: none
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<QString>("error"); // a part of the message; empty: none
    QTest::newRow("none, others ignored") << QStringList{"/DIAG", "x"} << 0 << -1 << false << "";
    QTest::newRow("start for 01:30") << QStringList{"--start", "--for", "01:30"} << 1 << 90 << false << "";
    QTest::newRow("start --for=00:05 minimized")
        << QStringList{"--minimized", "--start", "--for=00:05"} << 1 << 5 << true << "";
    QTest::newRow("status") << QStringList{"--status"} << 4 << -1 << false << "";
    QTest::newRow("two commands") << QStringList{"--start", "--stop"} << 0 << -1 << false << "together";
    QTest::newRow("--for without --start") << QStringList{"--toggle", "--for", "01:00"} << 0 << -1
                                           << false << "only with --start";
    QTest::newRow("--for without value") << QStringList{"--start", "--for"} << 0 << -1 << false << "hh:mm";
    QTest::newRow("--for 00:00") << QStringList{"--start", "--for", "00:00"} << 0 << -1 << false << "'00:00'";
    QTest::newRow("--for 24:00") << QStringList{"--start", "--for", "24:00"} << 0 << -1 << false << "'24:00'";
    QTest::newRow("--for 1:5") << QStringList{"--start", "--for", "1:5"} << 0 << -1 << false << "'1:5'";
    QTest::newRow("unknown switch") << QStringList{"--stat"} << 0 << -1 << false << "unknown switch --stat";
  }
  void switches() {
    QFETCH(QStringList, args);
    QFETCH(int, command);
    QFETCH(int, minutes);
    QFETCH(bool, minimized);
    QFETCH(QString, error);
    const TRunSwitches s = ParseRunSwitches(args);
    if (!error.isEmpty()) {
      QVERIFY2(s.Error.contains(error), qPrintable(s.Error));
      return;
    }
    QVERIFY2(s.Error.isEmpty(), qPrintable(s.Error));
    QCOMPARE(s.Command ? int(*s.Command) : 0, command);
    QCOMPARE(s.ForMinutes, minutes);
    QCOMPARE(s.Minimized, minimized);
  }
};

FENWO_TEST_MAIN(TestRunCommands)
#include "tst_runcommands.moc"
