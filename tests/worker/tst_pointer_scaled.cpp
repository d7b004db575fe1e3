// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer on a scaled screen: the window's points are in logical pixels, the X
// server moves in device pixels. Runs with QT_SCALE_FACTOR=1.5 on a real X server.

#include "DrawLineThread.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "Random.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "XPointer.h"
#include "x11/X11Pointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QScreen>
#include <QtTest>


namespace {

using fenwo::test::XPointerPos;

bool Near(const QPoint &a, const QPoint &b) { return (a - b).manhattanLength() <= 2; }

} // namespace

class TstPointerScaled : public QObject {
  Q_OBJECT

private slots:
  void screenIsScaled() { QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5); }

  // Device pixels: the logical point times the ratio, from the screen's corner.
  void devicePoint_data() {
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<QPoint>("device");
    QTest::newRow("origin") << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("100, 40") << QPoint(100, 40) << QPoint(150, 60);
    QTest::newRow("last logical pixel") << QPoint(852, 682) << QPoint(1278, 1023);
  }
  void devicePoint() {
    QFETCH(QPoint, logical);
    QFETCH(QPoint, device);
    QCOMPARE(X11DevicePoint(logical), device);
  }

  // Each move ends with the pointer over the canvas at the end point, also with the click
  // after the move, which then lands on the canvas.
  void pointerStaysOnTheWindow() {
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    TMainFormTavlek w(std::move(deps));
    w.move(60, 60);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(w, "cbMouseClick")->setCurrentIndex(1); // "Left Click"
    RandomSeed(11);
    w.Session().StartRun();
    for (int i = 0; i < 3; ++i) {
      w.Session().tmrSetPosTimer();
      const TPoint end = w.Mover().Pt();
      QVERIFY(w.Mover().ThreadRunning());
      QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 20000);
      const QPoint expected = w.Image()->mapToGlobal(QPoint(end.X, end.Y));
      QVERIFY2(Near(QCursor::pos(), expected),
               qPrintable(QStringLiteral("pointer %1,%2, expected %3,%4")
                              .arg(QCursor::pos().x())
                              .arg(QCursor::pos().y())
                              .arg(expected.x())
                              .arg(expected.y())));
      QVERIFY(w.Image()->rect().contains(w.Image()->mapFromGlobal(QCursor::pos())));
      QVERIFY(Near(XPointerPos(), (QPointF(expected) * 1.5).toPoint()));
      QVERIFY(w.Session().RunActive()); // the clicks hit nothing that stops the run
    }
    w.Session().StopRun();
  }
};

int main(int argc, char **argv) {
  fenwo::test::RequireXServer();
  fenwo::test::IsolateUserFolders();
  qputenv("QT_SCALE_FACTOR", "1.5");
  QApplication app(argc, argv);
  TstPointerScaled tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_pointer_scaled.moc"
