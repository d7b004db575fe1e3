// SPDX-License-Identifier: GPL-3.0-or-later
// On the headless GNOME, KWin and sway rigs (scripts/rig-*.sh), with the back end chosen
// for the session: every click sent after a move arrives at the window, on the canvas,
// and none lands elsewhere (outside the window, or on one of its controls such as the
// Start button). The window runs as a native Wayland client or, on GNOME, through
// Xwayland (QT_QPA_PLATFORM).
#include "CanvasPresses.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "PointerBackEnd.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QCheckBox>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QSinglePointEvent>
#include <QtTest>

namespace {

// The session's back end, counting the presses it sends.
class TCountingPointer final : public IPointerBackEnd {
public:
  explicit TCountingPointer(std::unique_ptr<IPointerBackEnd> aInner) : fInner(std::move(aInner)) {}
  void SetCursorPos(int aX, int aY) override { fInner->SetCursorPos(aX, aY); }
  void SendCursorPos(int aX, int aY) override { fInner->SendCursorPos(aX, aY); }
  void Push() override { fInner->Push(); }
  void SetStepOrigin(int aX, int aY) override { fInner->SetStepOrigin(aX, aY); }
  bool Nudge() override { return fInner->Nudge(); }
  void BeginRun() override { fInner->BeginRun(); }
  void EndRun() override { fInner->EndRun(); }
  bool PlaceInLayout(int aX, int aY) override {
    ++Placements;
    return fInner->PlaceInLayout(aX, aY);
  }
  void mouse_event(std::uint32_t aFlags) override {
    if (aFlags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN))
      ++Presses;
    fInner->mouse_event(aFlags);
  }
  std::string Name() const override { return fInner->Name(); }
  bool Flush() override { return fInner->Flush(); }
  bool Reaches() const override { return fInner->Reaches(); }
  bool KnowsPosition() const override { return fInner->KnowsPosition(); }
  int Presses = 0;
  int Placements = 0;

private:
  std::unique_ptr<IPointerBackEnd> fInner;
};

// Button presses as the window receives them, and those of them the canvas gets.
class TPressWatch final : public QObject {
public:
  TPressWatch(QWindow *aWindow, QWidget *aCanvas) : fWindow(aWindow), fCanvas(aCanvas) {}
  int AtWindow = 0;
  int OnCanvas = 0;

protected:
  bool eventFilter(QObject *aObject, QEvent *aEvent) override {
    // The window is told of every press; the canvas gets the second of a double click
    // as the double click itself.
    if (aObject == fWindow && aEvent->type() == QEvent::MouseButtonPress)
      ++AtWindow;
    else if (aObject == fCanvas && TCanvasPresses::IsPress(aEvent))
      ++OnCanvas;
    return false;
  }

private:
  QWindow *fWindow;
  QWidget *fCanvas;
};

} // namespace

class TstRigClicks : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland"))
      QSKIP("needs a headless compositor rig (scripts/rig-gnome.sh, rig-kwin.sh, rig-sway.sh)");
  }

  // Absolute motion, where the compositor takes it from this program (sway's virtual
  // pointer, KWin's fake input), puts the pointer on the given point of the layout: a
  // full-screen window, which fills the layout, sees it arrive there. mutter takes
  // absolute motion only on a screen-cast stream, which the back end does not open.
  void placeInLayoutPutsThePointerThere() {
    std::unique_ptr<IPointerBackEnd> pointer = CreatePointerBackEnd();
    QWidget window;
    window.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().size(), window.screen()->geometry().size(), 5000);
    QTest::qWait(300);
    struct TSeen : QObject {
      QPoint At{-1, -1};
      bool eventFilter(QObject *, QEvent *aEvent) override {
        if (aEvent->type() == QEvent::MouseMove || aEvent->type() == QEvent::Enter)
          At = static_cast<QSinglePointEvent *>(aEvent)->position().toPoint();
        return false;
      }
    } seen;
    window.windowHandle()->installEventFilter(&seen);
    const bool gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("GNOME");
    for (const QPoint to : {QPoint(123, 456), QPoint(900, 70)}) {
      const bool placed = pointer->PlaceInLayout(to.x(), to.y());
      QCOMPARE(placed, !gnome);
      if (!placed)
        return;
      pointer->Flush();
      QTRY_COMPARE_WITH_TIMEOUT(seen.At, to, 3000);
    }
  }

  void everyClickSentReachesTheCanvas() {
    TScriptedPrompt prompt;
    auto pointer = std::make_unique<TCountingPointer>(CreatePointerBackEnd());
    TCountingPointer *sent = pointer.get();
    QVERIFY2(sent->Reaches(), sent->Name().c_str());
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Pointer = std::move(pointer);
    TMainFormTavlek w(std::move(deps));
    w.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry().size(), w.screen()->geometry().size(), 5000);
    QTest::qWait(300); // the compositor settles the full-screen window
    Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(w, "cbMouseClick")->setCurrentIndex(1); // "Left Click"
    TPressWatch watch(w.windowHandle(), w.Image());
    qApp->installEventFilter(&watch);

    // Wherever the pointer stands, the full-screen window's place is known: the run
    // brings the pointer in itself (by absolute motion where the compositor takes it,
    // else by a step to the screen's corner, which the window covers).
    constexpr int Moves = 12;
    w.Session().StartRun();
    for (int i = 0; i < Moves; ++i) {
      w.Session().tmrSetPosTimer();
      QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 20000);
      // A press sent reaches the window within a moment.
      QTRY_COMPARE_WITH_TIMEOUT(watch.AtWindow, sent->Presses, 2000);
      QCOMPARE(watch.OnCanvas, watch.AtWindow);
    }
    qInfo("%s: %d moves, %d clicks sent, %d on the canvas, %d absolute placements",
          sent->Name().c_str(), Moves, sent->Presses, watch.OnCanvas, sent->Placements);
    QCOMPARE(w.Session().SumCurrent().MoveCount, Moves);
    // The walk puts the pointer on the canvas: the moves did click.
    QVERIFY(sent->Presses > 0);
    qApp->removeEventFilter(&watch);
    w.Session().StopRun();
    prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
    QVERIFY(w.close());
  }
};

FENWO_TEST_MAIN(TstRigClicks)
#include "tst_rig_clicks.moc"
