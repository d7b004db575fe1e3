// SPDX-License-Identifier: GPL-3.0-or-later
// On the headless GNOME, KWin and sway rigs (scripts/rig-*.sh), with the back end chosen
// for the session: every click sent after a move arrives at the window, on the canvas,
// and none lands elsewhere (outside the window, or on one of its controls such as the
// Start button). The window runs as a native Wayland client or, on GNOME, through
// Xwayland (QT_QPA_PLATFORM).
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
#include <QtTest>

namespace {

// The session's back end, counting the presses it sends.
class TCountingPointer final : public IPointerBackEnd {
public:
  explicit TCountingPointer(std::unique_ptr<IPointerBackEnd> aInner) : fInner(std::move(aInner)) {}
  void SetCursorPos(int aX, int aY) override { fInner->SetCursorPos(aX, aY); }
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
    if (aEvent->type() == QEvent::MouseButtonPress) {
      if (aObject == fWindow)
        ++AtWindow;
      else if (aObject == fCanvas)
        ++OnCanvas;
    }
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

    // Steps only: a step far up and left stops the pointer at the screen's corner, which
    // the full-screen window shares; from there on the steps the walk sends follow its
    // points in the window.
    const QPoint corner = w.frameGeometry().topLeft();
    sent->SetCursorPos(corner.x() + 6000, corner.y() + 6000);
    sent->SetCursorPos(corner.x(), corner.y());
    sent->Flush();

    constexpr int Moves = 12;
    w.Session().StartRun();
    for (int i = 0; i < Moves; ++i) {
      w.Session().tmrSetPosTimer();
      QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 20000);
      // A press sent reaches the window within a moment.
      QTRY_COMPARE_WITH_TIMEOUT(watch.AtWindow, sent->Presses, 2000);
      QCOMPARE(watch.OnCanvas, watch.AtWindow);
    }
    qInfo("%s: %d moves, %d clicks sent, %d on the canvas", sent->Name().c_str(), Moves,
          sent->Presses, watch.OnCanvas);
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
