// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer-move worker against a recording pointer and a recording canvas: the
// worker thread runs for real and hands its steps to this test's main thread.

#include "CurvedPath.h"
#include "fake/RecordingPointer.h"
#include "Random.h"
#include "TestEnv.h"
#include "WorkerFixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(TClickAfterMove)

using THost = TFakeDrawHost<TRecordingPointer>;

namespace {

struct TMoveOptions {
  TPoint Start{0, 0};
  TPoint End{0, 0};
  TChangeColor *Color = nullptr;
  bool RandomPen = false;
  bool GraphMode = true;
  bool MoveDelay = false;
  TClickAfterMove Click = cmNone;
  bool WavePen = false;
  bool IncreaseWave = true;
  int LastPenSize = 2;
};

TDrawPointsLineThread *Launch(THost &aHost, TCanvas &aCanvas, const TMoveOptions &o,
                              std::vector<TPoint> aPath = {}) {
  return new TDrawPointsLineThread(&aCanvas, o.Start, o.End, TPoint{0, 0}, o.Color, o.RandomPen,
                                   o.GraphMode, o.MoveDelay, o.Click, o.WavePen, o.IncreaseWave,
                                   o.LastPenSize, &aHost, std::move(aPath));
}

// Canvas points visited, from the pointer positions and the host's corner.
QList<QPoint> VisitedPoints(const THost &aHost) {
  QList<QPoint> points;
  for (const QPoint &p : aHost.PointerBackEnd.Positions())
    points.append(p - QPoint(aHost.Corner.X, aHost.Corner.Y));
  return points;
}

// A colour object whose colour and size hold still.
void Freeze(TChangeColor &aColor, TColor aRgb, int aSize) {
  aColor.RedChange = aColor.GreenChange = aColor.BlueChange = aColor.SizeChange = false;
  aColor.SetRed(static_cast<std::int16_t>(aRgb & 0xFF));
  aColor.SetGreen(static_cast<std::int16_t>((aRgb >> 8) & 0xFF));
  aColor.SetBlue(static_cast<std::int16_t>((aRgb >> 16) & 0xFF));
  aColor.SetCurrenColor();
  aColor.SetSize(static_cast<std::int16_t>(aSize));
}

} // namespace

class TstDrawLineThread : public QObject {
  Q_OBJECT

private slots:
  void lineWalk_data();
  void lineWalk();
  void curvedPathWalkedPointByPoint();
  void stopBeforeFirstPoint();
  void graphModeOffMovesOnly();
  void wavePenSequence();
  void randomPenEqualBounds();
  void shapeTable_data();
  void shapeTable();
  void randomShapeNeverRoundRect();
  void clickAfterMove_data();
  void clickAfterMove();
  void clickOnlyOnTheBareCanvas_data();
  void clickOnlyOnTheBareCanvas();
  void moveDelaySleepsAtEachPoint();
  void threadAndEndNotification();
  void ownColourObjectWhenNoneGiven();
};

void TstDrawLineThread::lineWalk_data() {
  QTest::addColumn<QPoint>("start");
  QTest::addColumn<QPoint>("end");
  QTest::addColumn<QList<QPoint>>("points");
  QTest::newRow("start equals end") << QPoint(5, 5) << QPoint(5, 5) << QList<QPoint>{{5, 5}};
  QTest::newRow("x-major (10,10)-(13,11)")
      << QPoint(10, 10) << QPoint(13, 11)
      << QList<QPoint>{{10, 10}, {11, 10}, {12, 11}, {13, 11}};
  QTest::newRow("45 degrees, all diagonal")
      << QPoint(2, 3) << QPoint(5, 6) << QList<QPoint>{{2, 3}, {3, 4}, {4, 5}, {5, 6}};
  QTest::newRow("45 degrees backwards")
      << QPoint(5, 6) << QPoint(2, 3) << QList<QPoint>{{5, 6}, {4, 5}, {3, 4}, {2, 3}};
  QTest::newRow("vertical, all straight")
      << QPoint(4, 2) << QPoint(4, 5) << QList<QPoint>{{4, 2}, {4, 3}, {4, 4}, {4, 5}};
  QTest::newRow("y-major up and left")
      << QPoint(10, 10) << QPoint(9, 7) << QList<QPoint>{{10, 10}, {10, 9}, {9, 8}, {9, 7}};
  QTest::newRow("horizontal left")
      << QPoint(3, 1) << QPoint(0, 1) << QList<QPoint>{{3, 1}, {2, 1}, {1, 1}, {0, 1}};
}

