// SPDX-License-Identifier: GPL-3.0-or-later
// The XTest pointer back end on a real X server: where the pointer lands, that the
// server counts the moves as user activity, and that clicks reach a window as real
// button events. Also one full move of the worker with that back end.

#include "TestEnv.h"
#include "WorkerFixture.h"
#include "x11/X11Pointer.h"

#include <QMouseEvent>
#include <QWidget>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// A connection of the test's own, as another program would see the server.
class TXQuery {
public:
  // A null name makes Xlib take the server from DISPLAY. If the connection fails the pointer stays
  // null, and PointerPos and IdleMs pass it on unchecked, so they need an open connection.
  TXQuery() : fDisplay(XOpenDisplay(nullptr)) {}
  ~TXQuery() {
    if (fDisplay)
      XCloseDisplay(fDisplay);
  }
  bool Ok() const { return fDisplay != nullptr; }

  // Asks the server itself over this separate connection, so the answer owes nothing to what Qt or
  // the back end believes about the pointer.
  QPoint PointerPos() const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(fDisplay, DefaultRootWindow(fDisplay), &root, &child, &rootX, &rootY, &winX,
                  &winY, &mask);
    return QPoint(rootX, rootY);
  }

  // Milliseconds since the last input, as the screen saver sees it; -1 without the
  // extension.
  long IdleMs() const {
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(fDisplay, &eventBase, &errorBase))
      return -1;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(fDisplay, DefaultRootWindow(fDisplay), info);
    // The idle field is unsigned; the signed result leaves room for -1 as the answer without the
    // extension.
    const long idle = static_cast<long>(info->idle);
    XFree(info);
    return idle;
  }

private:
  Display *fDisplay;
};

// A target window that keeps presses and releases in separate lists, in order of arrival, so a
// test can tell a held button from a finished click.
class TButtonRecorder : public QWidget {
public:
  QList<Qt::MouseButton> Presses;
  QList<Qt::MouseButton> Releases;
  QList<QPoint> PressAt;

protected:
  void mousePressEvent(QMouseEvent *e) override {
    Presses.append(e->button());
    PressAt.append(e->globalPosition().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent *e) override { Releases.append(e->button()); }
  // A right press can also bring a context menu event; accepting it ends it here.
  void contextMenuEvent(QContextMenuEvent *e) override { e->accept(); }
};

} // namespace

class TstPointerX11 : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void moveLandsOnTheScreenPosition_data();
  void moveLandsOnTheScreenPosition();
  void moveResetsTheIdleTime();
  void clickReachesTheWindowUnderThePointer_data();
  void clickReachesTheWindowUnderThePointer();
  void noDisplayGivesABackEndThatDoesNothing();
  void workerMovesTheRealPointer();
};

// Qt Test runs this first, and a failure here keeps the other tests from running.
void TstPointerX11::initTestCase() {
  TX11Pointer pointer;
  QVERIFY2(pointer.Ok(), "the X server has no XTEST");
}

void TstPointerX11::moveLandsOnTheScreenPosition_data() {
  QTest::addColumn<QPoint>("to");
  QTest::newRow("origin") << QPoint(0, 0);
  QTest::newRow("middle") << QPoint(640, 512);
  QTest::newRow("odd") << QPoint(123, 987);
  // The last pixel of a 1280 by 1024 screen; on a smaller one the server would hold the pointer at
  // the edge and the row would fail.
  QTest::newRow("bottom right") << QPoint(1279, 1023);
}

void TstPointerX11::moveLandsOnTheScreenPosition() {
  QFETCH(QPoint, to);
  TXQuery x;
  QVERIFY(x.Ok());
  auto pointer = CreatePointerBackEnd();
  // A known start that differs from every row's target, so a pointer already in place cannot pass
  // for a move. Positions are read without a retry, so each move must have reached the server when
  // SetCursorPos returns.
  pointer->SetCursorPos(17, 19);
  QCOMPARE(x.PointerPos(), QPoint(17, 19));
  pointer->SetCursorPos(to.x(), to.y());
  QCOMPARE(x.PointerPos(), to);
}

