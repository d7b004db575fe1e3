// SPDX-License-Identifier: GPL-3.0-or-later
// The worker launched by the main window on a real X server: what it draws on the
// canvas, where it leaves the pointer, its click, and closing or destroying the window
// while a move is under way.

#include "Canvas.h"
#include "DrawLineThread.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "Random.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "XPointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include <cmath>

namespace {

using fenwo::test::XPointerPos;

std::unique_ptr<TMainFormTavlek> MakeWindow(TScriptedPrompt &aPrompt) {
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = &aPrompt;
  auto window = std::make_unique<TMainFormTavlek>(std::move(deps));
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get()))
    return nullptr;
  // Ticks are driven by the test, and no stop time ends the run under it.
  Ctl<QCheckBox>(*window, "chkStopTime")->setChecked(false);
  return window;
}

// The colour object holds one colour and size while the worker steps it.
void HoldColour(TChangeColor &aColor, int aRed, int aGreen, int aBlue) {
  aColor.RedChange = aColor.GreenChange = aColor.BlueChange = aColor.SizeChange = false;
  aColor.SetRed(static_cast<std::int16_t>(aRed));
  aColor.SetGreen(static_cast<std::int16_t>(aGreen));
  aColor.SetBlue(static_cast<std::int16_t>(aBlue));
  aColor.SetCurrenColor();
}

int Longer(TPoint a, TPoint b) { return std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y)); }

// A seed whose first move from the window's current start point is at least aMinLength
// long, so that a move with "Move Delay" lasts a good while.
void SeedForLongMove(TMainFormTavlek &w, int aMinLength) {
  for (std::uint64_t seed = 1; seed < 1000; ++seed) {
    RandomSeed(seed);
    const TPoint end{RandomRange(5, w.Image()->width() - 10),
                     RandomRange(16, w.Image()->height() - 10)};
    if (Longer(w.Mover().Pt(), end) >= aMinLength) {
      RandomSeed(seed);
      return;
    }
  }
}

} // namespace

class TstMainFormWorker : public QObject {
  Q_OBJECT

private slots:
  void cleanup();
  void drawsTheLineInTheHeldColour();
  void rightClickAfterMoveOpensNoMenu();
  void closingWhileMovingStopsTheWorker();
  void destroyingWhileMovingStopsTheWorker();
  void closingAfterATickStoppedTheWorker();
  void closingWhileTheRunIsActive();
  void drawnShapesReachTheScreen();
};

void TstMainFormWorker::cleanup() { QCOMPARE(TDrawPointsLineThread::LiveCount(), 0); }

