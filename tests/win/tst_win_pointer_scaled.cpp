// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer back end at a scale of 2, as on a monitor of 192 dpi: the program's points
// are in Qt's logical pixels (its window geometry), the system's in device pixels, and a
// move lands on the device pixel under the logical point (read from outside with xdotool).
#include "SendInputPointer.h"
#include "XServerPointer.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>
#include <QWidget>

class TestWinPointerScaled : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    fWindow.setGeometry(100, 100, 200, 100);
    fWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fWindow));
  }

  void logicalPointsLandOnDevicePixels_data() {
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<QPoint>("device");
    QTest::newRow("origin") << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("inside") << QPoint(100, 50) << QPoint(200, 100);
    QTest::newRow("last logical pixel") << QPoint(639, 511) << QPoint(1278, 1022);
  }
  void logicalPointsLandOnDevicePixels() {
    QFETCH(QPoint, logical);
    QFETCH(QPoint, device);
    QCOMPARE(WindowsDevicePoint(logical), device);
    TSendInputPointer pointer;
    pointer.SetCursorPos(logical.x() + 3, logical.y() + 3); // a move that changes something
    pointer.SetCursorPos(logical.x(), logical.y());
    std::optional<QPoint> seen;
    QTRY_VERIFY2_WITH_TIMEOUT((seen = XServerPointer()) && *seen == device,
                              qPrintable(seen ? QStringLiteral("seen %1,%2").arg(seen->x()).arg(seen->y())
                                              : QStringLiteral("xdotool gave nothing")),
                              5000);
    // What Qt reads back is the logical point again.
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), logical, 5000);
  }

private:
  QWidget fWindow;
};

int main(int argc, char **argv) {
  // Before the application: the scale Qt gives every screen.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  TestWinPointerScaled test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_win_pointer_scaled.moc"
