// SPDX-License-Identifier: GPL-3.0-or-later
// "Keep Screen Awake" on a desktop that moves reach: during a run the idle inhibitor is
// held as well (here the screensaver service of a private session bus), released when the
// run stops, when the item is unchecked, and when the window goes.
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "PrivateBus.h"
#include "RecordingPointer.h"
#include "RunPlan.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "dbus/IdleInhibitor.h"

class TestKeepAwake : public QObject {
  Q_OBJECT

  TScreenSaverListener fSaver;

  QStringList Methods() const {
    QStringList names;
    for (const TInhibitCall &call : fSaver.Calls)
      names << call.Method;
    return names;
  }

private slots:
  void initTestCase() {
    QDBusConnection desktop = QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("desktop"));
    QVERIFY(Publish(desktop, &fSaver, QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")));
  }

  void heldOnlyWhileARunIsOn() {
    TScriptedPrompt prompt;
    TFakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Clock = &clock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    auto window = std::make_unique<TMainFormTavlek>(std::move(deps));
    window->show();
    Ctl<QCheckBox>(*window, "chkStopTime")->setChecked(false);
    QAction *keepAwake = Ctl<QAction>(*window, "mniKeepAwake");
    QVERIFY(!keepAwake->isChecked()); // off by default

    // Off: a run whose moves reach the desktop holds nothing.
    window->Session().ToggleRun();
    QTest::qWait(200);
    QVERIFY(fSaver.Calls.isEmpty());
    window->Session().ToggleRun();

    keepAwake->trigger();
    window->Session().ToggleRun();
    QTRY_VERIFY(window->IdleInhibitor() && window->IdleInhibitor()->Held());
    QCOMPARE(Methods(), QStringList{"Inhibit"});
    QCOMPARE(fSaver.Calls[0].Args[1].toString(), QStringLiteral("A Fenwo Paint run is active"));
    QVERIFY(prompt.Calls.isEmpty()); // nothing to tell: the moves reach the desktop
    // The window says what holds the desktop awake.
    auto *start = Ctl<QPushButton>(*window, "btnSetMPos");
    QTRY_VERIFY2(start->toolTip().contains(QStringLiteral("Kept awake by org.freedesktop.ScreenSaver")),
                 qPrintable(start->toolTip()));

    window->Session().ToggleRun(); // stopped: released
    QTRY_COMPARE(Methods(), (QStringList{"Inhibit", "UnInhibit"}));
    QVERIFY(!start->toolTip().contains(QStringLiteral("awake")));

    window->Session().ToggleRun();
    QTRY_COMPARE(Methods().size(), 3);
    keepAwake->trigger(); // unchecked during the run: released at once
    QTRY_COMPARE(Methods(), (QStringList{"Inhibit", "UnInhibit", "Inhibit", "UnInhibit"}));
    keepAwake->trigger(); // checked again during the run: held again
    QTRY_COMPARE(Methods().size(), 5);

    window.reset(); // the window goes with the run on: released
    QTRY_COMPARE(Methods().size(), 6);
    QCOMPARE(Methods().last(), QStringLiteral("UnInhibit"));
  }

  // A desktop that offers no idle inhibitor (no service on the bus, and a window that is
  // not a Wayland client of its own): the window says that nothing holds it awake.
  void nothingHoldsItAndTheWindowSaysSo() {
    QDBusConnection desktop = QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("desktop"));
    QVERIFY(desktop.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver")));
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    TMainFormTavlek window(std::move(deps));
    window.show();
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    Ctl<QAction>(window, "mniKeepAwake")->trigger();
    window.Session().ToggleRun();
    auto *start = Ctl<QPushButton>(window, "btnSetMPos");
    QTRY_VERIFY2(start->toolTip().contains(QStringLiteral(
                     "Nothing keeps the desktop awake: it offers this program no idle inhibitor")),
                 qPrintable(start->toolTip()));
    QVERIFY(!window.IdleInhibitor()->Held());
    window.Session().ToggleRun();
  }
};

FENWO_PRIVATE_BUS_TEST_MAIN(TestKeepAwake)
#include "tst_keepawake.moc"
