// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop that offers no way to move the pointer: the run still counts its time, Start
// says so once, and the session is kept from going idle while the run is active.
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "PrivateBus.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "dbus/IdleInhibitor.h"
#include "x11/X11Pointer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

class TestUnreachable : public QObject {
  Q_OBJECT

  TScreenSaverListener fSaver;

  int CallsNamed(const QString &aMethod) const {
    int n = 0;
    for (const TInhibitCall &call : fSaver.Calls)
      n += call.Method == aMethod;
    return n;
  }

private slots:
  void initTestCase() {
    // A listener for the screensaver on the program's own session bus.
    QDBusConnection desktop = QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("desktop"));
    QVERIFY(Publish(desktop, &fSaver, QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")));
  }

  void runCountsTimeSaysSoOnceAndHoldsTheInhibitor() {
    TScriptedPrompt prompt;
    TFakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Clock = &clock;
    deps.Pointer = std::make_unique<TNullPointer>();
    TMainFormTavlek window(std::move(deps));
    window.show();
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    Ctl<QSpinBox>(window, "seInterval")->setValue(1);

    prompt.MessageAnswers.enqueue(QMessageBox::Ok);
    window.Session().ToggleRun();
    QVERIFY(window.Session().RunActive());
    QCOMPARE(prompt.Calls.size(), 1);
    QCOMPARE(prompt.Calls[0].Icon, TMsgIcon::Warning);
    QVERIFY(prompt.Calls[0].Text.startsWith(
        QStringLiteral("Pointer moves cannot reach this desktop")));
    // It names what holds the desktop awake: the screensaver service on the bus.
    QVERIFY2(prompt.Calls[0].Text.endsWith(QStringLiteral(
                 "While it runs, org.freedesktop.ScreenSaver keeps the desktop from going idle.")),
             qPrintable(prompt.Calls[0].Text));
    QTRY_VERIFY(window.IdleInhibitor() && window.IdleInhibitor()->Held());
    QCOMPARE(CallsNamed(QStringLiteral("Inhibit")), 1);
    QCOMPARE(CallsNamed(QStringLiteral("UnInhibit")), 0);

    // The timer still ticks and the duration still grows.
    clock.Set(clock.Now().addSecs(5));
    QTRY_COMPARE_WITH_TIMEOUT(Ctl<QLineEdit>(window, "edtDuration")->text(), QStringLiteral("00:00:05"), 10000);

    window.Session().ToggleRun();
    QVERIFY(!window.Session().RunActive());
    QVERIFY(!window.IdleInhibitor()->Held());
    QTRY_COMPARE(CallsNamed(QStringLiteral("UnInhibit")), 1);
    QCOMPARE(window.Session().SumArr().size(), 1);
    QCOMPARE(window.Session().SumArr()[0].Duration, 5);
    // Its ticks launched no move and counted none.
    QCOMPARE(window.Session().SumArr()[0].MoveCount, 0);
    QVERIFY(!window.Mover().ThreadRunning());

    // The next start holds it again but says nothing more.
    window.Session().ToggleRun();
    QCOMPARE(prompt.Calls.size(), 1);
    QTRY_COMPARE(CallsNamed(QStringLiteral("Inhibit")), 2);
    window.Session().ToggleRun();
    QTRY_COMPARE(CallsNamed(QStringLiteral("UnInhibit")), 2);
  }

  void reachableDesktopHoldsNothing() {
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    struct TReaching : TNullPointer {
      bool Reaches() const override { return true; }
    };
    deps.Pointer = std::make_unique<TReaching>();
    TMainFormTavlek window(std::move(deps));
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    const int before = fSaver.Calls.size();
    window.Session().ToggleRun();
    QVERIFY(window.Session().RunActive());
    QVERIFY(prompt.Calls.isEmpty());
    QVERIFY(!window.IdleInhibitor());
    window.Session().ToggleRun();
    QTest::qWait(200);
    QCOMPARE(fSaver.Calls.size(), before);
  }
};

FENWO_PRIVATE_BUS_TEST_MAIN(TestUnreachable)
#include "tst_unreachable.moc"