void TstMainFormWorker::drawsTheLineInTheHeldColour() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  if (!w->Graph().GraphDemo())
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
  QVERIFY(w->Graph().GraphDemo());
  Ctl<QComboBox>(*w, "cbShape")->setCurrentIndex(0); // "Fill Circle": with r 0, the pen at each point
  RowView(*w, "Size").chkChange->setChecked(false); // no wave pen: r stays 0
  HoldColour(*w->Graph().ChangeColor(), 0xC0, 0x20, 0x40);
  w->Canvas()->SetPenWidth(1);

  w->Session().StartRun();
  const TPoint start = w->Mover().Pt();
  // The first start point is given in screen terms; keep the move on the canvas.
  if (start.X >= w->Image()->width() || start.Y >= w->Image()->height())
    QSKIP("the first start point lies off the canvas on this screen");
  w->Session().tmrSetPosTimer();
  const TPoint end = w->Mover().Pt();
  QVERIFY(w->Mover().ThreadRunning());
  QTRY_VERIFY_WITH_TIMEOUT(!w->Mover().ThreadRunning(), 20000);
  w->Session().StopRun();

  const QImage &picture = w->Image()->Picture();
  const QRgb held = qRgb(0xC0, 0x20, 0x40);
  QCOMPARE(picture.pixel(start.X, start.Y), held);
  QCOMPARE(picture.pixel(end.X, end.Y), held);
  // Every step of the longer side has its point in the held colour, between the ends.
  const bool xMajor = std::abs(end.X - start.X) >= std::abs(end.Y - start.Y);
  const int from = xMajor ? std::min(start.X, end.X) : std::min(start.Y, end.Y);
  const int to = xMajor ? std::max(start.X, end.X) : std::max(start.Y, end.Y);
  const QRect box(QPoint(std::min(start.X, end.X), std::min(start.Y, end.Y)),
                  QPoint(std::max(start.X, end.X), std::max(start.Y, end.Y)));
  int total = 0;
  for (int v = from; v <= to; ++v) {
    int found = 0;
    for (int u = xMajor ? box.top() : box.left(); u <= (xMajor ? box.bottom() : box.right());
         ++u) {
      const QPoint p = xMajor ? QPoint(v, u) : QPoint(u, v);
      found += picture.pixel(p) == held ? 1 : 0;
    }
    QVERIFY2(found == 1, qPrintable(QStringLiteral("at %1: %2").arg(v).arg(found)));
    total += found;
  }
  QCOMPARE(total, Longer(start, end) + 1);
  // The pointer stands over the canvas at the last point, on what was painted there.
  QCOMPARE(XPointerPos(), w->Image()->mapToGlobal(QPoint(end.X, end.Y)));
}

void TstMainFormWorker::rightClickAfterMoveOpensNoMenu() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  Ctl<QComboBox>(*w, "cbMouseClick")->setCurrentIndex(2); // "Right Click"
  w->Session().StartRun();
  // A menu set again during the run: the click step takes it away before clicking.
  w->Image()->SetPopupMenu(Ctl<QMenu>(*w, "pmCanvas"));
  RandomSeed(7);
  w->Session().tmrSetPosTimer();
  QTRY_VERIFY_WITH_TIMEOUT(!w->Mover().ThreadRunning(), 20000);
  QCOMPARE(w->Image()->PopupMenu(), static_cast<QMenu *>(nullptr));
  QTest::qWait(200); // time for the button events to come back from the server
  QVERIFY(QApplication::activePopupWidget() == nullptr);
  QVERIFY(!Ctl<QMenu>(*w, "pmCanvas")->isVisible());
  w->Session().StopRun();
}

void TstMainFormWorker::closingWhileMovingStopsTheWorker() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  Ctl<QCheckBox>(*w, "chkMoveDelay")->setChecked(true);
  if (!w->Graph().GraphDemo())
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
  Ctl<QComboBox>(*w, "cbShape")->setCurrentIndex(6); // "Random"
  w->Session().StartRun();
  SeedForLongMove(*w, 300);
  w->Session().tmrSetPosTimer();
  const TPoint end = w->Mover().Pt();
  QTest::qWait(60);
  QVERIFY(w->Mover().ThreadRunning());
  QCOMPARE(TDrawPointsLineThread::LiveCount(), 1);

  w->Session().StopRun();
  prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
  QVERIFY(w->close());
  // The close waited for the end notification and freed the worker.
  QVERIFY(!w->Mover().ThreadRunning());
  QCOMPARE(TDrawPointsLineThread::LiveCount(), 0);
  // Stopped on the way: the pointer is short of the planned end point.
  QVERIFY(XPointerPos() != w->Image()->mapToGlobal(QPoint(end.X, end.Y)));
  w.reset();
  QTest::qWait(50); // nothing of the worker arrives after the window is gone
}

void TstMainFormWorker::destroyingWhileMovingStopsTheWorker() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  Ctl<QCheckBox>(*w, "chkMoveDelay")->setChecked(true);
  Ctl<QComboBox>(*w, "cbMouseClick")->setCurrentIndex(1);
  w->Session().StartRun();
  SeedForLongMove(*w, 300);
  w->Session().tmrSetPosTimer();
  QTest::qWait(60);
  QVERIFY(w->Mover().ThreadRunning());
  w.reset(); // no close first: the destructor waits as well
  QCOMPARE(TDrawPointsLineThread::LiveCount(), 0);
  QTest::qWait(50);
}

