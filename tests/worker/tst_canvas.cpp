// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas operations on a real picture: which pixels each operation paints.

#include "Canvas.h"
#include "TestEnv.h"

#include <QImage>
#include <QtTest>

#include <functional>
#include <random>

// Paints on small in-memory pictures and checks single pixels, pixel counts and the bounds of what
// changed. The first tests pin down the geometry of each operation, with right and bottom edges
// excluded. Later ones cover the reported dirty area and a picture replaced or shared behind the
// canvas's back. The last group turns on holding back, where shapes queue until something writes
// them out, and compares the result with the same sequence drawn directly. In that group it
// matters whether a test reads its own QImage, which shows only what has been written, or calls
// the canvas's Image(), which writes the queue first.
Q_DECLARE_METATYPE(TBrushStyle)

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// RGB32 pixels read back with full alpha, so they can be compared directly with White and with
// qRgb values.
QImage Blank(int w = 40, int h = 40) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(White);
  return image;
}

// Only exact matches count, so a blended edge pixel would be missed and upset the expected totals.
int CountOf(const QImage &aImage, QRgb aRgb) {
  int n = 0;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x)
      n += aImage.pixel(x, y) == aRgb ? 1 : 0;
  return n;
}

// The smallest rectangle holding every pixel that differs between the two pictures.
QRect ChangedArea(const QImage &aBefore, const QImage &aAfter) {
  // Starts as a null rectangle, which a union ignores, so two equal pictures give an empty area.
  // Both pictures must have the same size, as the loops follow the first.
  QRect area;
  for (int y = 0; y < aBefore.height(); ++y)
    for (int x = 0; x < aBefore.width(); ++x)
      if (aBefore.pixel(x, y) != aAfter.pixel(x, y))
        area |= QRect(x, y, 1, 1);
  return area;
}

// A sequence of shapes for a 200 x 150 picture, some of them partly off it.
using TSequence = std::function<void(TCanvas &, const std::function<void()> &aAfterEach)>;

// The unsigned product wraps harmlessly and its low 24 bits become the colour: step 0 gives 0,
// step 1 gives 0x3779B1. The factor is odd, so different steps below 2^24 never share a colour,
// and shapes painted in the wrong order show up in the picture.
TColor Shade(unsigned aStep) { return TColor((aStep * 2654435761u) & 0xFFFFFF); }

// A thick pen walking a line, its size rising and falling as the program's wave pen does:
// each circle covers most of the one before it.
void WaveOfFilledCircles(TCanvas &aCanvas, const std::function<void()> &aAfterEach) {
  int size = 1;
  bool grow = true;
  for (int i = 0; i < 260; ++i) {
    aCanvas.SetPenColor(Shade(i));
    aCanvas.SetBrushColor(Shade(i));
    aCanvas.SetBrushStyle(TBrushStyle::bsSolid);
    // The size climbs from 2 at i = 0 to 60 at i = 58, then falls to 1 at i = 117 and turns again.
    size += grow ? 1 : -1;
    if (size >= 60 || size <= 1)
      grow = !grow;
    // Even sizes get a pen as wide as the circle, odd ones a thin pen of 3, so thick and thin
    // outlines alternate.
    aCanvas.SetPenWidth(size % 2 == 0 ? size : 3);
    const int r = size / 2;
    // The centre moves from (-20, 10) to (239, 139), so the walk starts off the left edge of the
    // 200 x 150 picture and ends off the right one. At size 1 the radius is 0 and the ellipse is a
    // mere point of the pen.
    const int x = -20 + i, y = 10 + i / 2;
    aCanvas.Ellipse(x - r, y - r, x + r, y + r);
    aAfterEach();
  }
}

