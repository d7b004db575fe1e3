// SPDX-License-Identifier: GPL-3.0-or-later
// Two real processes of the program on one X server: the first holds the instance and
// listens; later starts either run as instances of their own or hand a monitor over.
#include "AppId.h"
#include "HandOffClient.h"
#include "HandOffRecord.h"
#include "HandOffServer.h"
#include "InstanceLock.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Runs a helper command (xdotool, xprop) and answers its standard output.
QString Run(const QString &aProgram, const QStringList &aArgs) {
  QProcess p;
  p.start(aProgram, aArgs);
  if (!p.waitForFinished(10000))
    p.kill();
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The visible top-level windows of a process.
QStringList VisibleWindows(qint64 aPid) {
  return Run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(aPid)})
      .split('\n', Qt::SkipEmptyParts);
}

bool Maximised(const QString &aWindow) {
  const QString state = Run("xprop", {"-id", aWindow, "_NET_WM_STATE"});
  return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
         state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
}

} // namespace

class TestInstances : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fRoot;
  QList<QProcess *> fProcesses;

  QString Runtime() const { return fRoot->filePath("runtime"); }
  QString SocketPath() const {
    return Runtime() + "/TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381.sock";
  }
  QString LockPath() const { return Runtime() + "/TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381.lock"; }
  QString EntryPath() const {
    return fRoot->filePath(QStringLiteral("data/applications/%1.desktop").arg(kApplicationId));
  }

  // Starts the program with its own user folders inside this test's folder.
  QProcess *Start(QStringList aArgs) {
    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", Runtime());
    env.insert("XDG_DATA_HOME", fRoot->filePath("data"));
    env.insert("XDG_CONFIG_HOME", fRoot->filePath("config"));
    env.insert("HOME", fRoot->filePath("home"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_LOGGING_RULES", "fenwo.handoff*.debug=true");
    p->setProcessEnvironment(env);
    aArgs.prepend("/DEFAULT");
    p->start(FENWO_EXE, aArgs);
    fProcesses << p;
    if (!p->waitForStarted(10000))
      qWarning() << "could not start" << FENWO_EXE << p->errorString();
    return p;
  }

  // The first instance, up with its window shown and its hand-off socket listening.
  QProcess *StartFirst() {
    QProcess *first = Start({});
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(SocketPath()) && !VisibleWindows(first->processId()).isEmpty(); }, 20000))
      QTest::qFail("the first instance did not come up", __FILE__, __LINE__);
    return first;
  }

  QHash<QProcess *, QString> fStderr;

  // Everything the process has written to stderr so far.
  QString Stderr(QProcess *aProcess) {
    return fStderr[aProcess] += QString::fromLocal8Bit(aProcess->readAllStandardError());
  }

