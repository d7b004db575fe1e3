// SPDX-License-Identifier: GPL-3.0-or-later
// A pointer back end that only moves by steps (as on Wayland) does not know where the
// pointer ends: the click after a move then follows the window's own pointer events, and
// is made only with the real pointer on the bare canvas, once the window has seen it
// arrive at the move's end.

#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "Random.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "XPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Moves by steps as the Wayland back ends do: what it sends reaches the desktop only
// when flushed, and the X server's pointer (which the window's events follow) gets there
// ArrivesAfterMs later; below zero, never.
class TLatePointer : public TRecordingPointer {
public:
  TLatePointer() { Absolute = false; }
  int ArrivesAfterMs = -1;
  void SetCursorPos(int aX, int aY) override {
    TRecordingPointer::SetCursorPos(aX, aY);
    fLast = QPoint(aX, aY);
  }
  bool Flush() override {
    if (ArrivesAfterMs >= 0 && !fLast.isNull()) {
      const QPoint to = fLast;
      QTimer::singleShot(ArrivesAfterMs, [to] { fenwo::test::XWarpPointerTo(to); });
    }
    return true;
  }

private:
  QPoint fLast;
};

} // namespace

class TstRelativeClick : public QObject {
  Q_OBJECT

private slots:
  void clickFollowsTheWindowsOwnPointerEvents_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("arrivesAfterMs");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("bare canvas") << "canvas" << 0 << true;
    QTest::newRow("bare canvas, seen late") << "canvas" << 30 << true;
    // The window still shows the pointer on the canvas, where the move did not end.
    QTest::newRow("bare canvas, seen too late") << "canvas" << 600 << false;
    QTest::newRow("bare canvas, never seen at the end") << "canvas" << -1 << false;
    QTest::newRow("start button") << "button" << -1 << false;
    QTest::newRow("outside the window") << "outside" << -1 << false;
  }

  void clickFollowsTheWindowsOwnPointerEvents() {
    QFETCH(QString, place);
    QFETCH(int, arrivesAfterMs);
    QFETCH(bool, clicked);
    TScriptedPrompt prompt;
    auto pointer = std::make_unique<TLatePointer>();
    pointer->ArrivesAfterMs = arrivesAfterMs;
    TRecordingPointer *recorded = pointer.get();
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt;
    deps.Pointer = std::move(pointer);
    TMainFormTavlek w(std::move(deps));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Ctl<QCheckBox>(w, "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(w, "cbMouseClick")->setCurrentIndex(1); // "Left Click"

    QPoint at;
    if (place == QLatin1String("canvas"))
      at = w.Image()->mapToGlobal(QPoint(20, w.Image()->height() - 20));
    else if (place == QLatin1String("button"))
      at = Ctl<QPushButton>(w, "btnSetMPos")->mapToGlobal(Ctl<QPushButton>(w, "btnSetMPos")->rect().center());
    else
      at = w.frameGeometry().bottomRight() + QPoint(60, 60);
    QVERIFY(fenwo::test::XWarpPointerTo(at));
    QTRY_COMPARE_WITH_TIMEOUT(w.underMouse(), place != QLatin1String("outside"), 5000);

    w.Session().StartRun();
    RandomSeed(4); // a move that ends on the bare canvas, checked below
    w.Session().tmrSetPosTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 10000);
    if (place == QLatin1String("canvas")) {
      const QPoint end = recorded->Positions().last();
      QCOMPARE(QApplication::widgetAt(end), static_cast<QWidget *>(w.Image()));
      QVERIFY((end - at).manhattanLength() > 10); // away from where the pointer stood
    }
    const QVector<std::uint32_t> expected =
        clicked ? QVector<std::uint32_t>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}
                : QVector<std::uint32_t>{};
    QCOMPARE(recorded->ButtonFlags(), expected);
    QCOMPARE(w.Session().SumCurrent().MoveCount, 1);
    w.Session().StopRun();
    prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
    QVERIFY(w.close());
    if (arrivesAfterMs > 0)
      QTest::qWait(arrivesAfterMs); // the late arrival lands here, not in the next row
  }
};

FENWO_X_TEST_MAIN(TstRelativeClick)
#include "tst_relativeclick_x11.moc"
