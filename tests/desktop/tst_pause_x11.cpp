// SPDX-License-Identifier: GPL-3.0-or-later
// "Pause While I'm Active" on a real X server: the test's own XTest motion stands in for
// the user, the server's screen-saver idle time is the real one.

#include "DrawLineThread.h"
#include "MainForm.h"
#include "Parts.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "x11/X11IdleReader.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// The user, moving the pointer on a connection of their own.
class TUser {
public:
  TUser() : fDisplay(XOpenDisplay(nullptr)) {}
  ~TUser() {
    if (fDisplay)
      XCloseDisplay(fDisplay);
  }
  bool Ok() const { return fDisplay != nullptr; }
  void Move() {
    fStep = (fStep + 1) % 8;
    XTestFakeMotionEvent(fDisplay, -1, 900 + fStep * 7, 700 + fStep * 5, CurrentTime);
    XSync(fDisplay, False);
  }

private:
  Display *fDisplay;
  int fStep = 0;
};

std::unique_ptr<TMainFormTavlek> MakeWindow(TScriptedPrompt &aPrompt) {
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = &aPrompt;
  auto window = std::make_unique<TMainFormTavlek>(std::move(deps));
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get()))
    return nullptr;
  Ctl<QCheckBox>(*window, "chkStopTime")->setChecked(false);
  // The test makes the ticks; the timer itself never fires while it runs.
  Ctl<QSpinBox>(*window, "seInterval")->setValue(300);
  return window;
}

} // namespace

class TstPauseX11 : public QObject {
  Q_OBJECT

private slots:
  void cleanup();
  void itemIsOffAndUsable();
  void ticksPauseOnlyForTheUsersInput();
  void outsideMotion_data();
  void outsideMotion();

private:
  TX11IdleReader fIdle;
};

void TstPauseX11::cleanup() {
  QTRY_COMPARE_WITH_TIMEOUT(TDrawPointsLineThread::LiveCount(), 0, 20000);
}

void TstPauseX11::itemIsOffAndUsable() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  QCOMPARE(Ctl<QAction>(*w, "mniPauseWhenActive")->text(), QStringLiteral("&Pause While I'm Active"));
  QVERIFY(Ctl<QAction>(*w, "mniPauseWhenActive")->isCheckable());
  QVERIFY(!Ctl<QAction>(*w, "mniPauseWhenActive")->isChecked());
  QVERIFY(Ctl<QAction>(*w, "mniPauseWhenActive")->isEnabled());
  QVERIFY(Ctl<QMenu>(*w, "mniOpcje")->actions().contains(Ctl<QAction>(*w, "mniPauseWhenActive")));
}

void TstPauseX11::ticksPauseOnlyForTheUsersInput() {
  QVERIFY(fIdle.Ok());
  TUser user;
  QVERIFY(user.Ok());
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  Ctl<QAction>(*w, "mniPauseWhenActive")->setChecked(true);
  w->Session().StartRun();

  // The user moves during the interval: the tick launches nothing.
  QTest::qWait(400);
  user.Move();
  w->Session().tmrSetPosTimer();
  QVERIFY(!w->Mover().ThreadRunning());
  QCOMPARE(w->Session().SumCurrent().MoveCount, 0);
  QVERIFY(w->Session().RunActive());

  // Nobody moved since that tick: the next one moves.
  QTest::qWait(400);
  w->Session().tmrSetPosTimer();
  QVERIFY(w->Mover().ThreadRunning());
  QCOMPARE(w->Session().SumCurrent().MoveCount, 1);
  QTRY_VERIFY_WITH_TIMEOUT(!w->Mover().ThreadRunning(), 20000);

  // The window's own move reset the idle time too; that is not the user.
  const std::optional<qint64> idleAfterMove = fIdle.IdleMs();
  QVERIFY(idleAfterMove && *idleAfterMove < 3000);
  w->Session().tmrSetPosTimer();
  QVERIFY(w->Mover().ThreadRunning());
  QCOMPARE(w->Session().SumCurrent().MoveCount, 2);
  QTRY_VERIFY_WITH_TIMEOUT(!w->Mover().ThreadRunning(), 20000);

  // The user takes the pointer after the window's move: paused again.
  QTest::qWait(400);
  user.Move();
  w->Session().tmrSetPosTimer();
  QVERIFY(!w->Mover().ThreadRunning());
  QCOMPARE(w->Session().SumCurrent().MoveCount, 2);

  w->Session().StopRun();
  QCOMPARE(w->Session().SumArr().size(), 1);
  QCOMPARE(w->Session().SumArr().last().MoveCount, 2);
}

void TstPauseX11::outsideMotion_data() {
  QTest::addColumn<bool>("pause");
  QTest::addColumn<bool>("timeCountOnly");
  QTest::addColumn<int>("moves");
  QTest::newRow("pause on") << true << false << 0;
  QTest::newRow("pause off") << false << false << 1;
  QTest::newRow("pause on, time count only") << true << true << 0;
}

void TstPauseX11::outsideMotion() {
  QFETCH(bool, pause);
  QFETCH(bool, timeCountOnly);
  QFETCH(int, moves);
  TUser user;
  QVERIFY(user.Ok());
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  Ctl<QAction>(*w, "mniPauseWhenActive")->setChecked(pause);
  Ctl<QCheckBox>(*w, "chkOnlyTimeCount")->setChecked(timeCountOnly);
  w->Session().StartRun();
  QTest::qWait(1100); // the duration text shows a whole second
  user.Move();
  w->Session().tmrSetPosTimer();
  QCOMPARE(w->Session().SumCurrent().MoveCount, moves);
  QCOMPARE(w->Mover().ThreadRunning(), moves > 0);
  // The tick still counted the time.
  QVERIFY(Ctl<QLineEdit>(*w, "edtDuration")->text() != QStringLiteral("00:00:00"));
  QTRY_VERIFY_WITH_TIMEOUT(!w->Mover().ThreadRunning(), 20000);
  w->Session().StopRun();
}

FENWO_X_TEST_MAIN(TstPauseX11)
#include "tst_pause_x11.moc"
