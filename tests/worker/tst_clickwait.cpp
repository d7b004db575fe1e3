// SPDX-License-Identifier: GPL-3.0-or-later
// The click after a move through a back end that moves by steps: the window learns where
// the pointer is only from its own events, which come after the steps were sent. The
// worker flushes the back end and waits, briefly, for the window to see the pointer at
// the move's end; the click is made only then. A move whose pointer never shows up there
// is still a whole move, without its click.

#include "fake/RecordingPointer.h"
#include "TestEnv.h"
#include "WorkerFixture.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// A stepping back end that counts its flushes.
class TSteppingPointer : public TRecordingPointer {
public:
  TSteppingPointer() { Absolute = false; }
  bool Flush() override {
    ++Flushes;
    return true;
  }
  int Flushes = 0;
};

using THost = TFakeDrawHost<TSteppingPointer>;

} // namespace

class TstClickWait : public QObject {
  Q_OBJECT

private slots:
  void clickWaitsForThePointerToArrive_data() {
    QTest::addColumn<int>("reachedOnAsk");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("seen at once") << 1 << true;
    QTest::newRow("seen a few asks later") << 4 << true;
    QTest::newRow("never seen there") << 0 << false;
  }

  void clickWaitsForThePointerToArrive() {
    QFETCH(int, reachedOnAsk);
    QFETCH(bool, clicked);
    QImage image(32, 32, QImage::Format_RGB32);
    TRecordingCanvas canvas(&image);
    TChangeColor color;
    THost host;
    host.WindowColor = &color;
    host.ReachedOnAsk = reachedOnAsk;
    host.Flushed = [&host] { return host.PointerBackEnd.Flushes > 0; };
    auto *worker = new TDrawPointsLineThread(&canvas, TPoint{3, 3}, TPoint{6, 4}, TPoint{0, 0},
                                             &color, false, true, false, cmLeft, false, true, 2,
                                             &host);
    // The main thread answers every step while the worker waits: it is never held.
    QVERIFY(WaitForEnd(worker));

    QVERIFY(host.FlushedBeforeAsk);
    QVERIFY(host.OnMainThread);
    if (reachedOnAsk > 0)
      QCOMPARE(host.ReachAsked, reachedOnAsk);
    else
      QVERIFY(host.ReachAsked > 1); // asked again before giving up
    const QVector<std::uint32_t> expected =
        clicked ? QVector<std::uint32_t>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}
                : QVector<std::uint32_t>{};
    QCOMPARE(host.PointerBackEnd.ButtonFlags(), expected);
    // The whole line was walked either way.
    QCOMPARE(host.PointerBackEnd.Positions().size(), 4);
  }

  // A back end that knows where the pointer lands is neither flushed nor waited for.
  void absoluteBackEndClicksAtOnce() {
    QImage image(32, 32, QImage::Format_RGB32);
    TRecordingCanvas canvas(&image);
    TChangeColor color;
    THost host;
    host.PointerBackEnd.Absolute = true;
    host.WindowColor = &color;
    host.ReachedOnAsk = 0;
    auto *worker = new TDrawPointsLineThread(&canvas, TPoint{3, 3}, TPoint{6, 4}, TPoint{0, 0},
                                             &color, false, true, false, cmLeft, false, true, 2,
                                             &host);
    QVERIFY(WaitForEnd(worker));
    // The walk's motions went out without waiting: the move waits for them once, at its
    // end, and the click then goes at once, without asking where the pointer is.
    QCOMPARE(host.PointerBackEnd.Flushes, 1);
    QCOMPARE(host.ReachAsked, 0);
    QCOMPARE(host.PointerBackEnd.ButtonFlags(),
             (QVector<std::uint32_t>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}));
  }
};

FENWO_TEST_MAIN(TstClickWait)
#include "tst_clickwait.moc"
