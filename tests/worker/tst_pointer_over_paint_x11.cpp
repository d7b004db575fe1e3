// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's window on a real X server with a window manager (its title bar and
// the menu bar lie between the window's outer corner and the canvas): during a run, the
// pointer as another program reads it (xdotool) stands only on the canvas, over what the
// run paints, and a click follows every move.

#include "CanvasPresses.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "Random.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "XPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QtTest>

namespace {

// Where xdotool says the pointer is; null when it could not be read.
std::optional<QPoint> PointerFromOutside() {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
  if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0)
    return std::nullopt;
  int x = -1, y = -1;
  for (const QByteArray &line : xdotool.readAllStandardOutput().split('\n')) {
    if (line.startsWith("X="))
      x = line.mid(2).toInt();
    else if (line.startsWith("Y="))
      y = line.mid(2).toInt();
  }
  if (x < 0 || y < 0)
    return std::nullopt;
  return QPoint(x, y);
}

} // namespace

class TstPointerOverPaint : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      QSKIP("xdotool is not installed");
  }

  void pointerWalksOverThePaint() {
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    TMainFormTavlek w(std::move(deps));
    w.move(90, 70);
    w.resize(1100, 850); // room beside the panels
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window manager's frame and the menu bar lie above the canvas.
    QTRY_VERIFY_WITH_TIMEOUT(w.geometry().top() > w.frameGeometry().top(), 5000);
    TImage *canvas = w.Image();
    QVERIFY(canvas->mapToGlobal(QPoint(0, 0)).y() > w.frameGeometry().top() + 20);

    Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
    Ctl<QCheckBox>(w, "chkMoveDelay")->setChecked(true); // a walk that lasts, to be watched
    Ctl<QComboBox>(w, "cbMouseClick")->setCurrentIndex(1); // "Left Click"
    if (!w.Graph().GraphDemo())
      Ctl<QAction>(w, "mniDemoGraph")->trigger();
    Ctl<QComboBox>(w, "cbShape")->setCurrentIndex(0); // "Fill Circle"
    RowView(w, "Size").chkChange->setChecked(false); // r stays 0: each point paints its pixel
    TCanvasPresses presses(canvas);
    canvas->installEventFilter(&presses);

    // Parked off the window until the first walk begins; the parking place is no sample.
    const QPoint parked(3, 3);
    QVERIFY(!w.frameGeometry().contains(parked));
    QVERIFY(fenwo::test::XWarpPointerTo(parked));
    const QRgb background = canvas->Picture().pixel(canvas->width() / 2, canvas->height() / 2);
    QVector<QPoint> seen;
    int bareEnds = 0;
    constexpr int Moves = 4;
    RandomSeed(3);
    w.Session().StartRun();
    for (int i = 0; i < Moves; ++i) {
      w.Session().tmrSetPosTimer();
      while (w.Mover().ThreadRunning()) {
        if (const std::optional<QPoint> at = PointerFromOutside(); at && *at != parked)
          seen.append(*at);
        QTest::qWait(15);
      }
      // A click follows every move that ends on the bare canvas (not on a panel lying on
      // it); the window gets it a moment later.
      const TPoint end = w.Mover().Pt();
      bareEnds += canvas->childAt(QPoint(end.X, end.Y)) ? 0 : 1;
      QTRY_COMPARE_WITH_TIMEOUT(presses.Count, bareEnds, 2000);
      QCOMPARE(PointerFromOutside().value_or(QPoint(-1, -1)), canvas->mapToGlobal(QPoint(end.X, end.Y)));
    }
    w.Session().StopRun();
    QVERIFY(bareEnds > 0);
    QVERIFY2(seen.size() >= 10, qPrintable(QString::number(seen.size())));

    // Every place the pointer was seen is a painted point of the canvas.
    const QImage &picture = canvas->Picture();
    for (const QPoint &at : std::as_const(seen)) {
      const QPoint local = canvas->mapFromGlobal(at);
      QVERIFY2(canvas->rect().contains(local),
               qPrintable(QStringLiteral("pointer off the canvas at %1,%2").arg(at.x()).arg(at.y())));
      QVERIFY2(picture.pixel(local) != background,
               qPrintable(QStringLiteral("nothing painted under the pointer at %1,%2")
                              .arg(local.x())
                              .arg(local.y())));
    }
    canvas->removeEventFilter(&presses);
    prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
    QVERIFY(w.close());
  }
};

FENWO_X_TEST_MAIN(TstPointerOverPaint)
#include "tst_pointer_over_paint_x11.moc"
