// SPDX-License-Identifier: GPL-3.0-or-later
// A pointer back end that only moves by steps (as on Wayland) does not know where the
// pointer ends: the click after a move then follows the window's own pointer events, and
// is made only with the real pointer on the bare canvas, once the window has seen it
// arrive at the move's end.

#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "Random.h"
#include "RecordingPointer.h"
#include "RelativeSteps.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "XPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// Moves by steps as the Wayland back ends do: what it sends reaches the desktop only
// when flushed, and the X server's pointer (which the window's events follow) gets there
// ArrivesAfterMs later; below zero, never.
class TLatePointer : public TRecordingPointer {
public:
  TLatePointer() { Absolute = false; }
  int ArrivesAfterMs = -1;
  void SetCursorPos(int aX, int aY) override {
    TRecordingPointer::SetCursorPos(aX, aY);
    fLast = QPoint(aX, aY);
  }
  bool Flush() override {
    if (ArrivesAfterMs >= 0 && !fLast.isNull()) {
      const QPoint to = fLast;
      QTimer::singleShot(ArrivesAfterMs, [to] { fenwo::test::XWarpPointerTo(to); });
    }
    return true;
  }

private:
  QPoint fLast;
};

// Moves the X server's real pointer by steps only, as a Wayland compositor takes them
// from the program: each position becomes the offset from the one before.
class TStepPointer : public TRecordingPointer {
public:
  TStepPointer() { Absolute = false; }
  void SetCursorPos(int aX, int aY) override {
    TRecordingPointer::SetCursorPos(aX, aY);
    int dx = 0, dy = 0;
    if (fSteps.Step(aX, aY, dx, dy))
      fenwo::test::XMovePointerBy(QPoint(dx, dy));
  }
  void SendCursorPos(int aX, int aY) override { SetCursorPos(aX, aY); }
  void SetStepOrigin(int aX, int aY) override { fSteps.SetOrigin(aX, aY); }
  bool Nudge() override {
    ++Nudges;
    fenwo::test::XMovePointerBy(QPoint(1, 0));
    fenwo::test::XMovePointerBy(QPoint(-1, 0));
    return true;
  }
  int Nudges = 0;

private:
  TRelativeSteps fSteps;
};

// The last place a window's own pointer events gave, in screen pixels.
class TSeenPointer final : public QObject {
public:
  QPoint At{-1, -1};

protected:
  bool eventFilter(QObject *, QEvent *aEvent) override {
    if (aEvent->type() == QEvent::MouseMove)
      At = static_cast<QMouseEvent *>(aEvent)->globalPosition().toPoint();
    else if (aEvent->type() == QEvent::Enter)
      At = static_cast<QEnterEvent *>(aEvent)->globalPosition().toPoint();
    return false;
  }
};

} // namespace

