// SPDX-License-Identifier: GPL-3.0-or-later
// A run and the desktop's state, on private buses: a locked screen (the screen saver's
// ActiveChanged on the session bus, logind's LockedHint on the system bus) pauses it
// unless "Keep Moving While Locked" is checked; with "Only on AC Power" battery power
// (UPower's OnBattery) pauses it and lets go of the idle inhibitor. The live status and
// the tray's tooltip say why; only the owner of a service's name is listened to.
#include "DesktopState.h"
#include "DesktopStandIns.h"
#include "DesktopWatch.h"
#include "MainForm.h"
#include "Parts.h"
#include "PrivateBus.h"
#include "RecordingPointer.h"
#include "RunPlan.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

// The screen saver of the session bus: its active state, and the inhibitor's calls.
class TSaverStandIn : public TScreenSaverListener {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
  bool Active = false;

public slots:
  bool GetActive() { return Active; }
};

class TestDesktopWatch : public QObject {
  Q_OBJECT

  TSaverStandIn fSaver;
  TLogindManager fManager;
  TLogindSession fLogindSession;
  TUPower fUPower;
  QDBusConnection fDesktop{QString()};
  QDBusConnection fStranger{QString()};
  QDBusConnection fSystem{QString()};

  std::unique_ptr<TMainFormTavlek> MakeWindow(TScriptedPrompt &aPrompt) {
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &aPrompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    auto window = std::make_unique<TMainFormTavlek>(std::move(deps));
    window->show();
    Ctl<QCheckBox>(*window, "chkStopTime")->setChecked(false);
    return window;
  }

  // One tick, and the move it launched (if any) brought to its end.
  static int Tick(TMainFormTavlek &aWindow) {
    aWindow.Session().tmrSetPosTimer();
    QDeadlineTimer deadline(10000);
    while (aWindow.Mover().ThreadRunning() && !deadline.hasExpired())
      QTest::qWait(5);
    return aWindow.Mover().ThreadRunning() ? -1 : aWindow.Session().SumCurrent().MoveCount;
  }

  void SendActive(QDBusConnection &aFrom, bool aActive) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                                     QStringLiteral("ActiveChanged"));
    signal << aActive;
    QVERIFY(aFrom.send(signal));
  }

  static QString Hint(TMainFormTavlek &aWindow) {
    return Ctl<QPushButton>(aWindow, "btnSetMPos")->toolTip();
  }

  QStringList SaverMethods() const {
    QStringList names;
    for (const TInhibitCall &call : fSaver.Calls)
      names << call.Method;
    return names;
  }

