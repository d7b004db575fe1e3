// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program itself under Wine, started as a user starts it: a second start
// with a monitor number hands it to the running instance through the TMainFormTavlek
// window and ends; the run commands are answered over the user's pipe; the end of the
// session stores the run as a termination signal does on Linux; a killed instance's
// journal is recovered by the next start, and not taken while its instance lives.
#include "UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <windows.h>

namespace {

QString Exe() { return QStringLiteral("Z:") + QStringLiteral(FENWO_EXE); }

QString LogFile() { return UserDataFolder() + QStringLiteral("/FenwoPaint/FenwoPaint.db"); }
QString JournalFolder() { return UserStateFolder() + QStringLiteral("/FenwoPaint"); }

int LoggedRuns() {
  if (!QFileInfo::exists(LogFile()))
    return 0;
  int count = -1;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(LogFile());
    if (db.open()) {
      QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM TAVLEKLOG"), db);
      if (q.next())
        count = q.value(0).toInt();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
  return count;
}

struct TFind {
  DWORD Pid;
  HWND Window = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND aWindow, LPARAM aFind) {
  auto *find = reinterpret_cast<TFind *>(aFind);
  DWORD pid = 0;
  GetWindowThreadProcessId(aWindow, &pid);
  wchar_t title[128] = {};
  GetWindowTextW(aWindow, title, 127);
  if (pid == find->Pid && QString::fromWCharArray(title).startsWith(QStringLiteral("Fenwo Paint - v"))) {
    find->Window = aWindow;
    return FALSE;
  }
  return TRUE;
}

HWND MainWindowOf(const QProcess &aProcess) {
  TFind find{DWORD(aProcess.processId())};
  EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&find));
  return find.Window;
}

bool HandOffWindowExists() { return FindWindowW(L"TMainFormTavlek", nullptr) != nullptr; }

struct TRun {
  int Exit = -1;
  QString Out;
  QString Err;
};

TRun RunToEnd(const QStringList &aArgs, int aTimeoutMs = 30000) {
  QProcess p;
  p.start(Exe(), aArgs);
  TRun run;
  if (!p.waitForFinished(aTimeoutMs)) {
    p.kill();
    p.waitForFinished();
    run.Err = QStringLiteral("(did not end)");
    return run;
  }
  run.Exit = p.exitCode();
  run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
  run.Err = QString::fromLocal8Bit(p.readAllStandardError());
  return run;
}

// The instance a test starts, ended however the test leaves it.
struct TInstance {
  QProcess Process;
  bool Start(const QStringList &aArgs) {
    Process.start(Exe(), aArgs);
    return Process.waitForStarted(30000);
  }
  ~TInstance() {
    if (Process.state() != QProcess::NotRunning) {
      Process.kill();
      Process.waitForFinished(10000);
    }
  }
};

// What the system sends each top-level window at a logoff: the question, then the end
// itself to the windows that are still there. True when the session may end.
bool EndSession(HWND aWindow) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(aWindow, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000,
                           &answer)) {
    qWarning("WM_QUERYENDSESSION not answered: error %lu", GetLastError());
    return false;
  }
  if (!answer)
    return false;
  if (IsWindow(aWindow))
    SendMessageTimeoutW(aWindow, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000, &answer);
  return true;
}

} // namespace

class TestWinProgram : public QObject {
  Q_OBJECT

private slots:
  void init() {
    QVERIFY2(!HandOffWindowExists(), "an instance of an earlier test still runs");
    QFile::remove(LogFile());
    QDir(JournalFolder()).removeRecursively();
  }

  void secondStartHandsOverTheMonitor() {
    TInstance first;
    QVERIFY(first.Start({QStringLiteral("/DEFAULT")}));
    QTRY_VERIFY_WITH_TIMEOUT(MainWindowOf(first.Process) && HandOffWindowExists(), 30000);
    const HWND window = MainWindowOf(first.Process);
    QVERIFY(!IsZoomed(window));

    const TRun second = RunToEnd({QStringLiteral("/MonitorNum=00")});
    QCOMPARE(second.Exit, 0);
    QTRY_VERIFY_WITH_TIMEOUT(IsZoomed(window), 10000);
    QCOMPARE(first.Process.state(), QProcess::Running);
  }

  void runCommandsAnswered() {
    const TRun none = RunToEnd({QStringLiteral("--status")});
    QCOMPARE(none.Exit, 3);
    QVERIFY2(none.Err.contains(QStringLiteral("Fenwo Paint is not running.")), qPrintable(none.Err));

    TInstance instance;
    QVERIFY(instance.Start({QStringLiteral("/DEFAULT")}));
    QTRY_VERIFY_WITH_TIMEOUT(HandOffWindowExists(), 30000);
    TRun status = RunToEnd({QStringLiteral("--status")});
    QCOMPARE(status.Exit, 0);
    QCOMPARE(status.Out.trimmed(), QStringLiteral("stopped\t00:00:00\t0"));
    QCOMPARE(RunToEnd({QStringLiteral("--start")}).Exit, 0);
    status = RunToEnd({QStringLiteral("--status")});
    QCOMPARE(status.Exit, 0);
    QVERIFY2(status.Out.startsWith(QStringLiteral("running\t00:00:")), qPrintable(status.Out));
    QCOMPARE(RunToEnd({QStringLiteral("--toggle")}).Exit, 0);
    status = RunToEnd({QStringLiteral("--status")});
    QVERIFY2(status.Out.startsWith(QStringLiteral("stopped\t")), qPrintable(status.Out));
    const TRun bad = RunToEnd({QStringLiteral("--stop"), QStringLiteral("--start")});
    QCOMPARE(bad.Exit, 2);
  }

