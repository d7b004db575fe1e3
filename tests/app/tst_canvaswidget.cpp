// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas widget with a canvas that holds its shapes back: whoever looks at the
// picture sees every shape drawn so far.

#include "Canvas.h"
#include "Image.h"
#include "TestEnv.h"

#include <QtTest>

class TstCanvasWidget : public QObject {
  Q_OBJECT

private slots:
  void init() {
    fWidget = std::make_unique<TImage>();
    fWidget->resize(200, 150);
    fWidget->GrowPicture(QSize(200, 150));
    fCanvas = std::make_unique<TCanvas>(&fWidget->Picture());
    fCanvas->SetHoldBack(true);
    fWidget->SetCanvas(fCanvas.get());
  }
  void cleanup() {
    fWidget->SetCanvas(nullptr);
    fCanvas.reset();
    fWidget.reset();
  }

  void paintingAndReadingShowHeldBackShapes() {
    fWidget->show();
    QVERIFY(QTest::qWaitForWindowExposed(fWidget.get()));
    fCanvas->SetBrushColor(clRed);
    fCanvas->FillRect(10, 10, 40, 40);
    QCOMPARE(fCanvas->ShapesHeldBack(), 1);
    // Painting the widget writes the shape first.
    const QImage shown = fWidget->grab().toImage();
    QCOMPARE(shown.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(fCanvas->ShapesHeldBack(), 0);

    fCanvas->SetBrushColor(clBlue);
    fCanvas->FillRect(50, 50, 60, 60);
    QCOMPARE(fWidget->Picture().pixelColor(55, 55), QColor(Qt::blue)); // so does reading
  }

  void growingKeepsShapesToThePictureTheyWereDrawnOn() {
    // A circle across the picture's right edge, held back while the picture grows: its
    // part beyond the old edge was never drawn, and the new area is the fill colour.
    fCanvas->SetPenColor(clRed);
    fCanvas->SetBrushColor(clRed);
    fCanvas->Ellipse(180, 30, 220, 70);
    fWidget->GrowPicture(QSize(300, 150), Qt::white);
    const QImage &picture = fWidget->Picture();
    QCOMPARE(picture.width(), 300);
    QCOMPARE(picture.pixelColor(195, 50), QColor(Qt::red));
    for (int x = 200; x < 225; ++x)
      QCOMPARE(picture.pixelColor(x, 50), QColor(Qt::white));
  }

private:
  std::unique_ptr<TImage> fWidget;
  std::unique_ptr<TCanvas> fCanvas;
};

FENWO_TEST_MAIN(TstCanvasWidget)
#include "tst_canvaswidget.moc"