void TstDrawLineThread::lineWalk() {
  QFETCH(QPoint, start);
  QFETCH(QPoint, end);
  QFETCH(QList<QPoint>, points);
  QImage image(32, 32, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {start.x(), start.y()};
  o.End = {end.x(), end.y()};
  o.Color = &color;
  auto *worker = Launch(host, canvas, o);
  QVERIFY(WaitForEnd(worker));

  QCOMPARE(VisitedPoints(host), points);
  // One shape per point, at that point (Fill Circle with r 0 collapses onto it).
  QCOMPARE(canvas.Shapes.size(), points.size());
  for (int i = 0; i < points.size(); ++i)
    QCOMPARE(canvas.Shapes[i].Box.topLeft(), points[i]);
  // The hand-back runs once, after the last point; no click without one asked for.
  QCOMPARE(host.Log.count(QStringLiteral("wave")), 1);
  QCOMPARE(host.Log.last(), QStringLiteral("controls"));
  QVERIFY(host.PointerBackEnd.ButtonFlags().isEmpty());
  QVERIFY(host.OnMainThread);
  // Once its last shape is drawn, the move says so once, so the window shows it at once.
  QVERIFY(host.Changes > 0);
  QCOMPARE(host.DrawnAfter, QList<int>{host.Changes});
}

// A curved path is walked point by point as the straight line is: the pointer visits
// every point, and in graph mode the pen steps and a shape is drawn at each of them.
void TstDrawLineThread::curvedPathWalkedPointByPoint() {
  QImage image(64, 64, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  color.RedChange = true;
  color.GreenChange = color.BlueChange = color.SizeChange = false;
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {2, 50};
  o.End = {60, 40};
  o.Color = &color;
  const std::vector<TPoint> path = CurvedPathPoints(o.Start, {30, 0}, o.End);
  auto *worker = Launch(host, canvas, o, path);
  QVERIFY(WaitForEnd(worker));

  QList<QPoint> expected;
  for (const TPoint &p : path)
    expected.append(QPoint(p.X, p.Y));
  QCOMPARE(VisitedPoints(host), expected);
  QCOMPARE(VisitedPoints(host).last(), QPoint(60, 40));
  QCOMPARE(canvas.Shapes.size(), expected.size());
  for (int i = 1; i < canvas.Shapes.size(); ++i)
    QVERIFY2(canvas.Shapes[i].PenColor != canvas.Shapes[i - 1].PenColor,
             qPrintable(QStringLiteral("the pen did not step at point %1").arg(i)));
  QCOMPARE(host.Log.count(QStringLiteral("wave")), 1);
}

void TstDrawLineThread::stopBeforeFirstPoint() {
  QImage image(32, 32, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  const TColor before = color.CurrentColor();
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {1, 1};
  o.End = {20, 9};
  o.Color = &color;
  o.Click = cmRigth;
  auto *worker = Launch(host, canvas, o);
  // The worker is waiting for this thread to answer its first question: the flag is set
  // before any point step can run.
  worker->SetStopMove(true);
  QVERIFY(worker->StopMove());
  QVERIFY(WaitForEnd(worker));

  QVERIFY(host.PointerBackEnd.Positions().isEmpty());
  QVERIFY(canvas.Shapes.isEmpty());
  QCOMPARE(color.CurrentColor(), before);
  // The click step reads the window's corner to tell where the unmoved pointer stands.
  QCOMPARE(host.Log, (QStringList{"shape", "wave", "copy", "controls", "popup", "point"}));
  QCOMPARE(host.PointerBackEnd.ButtonFlags(),
           (QVector<std::uint32_t>{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}));
}

void TstDrawLineThread::graphModeOffMovesOnly() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage untouched = image;
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  const TColor colourBefore = color.CurrentColor();
  const int redBefore = color.Red();
  const int sizeBefore = color.Size();
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {1, 1};
  o.End = {4, 2};
  o.Color = &color;
  o.GraphMode = false;
  o.WavePen = true;
  auto *worker = Launch(host, canvas, o);
  QVERIFY(WaitForEnd(worker));

  QCOMPARE(host.PointerBackEnd.Positions().size(), 4);
  QVERIFY(canvas.Shapes.isEmpty());
  QCOMPARE(image, untouched);
  QVERIFY(host.DrawnAfter.isEmpty()); // nothing drawn, nothing to show
  QCOMPARE(color.CurrentColor(), colourBefore);
  QCOMPARE(int(color.Red()), redBefore);
  QCOMPARE(int(color.Size()), sizeBefore);
  // The wave state goes back unchanged: no point step touched it.
  QCOMPARE(host.Log.count(QStringLiteral("wave")), 1);
  QCOMPARE(host.IncreaseWave, true);
  QCOMPARE(host.LastPenSize, 2);
}

void TstDrawLineThread::wavePenSequence() {
  QImage image(64, 64, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  Freeze(color, clBlue, 7); // fPenWidth is the colour object's size: 7
  color.SizeFrom = 1;
  color.SizeTo = 5;
  THost host;
  host.WindowColor = &color;
  host.Shape = 0; // Fill Circle: Ellipse(x - r, y - r, x + r, y + r)
  TMoveOptions o;
  o.Start = {20, 20};
  o.End = {28, 20};
  o.Color = &color;
  o.WavePen = true;
  o.IncreaseWave = true;
  o.LastPenSize = 2;
  auto *worker = Launch(host, canvas, o);
  QVERIFY(WaitForEnd(worker));

  QList<int> widths, radii;
  for (const auto &shape : canvas.Shapes) {
    widths.append(shape.PenWidth);
    radii.append(shape.R());
    QCOMPARE(shape.Op, QStringLiteral("Ellipse"));
    QCOMPARE(shape.Brush, TBrushStyle::bsSolid);
    QCOMPARE(shape.PenColor, clBlue);
  }
  QCOMPARE(widths, (QList<int>{7, 4, 7, 4, 7, 2, 7, 2, 7}));
  QCOMPARE(radii, (QList<int>{1, 2, 2, 2, 1, 1, 0, 1, 1}));
  // Sizes 3 4 5 4 3 2 1 2 3: the last is 3, growing again since 1 was reached.
  QCOMPARE(host.LastPenSize, 3);
  QCOMPARE(host.IncreaseWave, true);
}

void TstDrawLineThread::randomPenEqualBounds() {
  QImage image(64, 64, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  Freeze(color, clRed, 3);
  color.SizeFrom = 10;
  color.SizeTo = 10;
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {30, 30};
  o.End = {35, 32};
  o.Color = &color;
  o.WavePen = true;
  o.RandomPen = true;
  o.LastPenSize = 4;
  auto *worker = Launch(host, canvas, o);
  QVERIFY(WaitForEnd(worker));

  QCOMPARE(canvas.Shapes.size(), 6);
  for (const auto &shape : canvas.Shapes) {
    QCOMPARE(shape.PenWidth, 10);
    QCOMPARE(shape.R(), 5);
  }
  // The random pen leaves the wave state alone.
  QCOMPARE(host.LastPenSize, 4);
}

void TstDrawLineThread::shapeTable_data() {
  // A random pen with equal bounds 10 gives r = 5 before the table doubles it.
  QTest::addColumn<int>("shape");
  QTest::addColumn<QString>("op");
  QTest::addColumn<int>("halfSize");
  QTest::addColumn<int>("penWidth");
  QTest::addColumn<TBrushStyle>("brush");
  QTest::addColumn<int>("corner");
  QTest::newRow("0 Fill Circle") << 0 << "Ellipse" << 5 << 10 << TBrushStyle::bsSolid << 0;
  QTest::newRow("1 Circle") << 1 << "Ellipse" << 10 << 1 << TBrushStyle::bsClear << 0;
  QTest::newRow("2 Fill Rect") << 2 << "FillRect" << 10 << 10 << TBrushStyle::bsSolid << 0;
  QTest::newRow("3 Rect") << 3 << "FrameRect" << 10 << 10 << TBrushStyle::bsSolid << 0;
  QTest::newRow("4 Fill Round Rect") << 4 << "RoundRect" << 5 << 10 << TBrushStyle::bsSolid << 1;
  QTest::newRow("5 Round Rect") << 5 << "RoundRect" << 10 << 1 << TBrushStyle::bsClear << 3;
  QTest::newRow("none selected") << -1 << "" << 0 << 0 << TBrushStyle::bsSolid << 0;
}

void TstDrawLineThread::shapeTable() {
  QFETCH(int, shape);
  QFETCH(QString, op);
  QFETCH(int, halfSize);
  QFETCH(int, penWidth);
  QFETCH(TBrushStyle, brush);
  QFETCH(int, corner);
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  Freeze(color, clGreen, 3);
  color.SizeFrom = color.SizeTo = 10;
  // Red alone steps, 0 -> 1 -> 2, so the colour step shows.
  color.RedChange = true;
  THost host;
  host.WindowColor = &color;
  host.Shape = shape;
  TMoveOptions o;
  o.Start = {40, 50};
  o.End = {41, 50};
  o.Color = &color;
  o.WavePen = true;
  o.RandomPen = true;
  auto *worker = Launch(host, canvas, o);
  QVERIFY(WaitForEnd(worker));

  // Nothing selected still moves the pointer and steps the colour.
  QCOMPARE(host.PointerBackEnd.Positions().size(), 2);
  QCOMPARE(int(color.Red()), 2);
  if (op.isEmpty()) {
    QVERIFY(canvas.Shapes.isEmpty());
    QCOMPARE(image.pixel(40, 50), qRgb(255, 255, 255));
    return;
  }
  QCOMPARE(canvas.Shapes.size(), 2);
  const auto &first = canvas.Shapes[0];
  QCOMPARE(first.Op, op);
  QCOMPARE(first.Box, QRect(40 - halfSize, 50 - halfSize, 2 * halfSize, 2 * halfSize));
  if (op != QLatin1String("FillRect") && op != QLatin1String("FrameRect"))
    QCOMPARE(first.PenWidth, penWidth);
  QCOMPARE(first.Brush, brush);
  QCOMPARE(first.CornerW, corner);
  QCOMPARE(first.CornerH, corner);
  QCOMPARE(first.BrushColor, clGreen | 0x01);
  QCOMPARE(first.PenColor, clGreen | 0x01);
  // The second point's shape is centred one pixel to the right.
  QCOMPARE(canvas.Shapes[1].Box.center() - first.Box.center(), QPoint(1, 0));
  // Something of the shape's colour reached the picture.
  bool painted = false;
  for (int y = 30; y <= 70 && !painted; ++y)
    for (int x = 20; x <= 70 && !painted; ++x)
      painted = (image.pixel(x, y) & 0x00FFFF) == 0x008000; // green 0x80, blue 0
  QVERIFY(painted);
}

void TstDrawLineThread::randomShapeNeverRoundRect() {
  QImage image(64, 64, QImage::Format_RGB32);
  TChangeColor color;
  Freeze(color, clRed, 3);
  color.SizeFrom = color.SizeTo = 6;
  RandomSeed(20240611);
  QSet<QString> seen;
  for (int move = 0; move < 60; ++move) {
    TRecordingCanvas canvas(&image);
    THost host;
    host.WindowColor = &color;
    host.Shape = 6; // "Random"
    TMoveOptions o;
    o.Start = {20, 20};
    o.End = {22, 21};
    o.Color = &color;
    o.WavePen = true;
    o.RandomPen = true;
    auto *worker = Launch(host, canvas, o);
    QVERIFY(WaitForEnd(worker));
    QCOMPARE(canvas.Shapes.size(), 3);
    const auto kind = [](const TRecordingCanvas::TShape &s) {
      return s.Op + (s.Brush == TBrushStyle::bsClear ? QStringLiteral(" clear")
                                                     : QStringLiteral(" solid"));
    };
    // One shape for the whole move.
    QCOMPARE(kind(canvas.Shapes[1]), kind(canvas.Shapes[0]));
    QCOMPARE(kind(canvas.Shapes[2]), kind(canvas.Shapes[0]));
    seen.insert(kind(canvas.Shapes[0]));
  }
  QVERIFY(!seen.contains(QStringLiteral("RoundRect clear")));
  QCOMPARE(seen, (QSet<QString>{"Ellipse solid", "Ellipse clear", "FillRect solid",
                                "FrameRect solid", "RoundRect solid"}));
}

void TstDrawLineThread::clickAfterMove_data() {
  QTest::addColumn<TClickAfterMove>("click");
  QTest::addColumn<QVector<std::uint32_t>>("flags");
  QTest::newRow("none") << cmNone << QVector<std::uint32_t>{};
  QTest::newRow("left") << cmLeft
                        << QVector<std::uint32_t>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  QTest::newRow("right") << cmRigth
                         << QVector<std::uint32_t>{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};
}

void TstDrawLineThread::clickAfterMove() {
  QFETCH(TClickAfterMove, click);
  QFETCH(QVector<std::uint32_t>, flags);
  QImage image(32, 32, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {3, 3};
  o.End = {6, 4};
  o.Color = &color;
  o.Click = click;
  auto *worker = Launch(host, canvas, o);
  QVERIFY(WaitForEnd(worker));

  QCOMPARE(host.PointerBackEnd.ButtonFlags(), flags);
  const auto calls = host.PointerBackEnd.Calls();
  if (!flags.isEmpty()) {
    // The buttons go where the last point put the pointer, after the whole move.
    QCOMPARE(calls.size(), 4 + 2);
    QCOMPARE(calls[3].Kind, TRecordingPointer::TCall::SetCursorPosCall);
    QCOMPARE(QPoint(calls[3].X, calls[3].Y), QPoint(106, 204));
    // The canvas loses its context menu before the buttons are pressed.
    QCOMPARE(host.Log.mid(host.Log.size() - 4),
             (QStringList{"wave", "copy", "controls", "popup"}));
  } else {
    QVERIFY(!host.Log.contains(QStringLiteral("popup")));
  }
}

// The host is asked where the pointer stands after the move; over a control the buttons
// are left alone, the rest of the move is the same.
void TstDrawLineThread::clickOnlyOnTheBareCanvas_data() {
  QTest::addColumn<bool>("onControl");
  QTest::addColumn<bool>("stopFirst");
  QTest::addColumn<QPoint>("asked");
  QTest::newRow("bare canvas") << false << false << QPoint(106, 204);
  QTest::newRow("on a control") << true << false << QPoint(106, 204);
  // Stopped before its first point, the pointer is still at the start.
  QTest::newRow("stopped at once, on a control") << true << true << QPoint(103, 203);
}
void TstDrawLineThread::clickOnlyOnTheBareCanvas() {
  QFETCH(bool, onControl);
  QFETCH(bool, stopFirst);
  QFETCH(QPoint, asked);
  QImage image(32, 32, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  THost host;
  host.WindowColor = &color;
  if (onControl)
    host.OffCanvas = {asked};
  TMoveOptions o;
  o.Start = {3, 3};
  o.End = {6, 4};
  o.Color = &color;
  o.Click = cmLeft;
  // Holding the main thread keeps the worker from its first point until the flag is set.
  auto *worker = Launch(host, canvas, o);
  if (stopFirst)
    worker->SetStopMove(true);
  QVERIFY(WaitForEnd(worker));
  QCOMPARE(host.ClickAsked, QList<QPoint>{asked});
  QCOMPARE(host.PointerBackEnd.Positions().size(), stopFirst ? 0 : 4);
  const QVector<std::uint32_t> clicked{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  QCOMPARE(host.PointerBackEnd.ButtonFlags(), onControl ? QVector<std::uint32_t>{} : clicked);
  QVERIFY(host.Log.contains(QStringLiteral("popup")));
}

// "Move Delay" pauses at least a millisecond before each point: 400 points take at least
// 400 ms (without it they take a fraction of that; a busy machine only adds time).
void TstDrawLineThread::moveDelaySleepsAtEachPoint() {
  QImage image(500, 20, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {0, 5};
  o.End = {399, 5};
  o.Color = &color;
  o.MoveDelay = true;
  QElapsedTimer clock;
  clock.start();
  auto *worker = Launch(host, canvas, o);
  QVERIFY(WaitForEnd(worker, 60000));
  QCOMPARE(host.PointerBackEnd.Positions().size(), 400);
  QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
}

void TstDrawLineThread::threadAndEndNotification() {
  QImage image(32, 32, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor color;
  THost host;
  host.WindowColor = &color;
  TMoveOptions o;
  o.Start = {1, 1};
  o.End = {9, 5};
  o.Color = &color;
  o.Click = cmLeft;
  o.MoveDelay = true;
  auto *worker = Launch(host, canvas, o);
  QObject *const expectedSender = worker;
  QPointer<TDrawPointsLineThread> guard(worker);
  QCOMPARE(worker->objectName(), QStringLiteral("DrawPointsThread"));
  QCOMPARE(worker->priority(), QThread::LowestPriority);
  QVERIFY(worker->isRunning());

  // What the steps had done when the end notification arrived, and on which thread.
  QStringList logAtEnd;
  QThread *notifiedOn = nullptr;
  bool endedFlag = false;
  QObject *sender = nullptr;
  connect(worker, &TDrawPointsLineThread::Terminated, this, [&](QObject *aSender) {
    logAtEnd = host.Log;
    notifiedOn = QThread::currentThread();
    endedFlag = worker->HasEnded();
    sender = aSender;
  });
  QVERIFY(WaitForEnd(worker));
  QVERIFY(guard.isNull()); // freed itself
  QCOMPARE(notifiedOn, QCoreApplication::instance()->thread());
  QCOMPARE(sender, expectedSender);
  QVERIFY(endedFlag);
  QCOMPARE(logAtEnd.last(), QStringLiteral("popup"));
  QCOMPARE(host.PointerBackEnd.ButtonFlags().size(), 2);
  QCOMPARE(host.PointerBackEnd.Positions().size(), 9);
  QVERIFY(host.OnMainThread);
  QCOMPARE(TDrawPointsLineThread::LiveCount(), 0);
}

void TstDrawLineThread::ownColourObjectWhenNoneGiven() {
  QImage image(32, 32, QImage::Format_RGB32);
  TRecordingCanvas canvas(&image);
  TChangeColor windowColor;
  THost host;
  host.WindowColor = &windowColor;
  TMoveOptions o;
  o.Start = {1, 1};
  o.End = {3, 1};
  o.Color = nullptr;
  auto *worker = Launch(host, canvas, o);
  TChangeColor *own = worker->ChangeColor();
  QVERIFY(own != nullptr);
  QVERIFY(own != &windowColor);
  QVERIFY(WaitForEnd(worker));
  QCOMPARE(canvas.Shapes.size(), 3);
  // The hand-back copies from the worker's own object into the window's.
  QCOMPARE(host.CopiedFrom, own);
  QCOMPARE(host.CopiedTo, &windowColor);
  QCOMPARE(host.ControlsExt, false);
}

FENWO_TEST_MAIN(TstDrawLineThread)
#include "tst_drawlinethread.moc"
