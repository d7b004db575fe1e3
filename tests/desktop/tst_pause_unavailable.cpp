// SPDX-License-Identifier: GPL-3.0-or-later
// Where the idle time cannot be read (here: a platform without any), the item is
// disabled, says why, and a run moves as without it.

#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QtTest>

class TstPauseUnavailable : public QObject {
  Q_OBJECT

private slots:
  void disabledWithAHint();
};

void TstPauseUnavailable::disabledWithAHint() {
  TScriptedPrompt prompt;
  TFakeClock clock;
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = &prompt;
  deps.Clock = &clock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  TMainFormTavlek w(std::move(deps));
  // As the user meets it: in the Options menu.
  QMenu *options = Ctl<QMenu>(w, "mniOpcje");
  options->popup(QPoint(0, 0));
  options->close();
  QVERIFY(!Ctl<QAction>(w, "mniPauseWhenActive")->isEnabled());
  QVERIFY(Ctl<QAction>(w, "mniPauseWhenActive")->toolTip().contains(QStringLiteral("\"offscreen\"")));
  QVERIFY(Ctl<QMenu>(w, "mniOpcje")->toolTipsVisible());

  // Checked anyway (a stored setting): the run moves as usual.
  Ctl<QAction>(w, "mniPauseWhenActive")->setChecked(true);
  Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
  w.Session().StartRun();
  clock.Advance(80000);
  w.Session().tmrSetPosTimer();
  QCOMPARE(w.Session().SumCurrent().MoveCount, 1);
  QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 20000);
  w.Session().StopRun();
}

FENWO_TEST_MAIN(TstPauseUnavailable)
#include "tst_pause_unavailable.moc"