// Filled circles with outlines of larger circles over them: inside an outline the older
// pixels must stay.
void OutlinesOverFills(TCanvas &aCanvas, const std::function<void()> &aAfterEach) {
  for (int i = 0; i < 120; ++i) {
    const int x = 30 + i, y = 75 + (i % 7) * 3, r = 4 + i % 25;
    // Even steps for the pen and odd ones for the brush, so no outline shares a colour with any
    // fill.
    aCanvas.SetPenColor(Shade(2 * i));
    aCanvas.SetBrushColor(Shade(2 * i + 1));
    aCanvas.SetPenWidth(1 + i % 4);
    // Filled and outline-only circles take turns. A canvas that took an outline for a cover of
    // what lies under it would lose the older pixels inside.
    aCanvas.SetBrushStyle(i % 2 == 0 ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
    aCanvas.Ellipse(x - r, y - r, x + r, y + r);
    aAfterEach();
  }
}

// Every operation, pen and brush in different colours, at random places and sizes, with
// a fixed seed.
void RandomMix(TCanvas &aCanvas, const std::function<void()> &aAfterEach) {
  // Made anew in each call, so the direct canvas and the one holding back receive exactly the same
  // shapes; a generator shared between calls would make their pictures differ.
  std::mt19937 random(20261216);
  auto pick = [&random](int aFrom, int aTo) {
    return std::uniform_int_distribution<int>(aFrom, aTo)(random);
  };
  for (int i = 0; i < 300; ++i) {
    aCanvas.SetPenColor(Shade(pick(0, 1000)));
    aCanvas.SetBrushColor(Shade(pick(0, 1000)));
    // Widths of -1 and 0 are included on purpose, to take in pens that have no real width.
    aCanvas.SetPenWidth(pick(-1, 30));
    aCanvas.SetBrushStyle(pick(0, 1) ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
    const int l = pick(-40, 200), t = pick(-40, 150);
    // The right and bottom edges may fall up to 2 before the left and top, so empty and inverted
    // boxes occur as well as boxes up to 90 wide.
    const int r = l + pick(-2, 90), b = t + pick(-2, 90);
    switch (pick(0, 3)) {
    case 0:
      aCanvas.Ellipse(l, t, r, b);
      break;
    case 1:
      aCanvas.FillRect(l, t, r, b);
      break;
    case 2:
      aCanvas.FrameRect(l, t, r, b);
      break;
    default:
      aCanvas.RoundRect(l, t, r, b, pick(0, 40), pick(0, 40));
      break;
    }
    aAfterEach();
  }
}

} // namespace

// Lets a test table carry a drawing function as a column. It has to come after the alias and
// outside the unnamed namespace.
Q_DECLARE_METATYPE(TSequence)

class TstCanvas : public QObject {
  Q_OBJECT

private slots:
  void fillRectCoversLeftTopExcludesRightBottom_data();
  void fillRectCoversLeftTopExcludesRightBottom();
  void frameRectIsOnePixelInside();
  void coloursAreBlueGreenRed();
  void ellipseOutlineAndFill_data();
  void ellipseOutlineAndFill();
  void roundRectRoundsItsCorners();
  void thickPenIsCentredOnTheOutline();
  void emptyEllipseIsThePenAtThePoint_data();
  void emptyEllipseIsThePenAtThePoint();
  void dirtyRectHoldsEveryChange_data();
  void dirtyRectHoldsEveryChange();
  void drawsOnThePictureAfterItIsReplaced();
  void copiesOfThePictureStayUntouched();
  void heldBackShapesEndAsIfDrawnOneByOne_data();
  void heldBackShapesEndAsIfDrawnOneByOne();
  void heldBackShapesWaitUntilThePictureIsRead();
  void heldBackShapesAreFewAtATime();
};

void TstCanvas::fillRectCoversLeftTopExcludesRightBottom_data() {
  QTest::addColumn<QRect>("ltrb"); // left, top, right, bottom packed as x, y, w, h
  QTest::addColumn<TBrushStyle>("brush");
  QTest::addColumn<QRect>("painted");
  // Read the first rectangle as left 2, top 3, right 6, bottom 5: columns 2 to 5 and rows 3 to 4
  // are painted, 4 x 2 pixels.
  QTest::newRow("inside") << QRect(2, 3, 6, 5) << TBrushStyle::bsSolid << QRect(2, 3, 4, 2);
  QTest::newRow("off the top left edge")
      << QRect(-3, -3, 2, 2) << TBrushStyle::bsSolid << QRect(0, 0, 2, 2);
  // Only columns 38 and 39 of row 39 lie on the 40 x 40 picture, hence 2 x 1.
  QTest::newRow("off the bottom right edge")
      << QRect(38, 39, 45, 45) << TBrushStyle::bsSolid << QRect(38, 39, 2, 1);
  QTest::newRow("empty") << QRect(5, 5, 5, 9) << TBrushStyle::bsSolid << QRect();
  QTest::newRow("inverted") << QRect(6, 3, 2, 5) << TBrushStyle::bsSolid << QRect();
  QTest::newRow("clear brush") << QRect(2, 3, 6, 5) << TBrushStyle::bsClear << QRect();
}

void TstCanvas::fillRectCoversLeftTopExcludesRightBottom() {
  QFETCH(QRect, ltrb);
  QFETCH(TBrushStyle, brush);
  QFETCH(QRect, painted);
  QImage image = Blank();
  TCanvas canvas(&image);
  canvas.SetBrushColor(clRed);
  canvas.SetBrushStyle(brush);
  // The width and height of the packed rectangle are really the right and bottom edges.
  canvas.FillRect(ltrb.x(), ltrb.y(), ltrb.width(), ltrb.height());
  const QRgb red = qRgb(255, 0, 0);
  // The total and the two opposite corners together fix the painted area. For the rows that paint
  // nothing, the null rectangle has width and height 0, so the count must be 0.
  QCOMPARE(CountOf(image, red), painted.width() * painted.height());
  if (!painted.isEmpty()) {
    QCOMPARE(image.pixel(painted.topLeft()), red);
    QCOMPARE(image.pixel(painted.bottomRight()), red);
  }
}

void TstCanvas::frameRectIsOnePixelInside() {
  QImage image = Blank();
  TCanvas canvas(&image);
  canvas.SetBrushColor(clBlue);
  canvas.SetPenColor(clRed);
  canvas.FrameRect(2, 2, 7, 6); // pixels 2..6 x 2..5
  const QRgb blue = qRgb(0, 0, 255);
  // The box is 5 wide and 4 high: two full rows of 5, and two side pixels in each of the 2 rows
  // between, 14 in all.
  QCOMPARE(CountOf(image, blue), 2 * 5 + 2 * 2);
  QCOMPARE(image.pixel(2, 2), blue);
  QCOMPARE(image.pixel(6, 5), blue);
  QCOMPARE(image.pixel(4, 4), White);
  QCOMPARE(image.pixel(7, 4), White);
  QCOMPARE(image.pixel(4, 6), White);
  QCOMPARE(CountOf(image, qRgb(255, 0, 0)), 0); // the pen plays no part
}

void TstCanvas::coloursAreBlueGreenRed() {
  QImage image = Blank();
  TCanvas canvas(&image);
  canvas.SetBrushColor(0x00336699); // blue 0x33, green 0x66, red 0x99
  canvas.FillRect(0, 0, 1, 1);
  QCOMPARE(image.pixel(0, 0), qRgb(0x99, 0x66, 0x33));
  // The getter hands back the colour in the order it was set, not in the red-first order of QRgb.
  QCOMPARE(canvas.BrushColor(), 0x00336699);
}

void TstCanvas::ellipseOutlineAndFill_data() {
  QTest::addColumn<TBrushStyle>("brush");
  QTest::newRow("solid") << TBrushStyle::bsSolid;
  QTest::newRow("clear") << TBrushStyle::bsClear;
}

// Checks the four tips of the curve and the pixels just beyond three of them. The centre tells the
// two brushes apart: blue when solid, still white when clear.
void TstCanvas::ellipseOutlineAndFill() {
  QFETCH(TBrushStyle, brush);
  QImage image = Blank();
  TCanvas canvas(&image);
  canvas.SetPenColor(clRed);
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(clBlue);
  canvas.SetBrushStyle(brush);
  canvas.Ellipse(10, 10, 30, 30); // pixels 10..29
  const QRgb red = qRgb(255, 0, 0);
  QCOMPARE(image.pixel(10, 20), red);
  QCOMPARE(image.pixel(29, 20), red);
  QCOMPARE(image.pixel(20, 10), red);
  QCOMPARE(image.pixel(20, 29), red);
  QCOMPARE(image.pixel(9, 20), White);
  QCOMPARE(image.pixel(30, 20), White);
  QCOMPARE(image.pixel(20, 30), White);
  QCOMPARE(image.pixel(11, 11), White); // outside the curve, inside the box
  QCOMPARE(image.pixel(20, 20), brush == TBrushStyle::bsSolid ? qRgb(0, 0, 255) : White);
}

void TstCanvas::roundRectRoundsItsCorners() {
  QImage image = Blank();
  TCanvas canvas(&image);
  canvas.SetPenColor(clRed);
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(clGreen);
  // No brush style has been set here, so the green centre expected below also relies on a new
  // canvas filling with a solid brush.
  canvas.RoundRect(10, 10, 30, 30, 8, 8);
  const QRgb red = qRgb(255, 0, 0);
  QCOMPARE(image.pixel(10, 20), red);
  QCOMPARE(image.pixel(29, 20), red);
  QCOMPARE(image.pixel(20, 10), red);
  QCOMPARE(image.pixel(30, 20), White);
  QCOMPARE(image.pixel(10, 10), White); // the corner is cut by the rounding
  QCOMPARE(image.pixel(20, 20), qRgb(0, 0x80, 0));

  QImage square = Blank();
  TCanvas squareCanvas(&square);
  squareCanvas.SetPenColor(clRed);
  squareCanvas.RoundRect(10, 10, 30, 30, 0, 0);
  QCOMPARE(square.pixel(10, 10), red); // no rounding: the corner is drawn
}

void TstCanvas::thickPenIsCentredOnTheOutline() {
  QImage image = Blank();
  TCanvas canvas(&image);
  canvas.SetPenColor(clRed);
  canvas.SetPenWidth(5);
  canvas.SetBrushColor(clBlue);
  // Half of the pen falls on each side of the outline: 10 - 2 to 10 + 2 gives columns 8 to 12 on
  // the left, 28 to 32 on the right. With the centre on column 20, column x mirrors 40 - x, and
  // the loop below starts at 1 because 40 is off the picture.
  canvas.Ellipse(10, 10, 31, 31); // centre 20, outline through 10 and 30
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  QCOMPARE(image.pixel(7, 20), White);
  QCOMPARE(image.pixel(8, 20), red);
  QCOMPARE(image.pixel(12, 20), red);
  QCOMPARE(image.pixel(13, 20), blue);
  QCOMPARE(image.pixel(32, 20), red);
  QCOMPARE(image.pixel(33, 20), White);
  QCOMPARE(image.pixel(20, 8), red);
  QCOMPARE(image.pixel(20, 20), blue);
  // Symmetric about the centre.
  for (int y = 0; y < 40; ++y)
    for (int x = 1; x < 40; ++x)
      QCOMPARE(image.pixel(x, y), image.pixel(40 - x, y));
}

void TstCanvas::emptyEllipseIsThePenAtThePoint_data() {
  QTest::addColumn<int>("penWidth");
  QTest::addColumn<int>("minPixels");
  QTest::addColumn<int>("maxPixels");
  QTest::newRow("width 1") << 1 << 1 << 1;
  QTest::newRow("width 0 draws one pixel") << 0 << 1 << 1;
  // A round dot 6 across covers about 28 pixels. The limits leave room for how its edge is
  // rasterised, up to the full 6 x 6 square.
  QTest::newRow("width 6") << 6 << 16 << 36;
}

void TstCanvas::emptyEllipseIsThePenAtThePoint() {
  QFETCH(int, penWidth);
  QFETCH(int, minPixels);
  QFETCH(int, maxPixels);
  // The same expectations hold for both operations, ellipse first and round rectangle second.
  for (const bool round : {false, true}) {
    QImage image = Blank();
    TCanvas canvas(&image);
    canvas.SetPenColor(clRed);
    canvas.SetPenWidth(penWidth);
    if (round)
      canvas.RoundRect(20, 20, 20, 20, 0, 0);
    else
      canvas.Ellipse(20, 20, 20, 20);
    const QRgb red = qRgb(255, 0, 0);
    QCOMPARE(image.pixel(20, 20), red);
    const int n = CountOf(image, red);
    QVERIFY2(n >= minPixels && n <= maxPixels, qPrintable(QString::number(n)));
    // A spread of one pixel beyond the pen is allowed: 2 columns for widths 0 and 1, 7 for width
    // 6.
    QVERIFY(ChangedArea(Blank(), image).width() <= std::max(1, penWidth) + 1);
  }
}

void TstCanvas::dirtyRectHoldsEveryChange_data() {
  QTest::addColumn<QString>("op");
  QTest::addColumn<int>("penWidth");
  QTest::newRow("ellipse thin") << "Ellipse" << 1;
  QTest::newRow("ellipse thick") << "Ellipse" << 9;
  QTest::newRow("round rect thick") << "RoundRect" << 7;
  QTest::newRow("fill rect") << "FillRect" << 1;
  QTest::newRow("frame rect") << "FrameRect" << 1;
  QTest::newRow("point thick") << "Point" << 12;
  // This name matches none of the comparisons in the test and so reaches the final else, an
  // ellipse that hangs over the left and bottom edges.
  QTest::newRow("ellipse at the edge") << "EdgeEllipse" << 9;
}

void TstCanvas::dirtyRectHoldsEveryChange() {
  QFETCH(QString, op);
  QFETCH(int, penWidth);
  const QImage before = Blank(60, 60);
  // Shares its pixels with the blank picture until the canvas writes, so the first stays blank for
  // the comparison.
  QImage image = before;
  TCanvas canvas(&image);
  canvas.SetPenColor(clRed);
  canvas.SetBrushColor(clBlue);
  canvas.SetPenWidth(penWidth);
  // Setting colours and widths changes no pixel, so nothing may be reported before the first
  // shape.
  QVERIFY(canvas.TakeDirtyRect().isEmpty());
  if (op == QLatin1String("Ellipse"))
    canvas.Ellipse(20, 22, 35, 40);
  else if (op == QLatin1String("RoundRect"))
    canvas.RoundRect(20, 22, 35, 40, 4, 4);
  else if (op == QLatin1String("FillRect"))
    canvas.FillRect(20, 22, 35, 40);
  else if (op == QLatin1String("FrameRect"))
    canvas.FrameRect(20, 22, 35, 40);
  else if (op == QLatin1String("Point"))
    canvas.Ellipse(30, 30, 30, 30);
  else
    canvas.Ellipse(-5, 50, 8, 66);
  const QRect changed = ChangedArea(before, image);
  const QRect dirty = canvas.TakeDirtyRect();
  // An operation that painted nothing would make the limits below meaningless.
  QVERIFY(!changed.isEmpty());
  QVERIFY2(dirty.contains(changed), qPrintable(QStringLiteral("dirty %1,%2 %3x%4")
                                                   .arg(dirty.x())
                                                   .arg(dirty.y())
                                                   .arg(dirty.width())
                                                   .arg(dirty.height())));
  // The report is clipped to the picture, even for the ellipse that runs over the edge.
  QVERIFY(image.rect().contains(dirty));
  // Not much bigger than the change: a few pixels of margin at most.
  QVERIFY(dirty.width() <= changed.width() + 4 && dirty.height() <= changed.height() + 4);
  QVERIFY(canvas.TakeDirtyRect().isEmpty()); // taken once
}

// The canvas is given the address of the QImage, and that object stays while its size and pixels
// change. A canvas that kept the old size or pixel pointer would clip the fill away or write to
// memory no longer in use.
void TstCanvas::drawsOnThePictureAfterItIsReplaced() {
  QImage image = Blank(10, 10);
  TCanvas canvas(&image);
  canvas.SetBrushColor(clRed);
  image = Blank(50, 50); // the picture grows in place
  canvas.FillRect(40, 40, 45, 45);
  QCOMPARE(image.pixel(42, 42), qRgb(255, 0, 0));
  canvas.SetPenColor(clBlue);
  canvas.SetPenWidth(1);
  canvas.Ellipse(30, 30, 40, 40);
  QCOMPARE(image.pixel(30, 35), qRgb(0, 0, 255));
}

// QImage copies share their pixels until one is written, so the canvas must detach its picture
// before painting. Otherwise the copy would change with it.
void TstCanvas::copiesOfThePictureStayUntouched() {
  QImage image = Blank();
  TCanvas canvas(&image);
  const QImage copy = image; // shares the pixels until one side is written
  canvas.SetBrushColor(clRed);
  canvas.FillRect(0, 0, 10, 10);
  canvas.Ellipse(10, 10, 20, 20);
  QCOMPARE(CountOf(copy, White), 40 * 40);
  QCOMPARE(image.pixel(5, 5), qRgb(255, 0, 0));
}

void TstCanvas::heldBackShapesEndAsIfDrawnOneByOne_data() {
  QTest::addColumn<TSequence>("sequence");
  QTest::addColumn<int>("flushEvery"); // 0: only when the picture is read at the end
  const QList<std::pair<const char *, TSequence>> sequences{
      {"wave of filled circles", WaveOfFilledCircles},
      {"outlines over fills", OutlinesOverFills},
      {"random mix", RandomMix}};
  for (const auto &[name, sequence] : sequences) {
    // 0 leaves all writing to the final read, 1 writes after each shape, and 7 leaves a remainder
    // waiting at the end, such as 1 of the 260 circles. 160 is reached once by the two longer
    // sequences and not at all by the 120 outlines.
    for (const int every : {0, 1, 7, 160})
      QTest::newRow(qPrintable(QStringLiteral("%1, flushed every %2").arg(name).arg(every)))
          << sequence << every;
  }
}

void TstCanvas::heldBackShapesEndAsIfDrawnOneByOne() {
  QFETCH(TSequence, sequence);
  QFETCH(int, flushEvery);
  const QImage before = Blank(200, 150);
  QImage drawn = before;
  TCanvas oneByOne(&drawn);
  QRect drawnArea;
  // Taking the dirty area after each shape and joining the pieces gives the reference for the last
  // comparison.
  sequence(oneByOne, [&] { drawnArea |= oneByOne.TakeDirtyRect(); });

  QImage held = before;
  TCanvas canvas(&held);
  canvas.SetHoldBack(true);
  QRect heldArea;
  int shapes = 0;
  sequence(canvas, [&] {
    // Taken before any flush, so a shape has to report its area when it is asked for, not when it
    // is written.
    heldArea |= canvas.TakeDirtyRect();
    if (flushEvery > 0 && ++shapes % flushEvery == 0)
      canvas.Flush();
  });
  // Image() has to come first: it writes what still waits, and the checks after it read the held
  // picture directly.
  QCOMPARE(*canvas.Image(), drawn);
  QCOMPARE(canvas.ShapesHeldBack(), 0);
  // The area reported changed holds every changed pixel, whether held back or not.
  QVERIFY(heldArea.contains(ChangedArea(before, held)));
  // Stricter than holding each change: the areas must be equal, so holding back may not alter what
  // gets reported.
  QCOMPARE(heldArea, drawnArea);
}

void TstCanvas::heldBackShapesWaitUntilThePictureIsRead() {
  const QImage blank = Blank();
  QImage image = blank;
  TCanvas canvas(&image);
  canvas.SetHoldBack(true);
  canvas.SetBrushColor(clRed);
  canvas.FillRect(0, 0, 10, 10);
  canvas.SetPenColor(clBlue);
  canvas.Ellipse(5, 5, 15, 15);
  QCOMPARE(canvas.ShapesHeldBack(), 2);
  // Reading the local picture goes round the canvas and so does not trigger the writing.
  QCOMPARE(image, blank); // nothing written yet
  QCOMPARE(canvas.Image()->pixel(2, 2), qRgb(255, 0, 0));
  // The top of the ellipse: its box covers 5 to 14, so the outline passes through column 10 of row
  // 5. One read through Image() has written both shapes, not just the one asked about.
  QCOMPARE(image.pixel(10, 5), qRgb(0, 0, 255));

  // Ending the holding back writes what waits.
  canvas.FillRect(20, 20, 30, 30);
  QCOMPARE(image.pixel(25, 25), White);
  canvas.SetHoldBack(false);
  QCOMPARE(image.pixel(25, 25), qRgb(255, 0, 0));
  canvas.FillRect(30, 30, 35, 35); // and drawing is direct again
  QCOMPARE(image.pixel(32, 32), qRgb(255, 0, 0));
}

void TstCanvas::heldBackShapesAreFewAtATime() {
  QImage image = Blank(100, 100);
  TCanvas canvas(&image);
  canvas.SetHoldBack(true);
  canvas.SetBrushColor(clRed);
  canvas.FillRect(0, 0, 1, 1);
  // With the first fill this makes MaxHeldBack + 10 shapes, ten more than may wait. They all lie
  // away from the first pixel, so it turns red only when the first fill itself is written.
  for (int i = 1; i < TCanvas::MaxHeldBack + 10; ++i)
    canvas.FillRect(50, 50, 60, 60);
  QVERIFY(canvas.ShapesHeldBack() <= TCanvas::MaxHeldBack);
  QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0)); // the first went out to make room
}

FENWO_TEST_MAIN(TstCanvas)
#include "tst_canvas.moc"