private slots:
  void initTestCase() {
    const QString session = QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    const QString system = QString::fromLocal8Bit(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"));
    fDesktop = QDBusConnection::connectToBus(session, QStringLiteral("desktop"));
    fStranger = QDBusConnection::connectToBus(session, QStringLiteral("stranger"));
    fSystem = QDBusConnection::connectToBus(system, QStringLiteral("system services"));
    QVERIFY(Publish(fDesktop, &fSaver, QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")));
    QVERIFY(fStranger.isConnected());
    QVERIFY(PublishObject(fSystem, &fManager, QStringLiteral("/org/freedesktop/login1")));
    QVERIFY(PublishObject(fSystem, &fLogindSession, kStandInSessionPath));
    QVERIFY(fSystem.registerService(QStringLiteral("org.freedesktop.login1")));
    QVERIFY(PublishObject(fSystem, &fUPower, QStringLiteral("/org/freedesktop/UPower")));
    QVERIFY(fSystem.registerService(QStringLiteral("org.freedesktop.UPower")));
  }

  void init() {
    fSaver.Active = false;
    fSaver.Calls.clear();
    fLogindSession.Locked = false;
    fUPower.Battery = false;
  }

  void screenSaverPausesTheRun() {
    TScriptedPrompt prompt;
    auto window = MakeWindow(prompt);
    QVERIFY(!Ctl<QAction>(*window, "mniKeepMovingLocked")->isChecked()); // off by default
    window->Session().ToggleRun();
    QVERIFY(window->Watch().LockWatch()); // watched from the first run on
    QTRY_COMPARE(fManager.Asked, 1);      // logind was asked for this session
    QCOMPARE(Tick(*window), 1);

    // The same signal from a program that does not own the screen saver's name: nothing.
    SendActive(fStranger, true);
    QTest::qWait(300);
    QVERIFY(!window->Watch().Locked());
    QCOMPARE(Tick(*window), 2);

    SendActive(fDesktop, true);
    QTRY_VERIFY(window->Watch().Locked());
    QCOMPARE(window->Watch().LockWatch()->Sources(), QStringLiteral("ScreenSaver"));
    QVERIFY2(Hint(*window).contains(kPausedLocked), qPrintable(Hint(*window)));
    QVERIFY(window->Tray().TrayToolTip().contains(QStringLiteral("\n") + kPausedLocked));
    QCOMPARE(Tick(*window), 2);
    QCOMPARE(Tick(*window), 2);
    QVERIFY(window->Session().RunActive()); // its time goes on

    SendActive(fDesktop, false);
    QTRY_VERIFY(!window->Watch().Locked());
    QVERIFY(!Hint(*window).contains(kPausedLocked));
    QCOMPARE(Tick(*window), 3);
    window->Session().ToggleRun();
    QVERIFY(prompt.Calls.isEmpty());
  }

  void logindLockedHint() {
    // Locked before the run starts: the first reading tells.
    fLogindSession.Locked = true;
    TScriptedPrompt prompt;
    auto window = MakeWindow(prompt);
    window->Session().ToggleRun();
    QTRY_VERIFY(window->Watch().Locked());
    QCOMPARE(window->Watch().LockWatch()->Sources(), QStringLiteral("logind"));
    QCOMPARE(Tick(*window), 0);

    fLogindSession.Locked = false;
    QVERIFY(SendPropertyChanged(fSystem, kStandInSessionPath,
                                QStringLiteral("org.freedesktop.login1.Session"),
                                QStringLiteral("LockedHint"), false));
    QTRY_VERIFY(!window->Watch().Locked());
    QCOMPARE(Tick(*window), 1);
    fLogindSession.Locked = true;
    QVERIFY(SendPropertyChanged(fSystem, kStandInSessionPath,
                                QStringLiteral("org.freedesktop.login1.Session"),
                                QStringLiteral("LockedHint"), true));
    QTRY_VERIFY(window->Watch().Locked());
    QCOMPARE(Tick(*window), 1);
  }

  void keepMovingWhileLocked() {
    fSaver.Active = true; // locked from the start
    TScriptedPrompt prompt;
    auto window = MakeWindow(prompt);
    Ctl<QAction>(*window, "mniKeepMovingLocked")->trigger();
    window->Session().ToggleRun();
    QTRY_VERIFY(window->Watch().Locked());
    QCOMPARE(Tick(*window), 1);
    QCOMPARE(Tick(*window), 2);
    QVERIFY(!Hint(*window).contains(kPausedLocked));
    // Unchecked during the run: paused at once.
    Ctl<QAction>(*window, "mniKeepMovingLocked")->trigger();
    QVERIFY(Hint(*window).contains(kPausedLocked));
    QCOMPARE(Tick(*window), 2);
  }

  void batteryPausesAndReleasesTheInhibitor() {
    fUPower.Battery = true;
    TScriptedPrompt prompt;
    auto window = MakeWindow(prompt);
    QAction *onlyAC = Ctl<QAction>(*window, "mniOnlyOnAC");
    QVERIFY(!onlyAC->isChecked()); // off by default
    Ctl<QAction>(*window, "mniKeepAwake")->trigger();
    // Off: battery power changes nothing.
    window->Session().ToggleRun();
    QTRY_COMPARE(SaverMethods(), QStringList{"Inhibit"});
    QCOMPARE(Tick(*window), 1);

    onlyAC->trigger(); // on battery already: paused, the inhibitor let go
    QTRY_VERIFY(window->Watch().BatteryHold());
    QTRY_COMPARE(SaverMethods(), (QStringList{"Inhibit", "UnInhibit"}));
    QVERIFY2(Hint(*window).contains(kPausedOnBattery), qPrintable(Hint(*window)));
    QVERIFY(window->Tray().TrayToolTip().contains(kPausedOnBattery));
    QCOMPARE(Tick(*window), 1);

    fUPower.Battery = false; // the power comes back
    QVERIFY(SendPropertyChanged(fSystem, QStringLiteral("/org/freedesktop/UPower"),
                                QStringLiteral("org.freedesktop.UPower"),
                                QStringLiteral("OnBattery"), false));
    QTRY_VERIFY(!window->Watch().BatteryHold());
    QTRY_COMPARE(SaverMethods(), (QStringList{"Inhibit", "UnInhibit", "Inhibit"}));
    QCOMPARE(Tick(*window), 2);
    window->Session().ToggleRun();
    QTRY_COMPARE(SaverMethods().size(), 4);
  }

  // The item is saved by "Save Settings" like the others, and read at the next start.
  void optionsAreSaved() {
    TScriptedPrompt prompt;
    {
      auto window = MakeWindow(prompt);
      Ctl<QAction>(*window, "mniKeepMovingLocked")->trigger();
      Ctl<QAction>(*window, "mniOnlyOnAC")->trigger();
      Ctl<QAction>(*window, "mniActivityNudge")->trigger();
      Ctl<QAction>(*window, "mniPathCurved")->trigger();
      Ctl<QAction>(*window, "mniPressKey")->trigger();
      Ctl<QAction>(*window, "mniKeyShift")->trigger();
      window->mniSaveSettingsClick();
    }
    TMainFormDeps deps;
    deps.Prompt = &prompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek again(std::move(deps));
    for (const char *name : {"mniKeepMovingLocked", "mniOnlyOnAC", "mniActivityNudge",
                             "mniPathCurved", "mniPressKey", "mniKeyShift"})
      QVERIFY2(Ctl<QAction>(again, name)->isChecked(), name);
    QVERIFY(prompt.Calls.isEmpty());
  }

  // Last: takes UPower off the bus.
  void withoutUPowerTheItemSaysWhy() {
    QVERIFY(fSystem.unregisterService(QStringLiteral("org.freedesktop.UPower")));
    TScriptedPrompt prompt;
    auto window = MakeWindow(prompt);
    QAction *onlyAC = Ctl<QAction>(*window, "mniOnlyOnAC");
    emit Ctl<QMenu>(*window, "mniOpcje")->aboutToShow();
    QTRY_VERIFY(!onlyAC->isEnabled());
    QVERIFY2(onlyAC->toolTip().contains(QStringLiteral("UPower does not answer")),
             qPrintable(onlyAC->toolTip()));
  }
};

FENWO_TWO_BUS_TEST_MAIN(TestDesktopWatch)
#include "tst_desktopwatch.moc"
