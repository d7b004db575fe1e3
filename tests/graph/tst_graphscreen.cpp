// The main window with its graph panel on a real X server: what reaches the screen, and
// a marker dragged with the real pointer (XTest), also while the pointer leaves it.
//
// The screen picture is written as graph-panel.png into $FENWO_SCREENSHOT_DIR when that
// is set (to look at), else into a temporary folder.
#include "FakeClock.h"
#include "MainForm.h"
#include "GradientBar.h"
#include "MarkerImage.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

class TestGraphScreen : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock;
  std::unique_ptr<TMainFormTavlek> w;
  std::unique_ptr<IPointerBackEnd> fRealPointer;

  QImage GrabScreen() {
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  }
  QPoint Global(QWidget *aWidget, QPoint aLocal) { return aWidget->mapToGlobal(aLocal); }

private slots:
  void initTestCase() {
    fRealPointer = CreatePointerBackEnd();
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    w = std::make_unique<TMainFormTavlek>(std::move(deps));
    w->show();
    w->raise();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->mniDemoGraph->trigger();
    QVERIFY(w->pnlGraph->isVisible());

    TChangeColor *cc = w->ChangeColor();
    cc->RedFrom = 0; cc->RedTo = 255; cc->SetRed(100);
    cc->GreenFrom = 30; cc->GreenTo = 200; cc->SetGreen(150);
    cc->BlueFrom = 17; cc->BlueTo = 203; cc->SetBlue(60);
    cc->SetBInc(false);
    cc->GreenChange = false;
    cc->SetCurrenColor();
    w->SetColorControls(true);
    QTest::qWait(300); // let the window manager place and paint the window
  }
  void cleanupTestCase() { w.reset(); }

  void panelOnScreen() {
    const QImage screen = GrabScreen();
    QVERIFY(!screen.isNull());
    QTemporaryDir temp;
    const QString dir = qEnvironmentVariableIsSet("FENWO_SCREENSHOT_DIR")
                            ? qEnvironmentVariable("FENWO_SCREENSHOT_DIR")
                            : temp.path();
    QVERIFY(screen.save(QDir(dir).filePath(QStringLiteral("graph-panel.png"))));

    const qreal ratio = screen.devicePixelRatio();
    auto pixel = [&](QWidget *widget, QPoint local) {
      return screen.pixelColor(Global(widget, local) * ratio);
    };
    // The swatch shows the current colour (100, 150, 60).
    QCOMPARE(pixel(w->shpCurrColor, QPoint(40, 17)), QColor(100, 150, 60));
    // Bars run from black to their colour; the size bar ends white.
    TGradientBar *red = w->fRedRow.Gradient;
    QVERIFY(pixel(red, QPoint(0, 2)).red() < 8);
    QVERIFY(pixel(red, QPoint(224, 2)).red() > 245);
    QVERIFY(pixel(w->fGreenRow.Gradient, QPoint(224, 2)).green() > 120);
    QVERIFY(pixel(w->fBlueRow.Gradient, QPoint(224, 2)).blue() > 245);
    QVERIFY(pixel(w->fSizeRow.Gradient, QPoint(224, 2)).lightness() > 245);
    // The red indicator line stands white at 100 on a dark red bar.
    QCOMPARE(w->fRedRow.shpIndicator->x(), 100);
    QCOMPARE(pixel(w->fRedRow.pnlRange, QPoint(100, 6)), QColor(Qt::white));
    QVERIFY(pixel(w->fRedRow.pnlRange, QPoint(102, 6)).green() < 20);
    // Range labels and markers placed from the colour object.
    QCOMPARE(w->fBlueRow.lblRange->text(), QStringLiteral("17 : 203"));
    QCOMPARE(w->fBlueRow.imgFrom->x(), 15);
    QCOMPARE(w->fBlueRow.imgTo->x(), 191);
    QVERIFY(pixel(w->fBlueRow.imgFrom, QPoint(10, 1)).lightness() < 80); // the marker's post
  }

  // The real pointer presses the red Position marker, leaves it far below and to the
  // right, and lets go: the marker's left edge follows the pointer.
  void realPointerDrag() {
    QWidget *marker = w->fRedRow.imgPosition;
    QCOMPARE(marker->x(), 89);
    const QPoint start = Global(marker, QPoint(11, 5));
    fRealPointer->SetCursorPos(start.x(), start.y());
    QTest::qWait(100);
    fRealPointer->mouse_event(MOUSEEVENTF_LEFTDOWN);
    QTest::qWait(100);
    // 40 pixels right and 80 down: outside the marker, over the canvas below the panel.
    fRealPointer->SetCursorPos(start.x() + 40, start.y() + 80);
    QTest::qWait(100);
    fRealPointer->mouse_event(MOUSEEVENTF_LEFTUP);
    QTRY_COMPARE(marker->x(), 89 + 51);
    QCOMPARE(w->fRedRow.shpIndicator->x(), 89 + 51 + 11);
    QCOMPARE(w->ChangeColor()->Red(), 159);
    QCOMPARE(w->fRedRow.lblPosition->text(), QStringLiteral("159"));
  }
};

FENWO_X_TEST_MAIN(TestGraphScreen)
#include "tst_graphscreen.moc"