  // A logoff while a run is on: the run is stored, nothing asked, and the program ends.
  void sessionEndStoresTheRun() {
    TInstance instance;
    QVERIFY(instance.Start({QStringLiteral("/DEFAULT"), QStringLiteral("--start")}));
    QTRY_VERIFY_WITH_TIMEOUT(MainWindowOf(instance.Process), 30000);
    QTest::qWait(1500);
    QVERIFY(EndSession(MainWindowOf(instance.Process)));
    QVERIFY(instance.Process.waitForFinished(15000));
    QCOMPARE(LoggedRuns(), 1);
  }

  void journalOfAKilledInstanceRecovered() {
    KillDuringARun();
    TInstance next;
    QVERIFY(next.Start({QStringLiteral("/DEFAULT")}));
    QVERIFY(WaitForRecovery(next.Process));
    CloseRecoveredNotice();
    QVERIFY(EndsWithTheSession(next.Process));
    QTRY_COMPARE_WITH_TIMEOUT(LoggedRuns(), 1, 30000);
  }

  // A logoff while a question of the program is open: the close waits for the question's
  // own loop to end, which may come only after the session's end has been answered; the
  // store may then have no time left. The run is then still in the journal and the next
  // start brings it back: either way nothing is lost.
  void sessionEndDuringAQuestionLosesNothing() {
    KillDuringARun();
    {
      TInstance next;
      QVERIFY(next.Start({QStringLiteral("/DEFAULT")}));
      QVERIFY(WaitForRecovery(next.Process));
      QVERIFY(FindWindowW(nullptr, L"Recovered"));
      QVERIFY(EndsWithTheSession(next.Process));
    }
    if (LoggedRuns() == 1)
      return; // stored after all
    TInstance third;
    QVERIFY(third.Start({QStringLiteral("/DEFAULT")}));
    QVERIFY(WaitForRecovery(third.Process));
    CloseRecoveredNotice();
    QVERIFY(EndsWithTheSession(third.Process));
    QTRY_COMPARE_WITH_TIMEOUT(LoggedRuns(), 1, 30000);
  }

private:
  // An instance with a run on, killed (TerminateProcess: nothing of its close path runs)
  // once its journal holds the run; a further instance meanwhile leaves that journal alone.
  void KillDuringARun() {
    TInstance killed;
    QVERIFY(killed.Start({QStringLiteral("/DEFAULT"), QStringLiteral("--start")}));
    QTRY_VERIFY_WITH_TIMEOUT(
        !QDir(JournalFolder()).entryList({QStringLiteral("pending-*.db")}, QDir::Files).isEmpty(),
        30000);
    QTest::qWait(1500);

    TInstance further;
    QVERIFY(further.Start({QStringLiteral("/DEFAULT")}));
    QTRY_VERIFY_WITH_TIMEOUT(MainWindowOf(further.Process), 30000);
    QTest::qWait(1500);
    QVERIFY(EndSession(MainWindowOf(further.Process)));
    QVERIFY(further.Process.waitForFinished(15000));
    const QString furtherErr = QString::fromLocal8Bit(further.Process.readAllStandardError());
    QVERIFY2(!furtherErr.contains(QStringLiteral("recovered")), qPrintable(furtherErr));
    QCOMPARE(LoggedRuns(), 0);

    killed.Process.kill();
    QVERIFY(killed.Process.waitForFinished(10000));
  }

  // A logoff of an instance: it says the session may end and its windows go. Under Wine
  // the process of an instance that took over a journal is at times still reported as
  // running long after that (its windows gone, its run stored): the window, not the
  // process handle, tells that the close has run; what is left is ended by the test.
  static bool EndsWithTheSession(QProcess &aProcess) {
    const HWND window = MainWindowOf(aProcess);
    if (!window || !EndSession(window))
      return false;
    QDeadlineTimer deadline(60000);
    while (IsWindow(window) && aProcess.state() != QProcess::NotRunning && !deadline.hasExpired())
      QTest::qWait(100);
    return !IsWindow(window) || aProcess.state() == QProcess::NotRunning;
  }

  static bool WaitForRecovery(QProcess &aProcess) {
    QString err;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
      err += QString::fromLocal8Bit(aProcess.readAllStandardError());
      if (err.contains(QStringLiteral("unsaved runs recovered: 1")) && MainWindowOf(aProcess))
        return true;
      QTest::qWait(100);
    }
    qWarning("%s", qPrintable(err));
    return false;
  }

  // The notice of the recovery, closed as its close button does.
  static void CloseRecoveredNotice() {
    QTRY_VERIFY_WITH_TIMEOUT(FindWindowW(nullptr, L"Recovered"), 10000);
    PostMessageW(FindWindowW(nullptr, L"Recovered"), WM_CLOSE, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!FindWindowW(nullptr, L"Recovered"), 10000);
  }
};

QTEST_GUILESS_MAIN(TestWinProgram)
#include "tst_win_program.moc"