void TstMainFormWorker::closingAfterATickStoppedTheWorker() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  Ctl<QCheckBox>(*w, "chkMoveDelay")->setChecked(true);
  w->Session().StartRun();
  SeedForLongMove(*w, 300);
  w->Session().tmrSetPosTimer();
  QTest::qWait(30);
  QVERIFY(w->Mover().ThreadRunning());
  // The busy tick tells the worker to stop and lets go of it; its end is still to come.
  w->Session().tmrSetPosTimer();
  QVERIFY(w->Mover().ThreadRunning());
  w->Session().StopRun();
  prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
  QVERIFY(w->close());
  QVERIFY(!w->Mover().ThreadRunning());
  QCOMPARE(TDrawPointsLineThread::LiveCount(), 0);
}

// The close itself tells a moving worker to stop: nothing stopped the run before.
void TstMainFormWorker::closingWhileTheRunIsActive() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  Ctl<QCheckBox>(*w, "chkMoveDelay")->setChecked(true);
  w->Session().StartRun();
  SeedForLongMove(*w, 400);
  w->Session().tmrSetPosTimer();
  const TPoint end = w->Mover().Pt();
  QTest::qWait(60);
  QVERIFY(w->Mover().ThreadRunning());
  QVERIFY(w->Session().RunActive());
  prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
  QVERIFY(w->close());
  QVERIFY(!w->Mover().ThreadRunning());
  QCOMPARE(TDrawPointsLineThread::LiveCount(), 0);
  QVERIFY(XPointerPos() != w->Image()->mapToGlobal(QPoint(end.X, end.Y)));
  w.reset();
  QTest::qWait(50);
}

// What a move draws during a run shows on the screen, not only in the picture.
void TstMainFormWorker::drawnShapesReachTheScreen() {
  TScriptedPrompt prompt;
  auto w = MakeWindow(prompt);
  QVERIFY(w);
  w->raise();
  w->activateWindow();
  if (!w->Graph().GraphDemo())
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
  // Nothing lies over the canvas where the line ends.
  Ctl<QFrame>(*w, "pnlGraph")->hide();
  Ctl<QFrame>(*w, "pnlOption")->hide();
  Ctl<QPushButton>(*w, "btnSetMPos")->hide();
  Ctl<QComboBox>(*w, "cbShape")->setCurrentIndex(2); // "Fill Rect"
  RowView(*w, "Size").chkChange->setChecked(true);
  HoldColour(*w->Graph().ChangeColor(), 0x10, 0xA0, 0xE0);
  w->Graph().ChangeColor()->SizeFrom = 6;
  w->Graph().ChangeColor()->SizeTo = 8;
  w->Mover().SetLastPenSize(6);
  QTest::qWait(200);
  w->Session().StartRun();
  RandomSeed(3);
  w->Session().tmrSetPosTimer();
  const TPoint end = w->Mover().Pt();
  QTRY_VERIFY_WITH_TIMEOUT(!w->Mover().ThreadRunning(), 20000);
  QCOMPARE(w->Image()->Picture().pixelColor(end.X, end.Y), QColor(0x10, 0xA0, 0xE0));
  // The screen under the canvas point shows the same colour once the repaint is through.
  const QPoint global = w->Image()->mapToGlobal(QPoint(end.X, end.Y));
  auto screenColour = [&] {
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, global.x() - 1, global.y() - 1, 3, 3).toImage();
    return shot.pixelColor(1, 1);
  };
  QTRY_COMPARE_WITH_TIMEOUT(screenColour(), QColor(0x10, 0xA0, 0xE0), 5000);
  w->Session().StopRun();
}

FENWO_X_TEST_MAIN(TstMainFormWorker)
#include "tst_mainform_worker.moc"
