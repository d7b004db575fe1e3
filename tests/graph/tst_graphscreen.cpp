// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its graph panel on a real X server: what reaches the screen, and
// a marker dragged with the real pointer (XTest), also while the pointer leaves it.
//
// The screen picture is written as graph-panel.png into $FENWO_SCREENSHOT_DIR when that
// is set (to look at), else into a temporary folder.
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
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

#include <algorithm>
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
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    QVERIFY(Ctl<QFrame>(*w, "pnlGraph")->isVisible());

    TChangeColor *cc = w->Graph().ChangeColor();
    cc->RedFrom = 0; cc->RedTo = 255; cc->SetRed(100);
    cc->GreenFrom = 30; cc->GreenTo = 200; cc->SetGreen(150);
    cc->BlueFrom = 17; cc->BlueTo = 203; cc->SetBlue(60);
    cc->SetBInc(false);
    cc->GreenChange = false;
    cc->SetCurrenColor();
    w->Graph().SetColorControls(true);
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
    QCOMPARE(pixel(Ctl<QFrame>(*w, "shpCurrColor"), QPoint(40, 17)), QColor(100, 150, 60));
    // Bars run from black to their colour; the size bar ends white.
    TGradientBar *red = RowView(*w, "Red").Gradient;
    QVERIFY(pixel(red, QPoint(0, 2)).red() < 8);
    QVERIFY(pixel(red, QPoint(224, 2)).red() > 245);
    QVERIFY(pixel(RowView(*w, "Green").Gradient, QPoint(224, 2)).green() > 120);
    QVERIFY(pixel(RowView(*w, "Blue").Gradient, QPoint(224, 2)).blue() > 245);
    QVERIFY(pixel(RowView(*w, "Size").Gradient, QPoint(224, 2)).lightness() > 245);
    // The red indicator line stands white at 100 on a dark red bar.
    QCOMPARE(RowView(*w, "Red").shpIndicator->x(), 100);
    QCOMPARE(pixel(RowView(*w, "Red").pnlRange, QPoint(100, 6)), QColor(Qt::white));
    QVERIFY(pixel(RowView(*w, "Red").pnlRange, QPoint(102, 6)).green() < 20);
    // Range labels and markers placed from the colour object.
    QCOMPARE(RowView(*w, "Blue").lblRange->text(), QStringLiteral("17 : 203"));
    QCOMPARE(RowView(*w, "Blue").imgFrom->x(), 15);
    QCOMPARE(RowView(*w, "Blue").imgTo->x(), 191);
    QVERIFY(pixel(RowView(*w, "Blue").imgFrom, QPoint(10, 1)).lightness() < 80); // the marker's post
  }

  // Range and value labels are drawn in their row's colour: red, green, blue, black.
  void labelsInTheirRowColour_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << 0 << QColor(255, 0, 0);
    QTest::newRow("green") << 1 << QColor(0, 128, 0);
    QTest::newRow("blue") << 2 << QColor(0, 0, 255);
    QTest::newRow("size") << 3 << QColor(0, 0, 0);
  }
  void labelsInTheirRowColour() {
    QFETCH(int, row);
    QFETCH(QColor, colour);
    const char *const names[] = {"Red", "Green", "Blue", "Size"};
    const TRowControls picked = RowView(*w, names[row]);
    const QImage screen = GrabScreen();
    const qreal ratio = screen.devicePixelRatio();
    for (QLabel *label : {picked.lblRange, picked.lblPosition}) {
      if (!label->isEnabled())
        continue; // a row without changes greys its range label
      // The text's pixels (darker than the light button face) are told apart by hue: a
      // coloured row wants pixels led by its channel, not neutral dark ones; the size row
      // wants neutral ones. Smoothed mixtures in between count for neither.
      const QRect area(label->mapToGlobal(QPoint(0, 0)) * ratio, label->size() * ratio);
      const bool black = colour == QColor(0, 0, 0);
      int hits = 0;
      int others = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          const QColor c = screen.pixelColor(x, y);
          if (c.lightness() > 150)
            continue;
          const int channels[3] = {c.red(), c.green(), c.blue()};
          const int spread = std::max({c.red(), c.green(), c.blue()}) -
                             std::min({c.red(), c.green(), c.blue()});
          const bool neutral = spread < 30;
          int lead = 0; // the row's channel above the strongest other one
          if (!black) {
            const int k = colour.red() ? 0 : colour.green() ? 1 : 2;
            lead = channels[k] - std::max(channels[(k + 1) % 3], channels[(k + 2) % 3]);
          }
          if (black ? neutral : lead > 50)
            ++hits;
          else if (black ? spread > 50 : neutral)
            ++others;
        }
      }
      QVERIFY2(hits >= 5 && hits > 4 * others,
               qPrintable(QStringLiteral("%1: %2 pixels of the colour, %3 others")
                              .arg(label->objectName())
                              .arg(hits)
                              .arg(others)));
    }
  }

  // The real pointer presses the red Position marker, leaves it far below and to the
  // right, and lets go: the marker's left edge follows the pointer.
  void realPointerDrag() {
    QWidget *marker = RowView(*w, "Red").imgPosition;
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
    QCOMPARE(RowView(*w, "Red").shpIndicator->x(), 89 + 51 + 11);
    QCOMPARE(w->Graph().ChangeColor()->Red(), 159);
    QCOMPARE(RowView(*w, "Red").lblPosition->text(), QStringLiteral("159"));
  }
};

FENWO_X_TEST_MAIN(TestGraphScreen)
#include "tst_graphscreen.moc"
