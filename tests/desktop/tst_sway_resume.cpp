// SPDX-License-Identifier: GPL-3.0-or-later
// On a headless sway or KWin watched by swayidle (scripts/rig-sway.sh, rig-kwin.sh): the
// back end chosen for the session is the compositor's own virtual pointer, and swayidle
// sees the session resume from idle at each move and at a click.
#include "MainForm.h"
#include "Parts.h"
#include "PointerBackEnd.h"
#include "ScriptedPrompt.h"
#include "SwayIdleLog.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QFile>
#include <QSpinBox>

class TestSwayResume : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (qEnvironmentVariable("FENWO_SWAYIDLE_LOG").isEmpty())
      QSKIP("needs the headless sway rig (scripts/rig-sway.sh)");
  }

  void eachMoveAndClickResumes() {
    auto pointer = CreatePointerBackEnd();
    const QString expected = qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("KDE")
                                 ? QStringLiteral("KWin")
                                 : QStringLiteral("wlroots");
    QVERIFY2(QString::fromStdString(pointer->Name()).startsWith(expected), pointer->Name().c_str());
    pointer->SetCursorPos(300, 300); // where the walk starts: nothing to send yet
    for (int round = 0; round < 3; ++round) {
      QTRY_VERIFY_WITH_TIMEOUT(InIdle(), 10000);
      const int resumed = SwayIdleLines(QStringLiteral("resume"));
      if (round < 2)
        pointer->SetCursorPos(301 + round, 300 + round);
      else
        pointer->mouse_event(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP);
      QTRY_VERIFY_WITH_TIMEOUT(SwayIdleLines(QStringLiteral("resume")) > resumed, 10000);
    }
  }

  // A run whose moves come two seconds apart: the session resumes at each of them.
  void runResumesTheSession() {
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    TMainFormTavlek window(std::move(deps));
    window.show();
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    Ctl<QSpinBox>(window, "seInterval")->setValue(2);
    QTRY_VERIFY_WITH_TIMEOUT(InIdle(), 10000);
    const int resumed = SwayIdleLines(QStringLiteral("resume"));
    window.Session().ToggleRun();
    QVERIFY(prompt.Calls.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(SwayIdleLines(QStringLiteral("resume")) >= resumed + 3, 20000);
    window.Session().ToggleRun();
  }
};

FENWO_TEST_MAIN(TestSwayResume)
#include "tst_sway_resume.moc"