class TstRelativeClick : public QObject {
  Q_OBJECT

private slots:
  void clickFollowsTheWindowsOwnPointerEvents_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("arrivesAfterMs");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("bare canvas") << "canvas" << 0 << true;
    QTest::newRow("bare canvas, seen late") << "canvas" << 30 << true;
    // The window still shows the pointer on the canvas, where the move did not end.
    QTest::newRow("bare canvas, seen too late") << "canvas" << 600 << false;
    QTest::newRow("bare canvas, never seen at the end") << "canvas" << -1 << false;
    QTest::newRow("start button") << "button" << -1 << false;
    QTest::newRow("outside the window") << "outside" << -1 << false;
  }

  void clickFollowsTheWindowsOwnPointerEvents() {
    QFETCH(QString, place);
    QFETCH(int, arrivesAfterMs);
    QFETCH(bool, clicked);
    TScriptedPrompt prompt;
    auto pointer = std::make_unique<TLatePointer>();
    pointer->ArrivesAfterMs = arrivesAfterMs;
    TRecordingPointer *recorded = pointer.get();
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Pointer = std::move(pointer);
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(w, "cbMouseClick")->setCurrentIndex(1); // "Left Click"

    QPoint at;
    if (place == QLatin1String("canvas"))
      at = w.Image()->mapToGlobal(QPoint(20, w.Image()->height() - 20));
    else if (place == QLatin1String("button"))
      at = Ctl<QPushButton>(w, "btnSetMPos")->mapToGlobal(Ctl<QPushButton>(w, "btnSetMPos")->rect().center());
    else
      at = w.frameGeometry().bottomRight() + QPoint(60, 60);
    // In from outside, so that the window sees it come in where it was put, not where an
    // earlier row left it.
    QVERIFY(fenwo::test::XWarpPointerTo(w.frameGeometry().bottomRight() + QPoint(40, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(!w.underMouse(), 5000);
    TSeenPointer seen;
    w.windowHandle()->installEventFilter(&seen);
    QVERIFY(fenwo::test::XWarpPointerTo(at));
    QTRY_COMPARE_WITH_TIMEOUT(w.underMouse(), place != QLatin1String("outside"), 5000);
    if (place != QLatin1String("outside"))
      QTRY_COMPARE_WITH_TIMEOUT(seen.At, at, 5000);

    w.Session().StartRun();
    RandomSeed(4); // a move that ends on the bare canvas, checked below
    w.Session().tmrSetPosTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 10000);
    if (place == QLatin1String("canvas")) {
      const QPoint end = recorded->Positions().last();
      QCOMPARE(QApplication::widgetAt(end), static_cast<QWidget *>(w.Image()));
      QVERIFY((end - at).manhattanLength() > 10); // away from where the pointer stood
    }
    const QVector<std::uint32_t> expected =
        clicked ? QVector<std::uint32_t>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}
                : QVector<std::uint32_t>{};
    QCOMPARE(recorded->ButtonFlags(), expected);
    QCOMPARE(w.Session().SumCurrent().MoveCount, 1);
    w.Session().StopRun();
    prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
    QVERIFY(w.close());
    if (arrivesAfterMs > 0)
      QTest::qWait(arrivesAfterMs); // the late arrival lands here, not in the next row
  }

  // The walk starts where the window saw the pointer: with a back end that moves by
  // steps, the real pointer then ends each move over its end point on the canvas, and
  // the click follows. Outside the window (whose place a compositor would not tell) a
  // move is a step and its way back, and clicks nothing.
  void walkStartsWhereTheWindowSawThePointer_data() {
    QTest::addColumn<bool>("inside");
    QTest::newRow("pointer on the canvas") << true;
    QTest::newRow("pointer outside the window") << false;
  }
  void walkStartsWhereTheWindowSawThePointer() {
    QFETCH(bool, inside);
    TScriptedPrompt prompt;
    auto pointer = std::make_unique<TStepPointer>();
    TStepPointer *recorded = pointer.get();
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Pointer = std::move(pointer);
    TMainFormTavlek w(std::move(deps));
    w.move(120, 100);
    w.resize(1000, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(w, "cbMouseClick")->setCurrentIndex(1); // "Left Click"
    const QPoint outside = w.frameGeometry().bottomRight() + QPoint(40, 40);
    QVERIFY(fenwo::test::XWarpPointerTo(outside));
    QTRY_VERIFY_WITH_TIMEOUT(!w.underMouse(), 5000);
    const QPoint start = w.Image()->mapToGlobal(QPoint(300, w.Image()->height() - 40));
    if (inside) {
      QVERIFY(fenwo::test::XWarpPointerTo(start));
      QTRY_VERIFY_WITH_TIMEOUT(w.underMouse(), 5000);
    }

    RandomSeed(9);
    w.Session().StartRun();
    int bareEnds = 0;
    for (int i = 0; i < 3; ++i) {
      w.Session().tmrSetPosTimer();
      QCOMPARE(w.Mover().ThreadRunning(), inside); // outside: no walk at all
      QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 10000);
      const TPoint end = w.Mover().Pt();
      if (inside) {
        QCOMPARE(fenwo::test::XPointerPos(), w.Image()->mapToGlobal(QPoint(end.X, end.Y)));
        bareEnds += w.Image()->childAt(QPoint(end.X, end.Y)) ? 0 : 1;
      } else {
        QCOMPARE(fenwo::test::XPointerPos(), outside); // a step and back
      }
    }
    QCOMPARE(w.Session().SumCurrent().MoveCount, 3);
    QCOMPARE(recorded->ButtonFlags().size(), 2 * bareEnds);
    if (inside) {
      QVERIFY(bareEnds > 0);
      // The first step went from where the pointer stood.
      QCOMPARE(recorded->Positions().first(), start);
      QCOMPARE(recorded->Nudges, 0);
    } else {
      QVERIFY(!w.underMouse());
      QCOMPARE(recorded->Nudges, 3); // each move kept the session active
    }
    w.Session().StopRun();
    prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
    QVERIFY(w.close());
  }
};

FENWO_X_TEST_MAIN(TstRelativeClick)
#include "tst_relativeclick_x11.moc"
