// SPDX-License-Identifier: GPL-3.0-or-later
// The curved path of a move: pixel by pixel (each point one of the eight neighbours of
// the one before), from exactly the start to exactly the end, bent towards its control
// point, and kept inside the canvas by the control point's choice.

#include "CurvedPath.h"
#include "TestEnv.h"

#include <QtTest>

#include <cstdlib>

class TstCurvedPath : public QObject {
  Q_OBJECT

private slots:
  void neighboursFromStartToEnd_data() {
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("control");
    QTest::addColumn<QPoint>("end");
    QTest::newRow("one point") << QPoint(7, 7) << QPoint(7, 7) << QPoint(7, 7);
    QTest::newRow("neighbours") << QPoint(7, 7) << QPoint(30, 2) << QPoint(8, 8);
    QTest::newRow("wide bend") << QPoint(10, 200) << QPoint(400, -300) << QPoint(700, 210);
    QTest::newRow("control beyond the end") << QPoint(5, 16) << QPoint(900, 900) << QPoint(20, 30);
    QTest::newRow("steep, leftwards") << QPoint(600, 20) << QPoint(100, 100) << QPoint(590, 240);
    QTest::newRow("control on the line") << QPoint(0, 0) << QPoint(50, 25) << QPoint(100, 50);
    QTest::newRow("back to the start") << QPoint(40, 40) << QPoint(140, 90) << QPoint(40, 40);
  }

  void neighboursFromStartToEnd() {
    QFETCH(QPoint, start);
    QFETCH(QPoint, control);
    QFETCH(QPoint, end);
    const std::vector<TPoint> points =
        CurvedPathPoints({start.x(), start.y()}, {control.x(), control.y()}, {end.x(), end.y()});
    QVERIFY(!points.empty());
    QCOMPARE(QPoint(points.front().X, points.front().Y), start);
    QCOMPARE(QPoint(points.back().X, points.back().Y), end);
    for (size_t i = 1; i < points.size(); ++i) {
      const int dx = std::abs(points[i].X - points[i - 1].X);
      const int dy = std::abs(points[i].Y - points[i - 1].Y);
      QVERIFY2(dx <= 1 && dy <= 1 && dx + dy > 0,
               qPrintable(QStringLiteral("step %1: (%2,%3) -> (%4,%5)")
                              .arg(i)
                              .arg(points[i - 1].X)
                              .arg(points[i - 1].Y)
                              .arg(points[i].X)
                              .arg(points[i].Y)));
    }
  }

  // The curve really bends: its middle lies off the straight line, on the control's side.
  void bendsTowardsTheControlPoint() {
    const std::vector<TPoint> points = CurvedPathPoints({0, 100}, {200, 0}, {400, 100});
    int highest = 100;
    for (const TPoint &p : points)
      highest = std::min(highest, p.Y);
    QCOMPARE(highest, 50); // a quadratic curve reaches half way to its control point
    QVERIFY(points.size() > 401); // longer than the straight line's 401 points
  }

  void controlPointKeepsTheCurveInside_data() {
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<double>("bend");
    QTest::newRow("up, full bend") << QPoint(10, 20) << QPoint(700, 30) << 1.0;
    QTest::newRow("down, full bend") << QPoint(10, 200) << QPoint(700, 210) << -1.0;
    QTest::newRow("vertical") << QPoint(300, 20) << QPoint(300, 230) << 0.6;
    QTest::newRow("straight") << QPoint(50, 50) << QPoint(500, 200) << 0.0;
  }

  void controlPointKeepsTheCurveInside() {
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(double, bend);
    const QRect canvas(QPoint(5, 16), QPoint(734, 241)); // [5, 735) x [16, 242)
    const TPoint control = CurveControlPoint({start.x(), start.y()}, {end.x(), end.y()}, bend,
                                             5, 16, 735, 242);
    QVERIFY(canvas.contains(QPoint(control.X, control.Y)));
    for (const TPoint &p : CurvedPathPoints({start.x(), start.y()}, control, {end.x(), end.y()}))
      QVERIFY2(canvas.contains(QPoint(p.X, p.Y)), qPrintable(QStringLiteral("%1,%2").arg(p.X).arg(p.Y)));
    if (bend == 0.0)
      QCOMPARE(QPoint(control.X, control.Y), (start + end) / 2);
  }
};

FENWO_TEST_MAIN(TstCurvedPath)
#include "tst_curvedpath.moc"
