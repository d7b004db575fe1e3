// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows pointer back end against Wine on a real X server: SendInput's absolute
// moves land on the X server's pointer (read from outside with xdotool), clicks reach a
// window as the system's own button messages, and the idle time starts again with them.
#include "LastInputIdleReader.h"
#include "SendInputPointer.h"
#include "XServerPointer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>
#include <QWidget>

#include <windows.h>

namespace {

class TClickTarget : public QWidget {
public:
  QList<Qt::MouseButton> Presses;
  QList<Qt::MouseButton> Releases;

protected:
  void mousePressEvent(QMouseEvent *aEvent) override { Presses << aEvent->button(); }
  void mouseReleaseEvent(QMouseEvent *aEvent) override { Releases << aEvent->button(); }
};

class TKeyTarget : public QWidget {
public:
  QList<int> Presses;
  QList<int> Releases;

protected:
  void keyPressEvent(QKeyEvent *aEvent) override { Presses << aEvent->key(); }
  void keyReleaseEvent(QKeyEvent *aEvent) override { Releases << aEvent->key(); }
};

} // namespace

class TestWinPointer : public QObject {
  Q_OBJECT

private slots:
  // The program moves the pointer once its window is up; under Wine the X11 driver
  // joins the X server with the process's first window, and a move sent before it
  // reaches only Wine's own idea of the pointer.
  void initTestCase() {
    fWindow.setGeometry(600, 100, 200, 100);
    fWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fWindow));
  }

  void absoluteCoordinate_data() {
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("size");
    QTest::newRow("first pixel") << 0 << 0 << 1280;
    QTest::newRow("last pixel") << 1279 << 0 << 1280;
    QTest::newRow("middle") << 640 << 0 << 1280;
    QTest::newRow("left monitor, negative origin") << -1024 << -1024 << 2304;
    QTest::newRow("last pixel of a wide desk") << 1279 << -1024 << 2304;
    QTest::newRow("odd size") << 766 << 0 << 767;
  }
  // Whichever mapping the system applies (v * size / 65536 taken down, or the corners
  // 0 and 65535 on the first and last pixel, rounded), the coordinate lands on the pixel
  // asked for.
  void absoluteCoordinate() {
    QFETCH(int, pixel);
    QFETCH(int, origin);
    QFETCH(int, size);
    const int v = AbsoluteInputCoordinate(pixel, origin, size);
    QVERIFY(v >= 0 && v <= 65535);
    QCOMPARE(origin + int((qint64(v) * size) >> 16), pixel);
    QCOMPARE(origin + qRound(double(v) * (size - 1) / 65535.0), pixel);
  }

  void movesReachTheXServer_data() {
    QTest::addColumn<QPoint>("target");
    QTest::newRow("top left") << QPoint(0, 0);
    QTest::newRow("inside") << QPoint(123, 456);
    QTest::newRow("bottom right") << QPoint(1279, 1023);
    QTest::newRow("centre") << QPoint(640, 512);
  }
  void movesReachTheXServer() {
    QFETCH(QPoint, target);
    TSendInputPointer pointer;
    QVERIFY(pointer.Reaches());
    // Wine sends the X server only moves that change where it believes the pointer is,
    // and a new Wine session believes it at 0,0 wherever the X server has it: a step
    // aside first makes the move to the target one that changes something.
    pointer.SetCursorPos(target.x() == 0 ? 7 : target.x() - 7, target.y() == 0 ? 7 : target.y() - 7);
    pointer.SetCursorPos(target.x(), target.y());
    // Wine hands the move to the X server from its own queue: wait for it there.
    std::optional<QPoint> seen;
    QTRY_VERIFY2_WITH_TIMEOUT((seen = XServerPointer()) && *seen == target,
                              qPrintable(seen ? QStringLiteral("seen %1,%2").arg(seen->x()).arg(seen->y())
                                              : QStringLiteral("xdotool gave nothing")),
                              5000);
    POINT system{};
    QVERIFY(GetCursorPos(&system));
    QCOMPARE(QPoint(system.x, system.y), target);
  }

  // A walk of single steps, as the worker sends them, ends where the last one went.
  void stepsFollowOneAnother() {
    TSendInputPointer pointer;
    for (int i = 0; i <= 50; ++i)
      pointer.SendCursorPos(300 + i, 300 + i / 2);
    pointer.Flush();
    std::optional<QPoint> seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen = XServerPointer()) && *seen == QPoint(350, 325), 5000);
  }

  void clicksReachAWindow_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("button");
    QTest::newRow("left") << quint32(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP)
                          << int(Qt::LeftButton);
    QTest::newRow("right") << quint32(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP)
                           << int(Qt::RightButton);
  }
  void clicksReachAWindow() {
    QFETCH(quint32, flags);
    QFETCH(int, button);
    TClickTarget target;
    target.setGeometry(200, 200, 300, 200);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    target.activateWindow();
    TSendInputPointer pointer;
    const QPoint inside = target.mapToGlobal(QPoint(150, 100));
    pointer.SetCursorPos(inside.x(), inside.y());
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), inside, 5000);
    pointer.mouse_event(flags);
    QTRY_COMPARE_WITH_TIMEOUT(target.Presses, QList<Qt::MouseButton>{Qt::MouseButton(button)}, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(target.Releases, QList<Qt::MouseButton>{Qt::MouseButton(button)}, 5000);
  }

  // The idle time of "Pause While I'm Active" grows while nothing happens and starts
  // again with a move.
  void idleTimeStartsAgainWithAMove() {
    TLastInputIdleReader reader;
    TSendInputPointer pointer;
    pointer.SetCursorPos(10, 10);
    QTest::qWait(600);
    const std::optional<qint64> before = reader.IdleMs();
    QVERIFY(before);
    QVERIFY2(*before >= 400, qPrintable(QString::number(*before)));
    pointer.SetCursorPos(20, 20);
    const std::optional<qint64> after = reader.IdleMs();
    QVERIFY(after);
    QVERIFY2(*after < *before, qPrintable(QStringLiteral("%1 then %2").arg(*before).arg(*after)));
  }

  void nudgeCountsWherePointerStays_data() {
    QTest::addColumn<QPoint>("start");
    QTest::newRow("inside") << QPoint(400, 300);
    QTest::newRow("right edge") << QPoint(1279, 500);
  }
  // "Activity: Nudge": the system takes input (the idle time starts again) and the
  // pointer is where it was, for the system and for the X server under it.
  void nudgeCountsWherePointerStays() {
    QFETCH(QPoint, start);
    TLastInputIdleReader reader;
    TSendInputPointer pointer;
    pointer.SetCursorPos(start.x() - 5, start.y() - 5);
    pointer.SetCursorPos(start.x(), start.y());
    std::optional<QPoint> seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen = XServerPointer()) && *seen == start, 5000);
    QTest::qWait(600);
    const std::optional<qint64> before = reader.IdleMs();
    QVERIFY(before);
    QVERIFY2(*before >= 400, qPrintable(QString::number(*before)));
    QVERIFY(pointer.Nudge());
    const std::optional<qint64> after = reader.IdleMs();
    QVERIFY(after);
    QVERIFY2(*after < *before, qPrintable(QStringLiteral("%1 then %2").arg(*before).arg(*after)));
    POINT system{};
    QVERIFY(GetCursorPos(&system));
    QCOMPARE(QPoint(system.x, system.y), start);
    // Give Wine time to hand the two moves to the X server, then look there.
    QTest::qWait(300);
    seen = XServerPointer();
    QVERIFY(seen);
    QCOMPARE(*seen, start);
  }

  void keyTapIsSeen_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("qtKey");
    QTest::newRow("F15") << int(TQuietKey::F15) << int(Qt::Key_F15);
    QTest::newRow("Shift") << int(TQuietKey::Shift) << int(Qt::Key_Shift);
  }
  // "Also Press a Key": the tap counts as input and reaches the window with the focus
  // as a press and a release of that key, nothing else.
  void keyTapIsSeen() {
    QFETCH(int, key);
    QFETCH(int, qtKey);
    TKeyTarget target;
    target.setFocusPolicy(Qt::StrongFocus);
    target.setGeometry(200, 200, 300, 200);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    target.activateWindow();
    target.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&target));
    TLastInputIdleReader reader;
    TSendInputPointer pointer;
    QVERIFY(pointer.HasKeyboard());
    QTest::qWait(600);
    const std::optional<qint64> before = reader.IdleMs();
    QVERIFY(before);
    QVERIFY2(*before >= 400, qPrintable(QString::number(*before)));
    QVERIFY(pointer.TapKey(TQuietKey(key)));
    const std::optional<qint64> after = reader.IdleMs();
    QVERIFY(after);
    QVERIFY2(*after < *before, qPrintable(QStringLiteral("%1 then %2").arg(*before).arg(*after)));
    QTRY_COMPARE_WITH_TIMEOUT(target.Releases, QList<int>{qtKey}, 5000);
    QCOMPARE(target.Presses, QList<int>{qtKey});
  }

  void idleTicksWrapAround_data() {
    QTest::addColumn<quint32>("last");
    QTest::addColumn<quint32>("now");
    QTest::addColumn<qint64>("idle");
    QTest::newRow("plain") << 1000u << 4000u << qint64(3000);
    QTest::newRow("across the wrap") << 0xFFFFFF00u << 0x100u << qint64(0x200);
    QTest::newRow("none") << 77u << 77u << qint64(0);
  }
  void idleTicksWrapAround() {
    QFETCH(quint32, last);
    QFETCH(quint32, now);
    QFETCH(qint64, idle);
    QCOMPARE(TicksSince(last, now), idle);
  }

private:
  QWidget fWindow;
};

QTEST_MAIN(TestWinPointer)
#include "tst_win_pointer.moc"
