// SPDX-License-Identifier: GPL-3.0-or-later
// A run on a headless sway or KWin watched by swayidle (scripts/rig-sway.sh, rig-kwin.sh)
// with no pointer back end, on a session bus that offers no idle inhibitor (sway has
// none): the window, when it is a Wayland client of its own, keeps the desktop awake
// through the compositor's idle inhibitor and says so; a window that is not one says that
// nothing does, and the desktop indeed goes idle.
#include "MainForm.h"
#include "Parts.h"
#include "PrivateBus.h"
#include "ScriptedPrompt.h"
#include "SwayIdleLog.h"
#include "TestEnv.h"
#include "dbus/IdleInhibitor.h"
#include "x11/X11Pointer.h"

#include <QCheckBox>
#include <QFile>
#include <QSpinBox>

namespace {

const QString kUnreachable = QStringLiteral("Pointer moves cannot reach this desktop");

} // namespace

class TestSwayIdleHold : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  std::unique_ptr<TMainFormTavlek> fWindow;
  // The test's own pointer, standing in for the user: input that ends idleness.
  std::unique_ptr<IPointerBackEnd> fUser;
  int fStep = 0;

  // The user moves the pointer: the session is (or already was) out of idleness.
  void UserMoves() {
    ++fStep;
    fUser->SetCursorPos(300 + fStep, 300);
    QTRY_VERIFY_WITH_TIMEOUT(!InIdle(), 10000);
  }

  // Starts a run the desktop's pointer cannot follow, just after the user's last input.
  // (sway keeps a session that is idle already idle while an inhibitor is in place.)
  void StartRun() {
    fWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
    QTRY_VERIFY_WITH_TIMEOUT(InIdle(), 10000);
    UserMoves();
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    fWindow->Session().ToggleRun();
    QVERIFY(fWindow->Session().RunActive());
    QCOMPARE(fPrompt.Calls.size(), 1);
    QVERIFY2(fPrompt.Calls[0].Text.startsWith(kUnreachable), qPrintable(fPrompt.Calls[0].Text));
  }

private slots:
  void initTestCase() {
    if (qEnvironmentVariable("FENWO_SWAYIDLE_LOG").isEmpty())
      QSKIP("needs the headless sway rig (scripts/rig-sway.sh)");
    fUser = CreatePointerBackEnd(); // the compositor's own virtual pointer
    QVERIFY2(fUser->Reaches(), fUser->Name().c_str());
    fUser->SetCursorPos(300, 300); // where the user's moves start from
  }

  void init() {
    fPrompt.Calls.clear();
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Pointer = std::make_unique<TNullPointer>();
    fWindow = std::make_unique<TMainFormTavlek>(std::move(deps));
    Ctl<QCheckBox>(*fWindow, "chkStopTime")->setChecked(false);
    Ctl<QSpinBox>(*fWindow, "seInterval")->setValue(1);
  }

  void cleanup() {
    if (fWindow->Session().RunActive())
      fWindow->Session().ToggleRun();
    fWindow.reset();
  }

  void waylandWindowHoldsTheDesktopAwake() {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
      QSKIP("the window is a Wayland client only on Qt's wayland platform");
    StartRun();
    QVERIFY2(fPrompt.Calls[0].Text.endsWith(
                 QStringLiteral("While it runs, the compositor's idle inhibitor on this window "
                                "keeps the desktop from going idle as long as the window is "
                                "visible.")),
             qPrintable(fPrompt.Calls[0].Text));
    QVERIFY(fWindow->IdleInhibitor()->WaylandHeld());

    // Awake after the user's last input for well over swayidle's one second.
    const int idles = SwayIdleLines(QStringLiteral("idle"));
    QTest::qWait(4000);
    QCOMPARE(SwayIdleLines(QStringLiteral("idle")), idles);

    // Stopping the run lets the desktop go idle again.
    fWindow->Session().ToggleRun();
    QVERIFY(!fWindow->IdleInhibitor()->WaylandHeld());
    QTRY_VERIFY_WITH_TIMEOUT(InIdle(), 10000);
  }

  void withoutAWaylandWindowNothingHoldsIt() {
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
      QSKIP("the window is a Wayland client of its own here");
    StartRun();
    QVERIFY2(fPrompt.Calls[0].Text.endsWith(
                 QStringLiteral("Nothing keeps the desktop from going idle while it runs: it "
                                "offers this program no idle inhibitor.")),
             qPrintable(fPrompt.Calls[0].Text));
    // And it is so: the desktop goes idle during the run.
    QTRY_VERIFY_WITH_TIMEOUT(InIdle(), 10000);
    QVERIFY(fWindow->Session().RunActive());
  }
};

FENWO_PRIVATE_BUS_TEST_MAIN(TestSwayIdleHold)
#include "tst_sway_idlehold.moc"
