// A pointer back end that only moves by steps (as on Wayland) does not know where the
// pointer ends: the click after a move then follows the window's own pointer events, and
// is made only with the real pointer on the bare canvas.

#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"
#include "XPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

class TstRelativeClick : public QObject {
  Q_OBJECT

private slots:
  void clickFollowsTheWindowsOwnPointerEvents_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("bare canvas") << "canvas" << true;
    QTest::newRow("start button") << "button" << false;
    QTest::newRow("outside the window") << "outside" << false;
  }

  void clickFollowsTheWindowsOwnPointerEvents() {
    QFETCH(QString, place);
    QFETCH(bool, clicked);
    TScriptedPrompt prompt;
    auto pointer = std::make_unique<TRecordingPointer>();
    pointer->Absolute = false;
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
    w.Session().tmrSetPosTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Mover().ThreadRunning(), 10000);
    const QVector<std::uint32_t> expected =
        clicked ? QVector<std::uint32_t>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}
                : QVector<std::uint32_t>{};
    QCOMPARE(recorded->ButtonFlags(), expected);
    QCOMPARE(w.Session().SumCurrent().MoveCount, 1);
    w.Session().StopRun();
    prompt.MessageAnswers.enqueue(QMessageBox::No); // "Runing...": drop the record
    QVERIFY(w.close());
  }
};

FENWO_X_TEST_MAIN(TstRelativeClick)
#include "tst_relativeclick_x11.moc"