void TstPointerX11::moveResetsTheIdleTime() {
  TXQuery x;
  QVERIFY(x.Ok());
  QVERIFY2(x.IdleMs() >= 0, "the X server has no MIT-SCREEN-SAVER");
  // Let the server see no input for more than a second first.
  QTRY_VERIFY_WITH_TIMEOUT(x.IdleMs() > 1200, 10000);
  auto pointer = CreatePointerBackEnd();
  const QPoint now = x.PointerPos();
  // The target always differs from the present place: from 300,300 it goes to 301,300, and from
  // 1279,1023 to 300,300.
  pointer->SetCursorPos(now.x() == 300 ? 301 : 300, 300);
  const long idle = x.IdleMs();
  QVERIFY2(idle < 300, qPrintable(QString::number(idle)));
}

void TstPointerX11::clickReachesTheWindowUnderThePointer_data() {
  QTest::addColumn<quint32>("down");
  QTest::addColumn<quint32>("up");
  QTest::addColumn<Qt::MouseButton>("button");
  // The casts match the quint32 columns, since Qt Test checks the type of each value against its
  // column.
  QTest::newRow("left") << quint32(MOUSEEVENTF_LEFTDOWN) << quint32(MOUSEEVENTF_LEFTUP)
                        << Qt::LeftButton;
  QTest::newRow("right") << quint32(MOUSEEVENTF_RIGHTDOWN) << quint32(MOUSEEVENTF_RIGHTUP)
                         << Qt::RightButton;
}

void TstPointerX11::clickReachesTheWindowUnderThePointer() {
  QFETCH(quint32, down);
  QFETCH(quint32, up);
  QFETCH(Qt::MouseButton, button);
  TButtonRecorder target;
  target.setWindowFlag(Qt::FramelessWindowHint);
  target.setGeometry(200, 150, 300, 200);
  target.show();
  QVERIFY(QTest::qWaitForWindowExposed(&target));
  // With the window at 200,150 this is 350,250; mapping it keeps the point right if the window was
  // placed elsewhere.
  const QPoint centre = target.mapToGlobal(QPoint(150, 100));

  auto pointer = CreatePointerBackEnd();
  pointer->SetCursorPos(centre.x(), centre.y());
  pointer->mouse_event(down);
  // The event reaches the widget through Qt's event loop, which the retrying compare keeps
  // running.
  QTRY_COMPARE(target.Presses.size(), 1);
  QCOMPARE(target.Presses.first(), button);
  QCOMPARE(target.PressAt.first(), centre);
  QVERIFY(target.Releases.isEmpty()); // released only when asked
  pointer->mouse_event(up);
  QTRY_COMPARE(target.Releases.size(), 1);
  QCOMPARE(target.Releases.first(), button);
  QCOMPARE(target.Presses.size(), 1);
}

void TstPointerX11::noDisplayGivesABackEndThatDoesNothing() {
  TX11Pointer nowhere(":987");
  QVERIFY(!nowhere.Ok());
  nowhere.SetCursorPos(5, 5); // harmless
  nowhere.mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);

  TXQuery x;
  const QPoint before = x.PointerPos();
  const QByteArray display = qgetenv("DISPLAY");
  // DISPLAY is changed only while the back end is made. The query object connected earlier and
  // still reads the real server, and the value is restored before the checks, because a failing
  // check returns from the function at once.
  qputenv("DISPLAY", ":987");
  auto pointer = CreatePointerBackEnd();
  qputenv("DISPLAY", display);
  QVERIFY(pointer != nullptr);
  QVERIFY(dynamic_cast<TX11Pointer *>(pointer.get()) == nullptr);
  // Aims 40 pixels away both ways, so a move that got through would show.
  pointer->SetCursorPos(before.x() + 40, before.y() + 40);
  QCOMPARE(x.PointerPos(), before);
}

void TstPointerX11::workerMovesTheRealPointer() {
  TXQuery x;
  QImage image(200, 200, QImage::Format_RGB32);
  TCanvas canvas(&image);
  TChangeColor color;
  TFakeDrawHost<TX11Pointer> host;
  host.WindowColor = &color;
  host.Corner = TPoint{400, 300};
  auto *worker = new TDrawPointsLineThread(&canvas, TPoint{10, 20}, TPoint{150, 90},
                                           TPoint{0, 0}, &color, false, true, false, cmNone,
                                           false, true, 2, &host);
  // The worker holds addresses of locals here, and the pointer is at its final place only after
  // the last step, so its end is awaited before the position is read.
  QVERIFY(WaitForEnd(worker));
  // The canvas's origin on the screen plus the last canvas point.
  QCOMPARE(x.PointerPos(), QPoint(400 + 150, 300 + 90));
}

FENWO_X_TEST_MAIN(TstPointerX11)
#include "tst_pointer_x11.moc"
