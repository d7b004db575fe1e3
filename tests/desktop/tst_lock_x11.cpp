// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of an X11 session as the real X server and a real locker tell it: xscreensaver
// locking the screen (xscreensaver-command -lock) and the server's own screen saver
// (xset s activate). A run on that server pauses while it lasts.
#include "MainForm.h"
#include "DesktopState.h"
#include "DesktopWatch.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "x11/X11LockWatch.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

bool Run(const QString &aProgram, const QStringList &aArgs) {
  QProcess p;
  p.start(aProgram, aArgs);
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// xscreensaver refuses to lock for root: as root it runs as nobody (Xvfb takes local
// clients of any user).
class TXScreenSaver {
public:
  TXScreenSaver() {
    QFile::setPermissions(fHome.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther);
    const auto [program, args] = Command(QStringLiteral("xscreensaver"), {QStringLiteral("-no-splash")});
    fDaemon.start(program, args);
  }
  ~TXScreenSaver() { Stop(); }
  // A locked xscreensaver does not leave by -exit (it asks for the password first), so it
  // is told to end by its process; it leaves its last state on the root window, which is
  // cleared as a fresh start of it would.
  void Stop() {
    if (fDaemon.state() == QProcess::NotRunning)
      return;
    Command(QStringLiteral("-exit"));
    if (!fDaemon.waitForFinished(2000)) {
      fDaemon.terminate(); // runuser hands the signal on
      if (!fDaemon.waitForFinished(5000))
        fDaemon.kill();
      fDaemon.waitForFinished(2000);
    }
    Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                  QStringLiteral("_SCREENSAVER_STATUS")});
  }
  bool Command(const QString &aWhat) {
    const auto [program, args] = Command(QStringLiteral("xscreensaver-command"), {aWhat});
    return Run(program, args);
  }

private:
  std::pair<QString, QStringList> Command(const QString &aProgram, const QStringList &aArgs) {
    QStringList env{QStringLiteral("HOME=") + fHome.path(),
                    QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY"), aProgram};
    if (::geteuid() == 0)
      return {QStringLiteral("runuser"),
              QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                          QStringLiteral("env")} +
                  env + aArgs};
    return {QStringLiteral("env"), env + aArgs};
  }

  QTemporaryDir fHome;
  QProcess fDaemon;
};

} // namespace

class TestLockX11 : public QObject {
  Q_OBJECT

private slots:
  void xscreensaverLock() {
    if (QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty())
      QSKIP("needs xscreensaver");
    TX11LockWatch watch;
    QVERIFY(watch.Ok());
    QVERIFY(!watch.Locked());
    QSignalSpy changed(&watch, &TX11LockWatch::LockedChanged);
    TXScreenSaver saver;
    QTRY_VERIFY_WITH_TIMEOUT(saver.Command(QStringLiteral("-time")), 10000); // it is up
    QVERIFY(!watch.Locked());
    QVERIFY(saver.Command(QStringLiteral("-lock")));
    QTRY_VERIFY_WITH_TIMEOUT(watch.Locked(), 10000);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toBool(), true);
    // Nobody can type a password here: the locker's end is the unlock.
    saver.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!watch.Locked(), 10000);
    QCOMPARE(changed.size(), 2);
  }

  void serverScreenSaverPausesARun() {
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek window(std::move(deps));
    window.show();
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    window.Session().ToggleRun();
    QVERIFY(!window.Watch().Locked());

    QVERIFY(Run(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("activate")}));
    QTRY_VERIFY_WITH_TIMEOUT(window.Watch().Locked(), 5000);
    QVERIFY(window.Watch().LockWatch()->Sources().contains(QStringLiteral("X server")));
    QVERIFY(Ctl<QPushButton>(window, "btnSetMPos")->toolTip().contains(kPausedLocked));
    window.Session().tmrSetPosTimer();
    QCOMPARE(window.Session().SumCurrent().MoveCount, 0);

    QVERIFY(Run(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("reset")}));
    QTRY_VERIFY_WITH_TIMEOUT(!window.Watch().Locked(), 5000);
    window.Session().tmrSetPosTimer();
    QCOMPARE(window.Session().SumCurrent().MoveCount, 1);
    QTRY_VERIFY(!window.Mover().ThreadRunning());
    window.Session().ToggleRun();
  }
};

FENWO_X_TEST_MAIN(TestLockX11)
#include "tst_lock_x11.moc"
