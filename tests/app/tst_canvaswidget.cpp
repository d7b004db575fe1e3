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

  // A picture nothing has drawn on has no pixels; it shows and reads as its one colour,
  // and gets pixels when it is read or grows in another colour.
  void onePicturedColourNeedsNoPixels() {
    TImage image;
    image.resize(320, 160);
    image.GrowPicture(QSize(200, 150), Qt::yellow);
    image.GrowPicture(QSize(250, 150), Qt::yellow);
    QVERIFY(!image.PictureMade());
    QCOMPARE(image.PictureSize(), QSize(250, 150));
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    const QImage shown = image.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::yellow));
    QCOMPARE(shown.pixelColor(249, 149), QColor(Qt::yellow));
    const QColor beyond = image.palette().color(QPalette::Window);
    QCOMPARE(shown.pixelColor(250, 10), beyond);
    QCOMPARE(shown.pixelColor(10, 150), beyond);
    QVERIFY(!image.PictureMade());

    image.GrowPicture(QSize(300, 150), Qt::blue);
    QVERIFY(image.PictureMade());
    const QImage &picture = image.Picture();
    QCOMPARE(picture.size(), QSize(300, 150));
    QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::yellow));
    QCOMPARE(picture.pixelColor(249, 149), QColor(Qt::yellow));
    QCOMPARE(picture.pixelColor(250, 0), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(299, 149), QColor(Qt::blue));

    TImage read;
    read.GrowPicture(QSize(40, 30), Qt::green);
    QCOMPARE(read.Picture().size(), QSize(40, 30));
    QVERIFY(read.PictureMade());
    QCOMPARE(read.Picture().pixelColor(39, 29), QColor(Qt::green));
  }

private:
  std::unique_ptr<TImage> fWidget;
  std::unique_ptr<TCanvas> fCanvas;
};

FENWO_TEST_MAIN(TstCanvasWidget)
#include "tst_canvaswidget.moc"