private slots:
  void init() {
    fRoot = std::make_unique<QTemporaryDir>();
    for (const char *sub : {"runtime", "data", "config", "home"})
      QDir(fRoot->path()).mkpath(sub);
    QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void cleanup() {
    for (QProcess *p : fProcesses) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
      delete p;
    }
    fProcesses.clear();
    fStderr.clear();
    fRoot.reset();
  }

  void secondStartWithoutMonitorRunsItsOwnInstance() {
    QProcess *first = StartFirst();
    QProcess *second = Start({});
    QTRY_VERIFY_WITH_TIMEOUT(!VisibleWindows(second->processId()).isEmpty(), 20000);
    QTest::qWait(1000);
    QCOMPARE(second->state(), QProcess::Running);
    QCOMPARE(first->state(), QProcess::Running);
  }

  // The second start hands monitor 0 over and ends at once, without making a window: it
  // does not even rewrite the launcher entry that every main window writes.
  void monitorNumberIsHandedOver() {
    QProcess *first = StartFirst();
    const QString window = VisibleWindows(first->processId()).value(0);
    QVERIFY(!Maximised(window));
    QVERIFY(QFile::remove(EntryPath()));

    QProcess *second = Start({"/MonitorNum=00"});
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(!QFile::exists(EntryPath()));

    QTRY_VERIFY_WITH_TIMEOUT(Maximised(window), 10000);
    QTRY_VERIFY(Stderr(first).contains("monitor hand-off: index 0 of 1"));
    QCOMPARE(first->state(), QProcess::Running);
  }

  void monitorNumberOutOfRangeMovesNothing() {
    QProcess *first = StartFirst();
    const QString window = VisibleWindows(first->processId()).value(0);
    QProcess *second = Start({"/MonitorNum=05"});
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY(Stderr(first).contains("monitor hand-off: index 5 of 1"));
    QVERIFY(!Maximised(window));
  }

  void nonNumericMonitorNumberIsAnError() {
    QProcess *first = StartFirst();
    QProcess *second = Start({"/MonitorNum=ab"});
    QTRY_VERIFY_WITH_TIMEOUT(Stderr(second).contains("'ab'"), 20000);
    // The message box waits for the user; nothing else of this start appears.
    QStringList boxes;
    QTRY_VERIFY_WITH_TIMEOUT(!(boxes = VisibleWindows(second->processId())).isEmpty(), 20000);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(second->state(), QProcess::Running);
    // Dismiss it with Return as a user would; the box may take a moment to take the focus.
    for (int attempt = 0; attempt < 20 && second->state() != QProcess::NotRunning; ++attempt) {
      Run("xdotool", {"windowactivate", "--sync", boxes[0]});
      if (Run("xdotool", {"getactivewindow"}) == boxes[0]) // never into the first window
        Run("xdotool", {"key", "Return"});
      second->waitForFinished(1000);
    }
    QCOMPARE(second->state(), QProcess::NotRunning);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QVERIFY(second->exitCode() != 0);
    QCOMPARE(first->state(), QProcess::Running);
  }

  void startWithMonitorNumberAndNoInstanceRunsAsFirst() {
    QProcess *first = Start({"/MonitorNum=00"});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SocketPath()) &&
                                 !VisibleWindows(first->processId()).isEmpty(),
                             20000);
    QCOMPARE(first->state(), QProcess::Running);
  }

  // Malformed, oversized and silent peers get 0 or are dropped; the instance stays
  // responsive, and a real hand-off while the silent peer still hangs works.
  void badPeersLeaveTheInstanceResponsive() {
    QProcess *first = StartFirst();
    const QString window = VisibleWindows(first->processId()).value(0);

    auto exchange = [this](const QByteArray &aBytes) {
      QLocalSocket s;
      s.connectToServer(SocketPath());
      if (!s.waitForConnected(5000))
        return QByteArray("not connected");
      s.write(aBytes);
      s.waitForBytesWritten(5000);
      QByteArray got;
      while (s.waitForReadyRead(5000))
        got += s.readAll();
      return got;
    };
    const QByteArray zero = EncodeHandOffAnswer(0);
    const QByteArray wrongKind = exchange(EncodeHandOffFrame(2, EncodeMonitorIndex(0)));
    QCOMPARE(wrongKind, zero);
    const QByteArray wrongSize = exchange(EncodeHandOffFrame(1, QByteArray(8, '\0')));
    QCOMPARE(wrongSize, zero);
    const QByteArray oversized = exchange(EncodeHandOffFrame(1, QByteArray(100000, 'x')));
    QVERIFY(oversized.isEmpty() || oversized == zero);
    const QByteArray garbage = exchange(QByteArray("\xff\xfe garbage garbage garbage", 27));
    QVERIFY(garbage.isEmpty() || garbage == zero);
    QVERIFY(!Maximised(window));

    QLocalSocket silent;
    silent.connectToServer(SocketPath());
    QVERIFY(silent.waitForConnected(5000));
    silent.write("\x01\x00", 2);
    QVERIFY(silent.waitForBytesWritten(5000));

    QProcess *second = Start({"/MonitorNum=00"});
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Maximised(window), 10000);
    QCOMPARE(first->state(), QProcess::Running);

    // The silent peer is dropped in the end.
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 15000);
  }

  // Three instances: when the holder ends, one of the two others takes the lock over and
  // listens, the other keeps waiting, and a later start hands its number to the new holder.
  void anotherInstanceTakesOverWhenTheHolderEnds_data() {
    QTest::addColumn<bool>("killed");
    QTest::newRow("holder closed") << false;
    QTest::newRow("holder killed") << true;
  }

  void anotherInstanceTakesOverWhenTheHolderEnds() {
    QFETCH(bool, killed);
    QProcess *first = StartFirst();
    QProcess *second = Start({});
    QProcess *third = Start({});
    QTRY_VERIFY_WITH_TIMEOUT(!VisibleWindows(second->processId()).isEmpty() &&
                                 !VisibleWindows(third->processId()).isEmpty(),
                             20000);
    const QString kListening = "listening for hand-offs";
    QVERIFY(!Stderr(second).contains(kListening));
    QVERIFY(!Stderr(third).contains(kListening));

    if (killed) {
      first->kill();
    } else {
      const QString window = VisibleWindows(first->processId()).value(0);
      Run("xdotool", {"windowactivate", "--sync", window});
      Run("xdotool", {"key", "alt+F4"});
    }
    QVERIFY(first->waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(Stderr(second).contains(kListening) || Stderr(third).contains(kListening),
                             20000);
    QProcess *holder = Stderr(second).contains(kListening) ? second : third;
    QProcess *other = holder == second ? third : second;

    QProcess *handOff = Start({"/MonitorNum=00"});
    QVERIFY(handOff->waitForFinished(20000));
    QCOMPARE(handOff->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Maximised(VisibleWindows(holder->processId()).value(0)), 10000);
    QVERIFY(!Maximised(VisibleWindows(other->processId()).value(0)));
    // The other one keeps waiting: it looks again about once a second and finds the lock held.
    QTest::qWait(2500);
    QVERIFY(!Stderr(other).contains(kListening));
    QCOMPARE(other->state(), QProcess::Running);
  }

  // Two starts with a monitor number at the same moment and no instance running: one of
  // them becomes the instance, the other hands the number to it.
  void simultaneousStartsMakeOneInstance() {
    QProcess *a = Start({"/MonitorNum=00"});
    QProcess *b = Start({"/MonitorNum=00"});
    QTRY_VERIFY_WITH_TIMEOUT(a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning,
                             30000);
    QProcess *ended = a->state() == QProcess::NotRunning ? a : b;
    QProcess *instance = ended == a ? b : a;
    QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!VisibleWindows(instance->processId()).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(Maximised(VisibleWindows(instance->processId()).value(0)), 10000);
    QCOMPARE(instance->state(), QProcess::Running);
  }

  // While the instance's connection limit is taken by silent peers, a start is refused at
  // first; it tries again until the silent peers are dropped, and the window moves.
  void busyInstanceGetsTheNumberLater() {
    QProcess *first = StartFirst();
    const QString window = VisibleWindows(first->processId()).value(0);
    QList<QLocalSocket *> silent;
    auto refill = [&] {
      for (QLocalSocket *s : std::as_const(silent)) {
        if (s->state() == QLocalSocket::UnconnectedState) {
          silent.removeOne(s);
          s->deleteLater();
        }
      }
      while (silent.size() < THandOffServer::kMaxConnections) {
        auto *s = new QLocalSocket(this);
        s->connectToServer(SocketPath());
        if (!s->waitForConnected(5000)) {
          delete s;
          return;
        }
        s->write("\x01\x00", 2);
        silent << s;
      }
    };
    refill();
    QProcess *second = Start({"/MonitorNum=00"});
    // Busy until the start has been turned away at least once (or got through anyway).
    QVERIFY(QTest::qWaitFor(
        [&] {
          refill();
          return Stderr(first).contains("too many open connections") ||
                 second->state() == QProcess::NotRunning;
        },
        30000));
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Maximised(window), 10000);
    qDeleteAll(silent);
  }

  // An instance that holds the lock and takes connections but never answers: the start
  // waits for its answer, then ends with a failure and says so, without a window.
  void noAnswerIsAFailure() {
    TInstanceLock lock(LockPath());
    QCOMPARE(lock.TryAcquire(), TInstanceLock::TResult::Acquired);
    QLocalServer mute;
    QVERIFY(mute.listen(SocketPath()));
    QProcess *second = Start({"/MonitorNum=00"});
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 1);
    QVERIFY2(Stderr(second).contains("no answer from the running instance"),
             qPrintable(Stderr(second)));
  }

  // Closing the window (through the window manager, Alt+F4 in openbox) ends the process
  // and gives the instance lock and the socket back.
  void lockIsReleasedAtTheEnd() {
    QProcess *first = StartFirst();
    QVERIFY(QFileInfo::exists(LockPath()));
    const QString window = VisibleWindows(first->processId()).value(0);
    Run("xdotool", {"windowactivate", "--sync", window});
    Run("xdotool", {"key", "alt+F4"});
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    QVERIFY(!QFileInfo::exists(LockPath()));
    QVERIFY(!QFileInfo::exists(SocketPath()));

    // The next start is the first instance again.
    QProcess *next = StartFirst();
    QCOMPARE(next->state(), QProcess::Running);
  }
};

FENWO_X_TEST_MAIN(TestInstances)
#include "tst_instances.moc"
