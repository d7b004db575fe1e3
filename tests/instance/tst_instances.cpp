// Two real processes of the program on one X server: the first holds the instance and
// listens; later starts either run as instances of their own or hand a monitor over.
#include "HandOffClient.h"
#include "HandOffRecord.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
  QString EntryPath() const { return fRoot->filePath("data/applications/fenwopaint.desktop"); }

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
