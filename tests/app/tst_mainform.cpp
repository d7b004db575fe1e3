#include "FakeClock.h"
#include "Image.h"
#include "MainForm.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
std::unique_ptr<TMainFormTavlek> MakeWindow(const QStringList &aArgs, IPrompt *aPrompt,
                                            IClock *aClock) {
  TMainFormDeps deps;
  deps.Args = aArgs;
  deps.Prompt = aPrompt;
  deps.Clock = aClock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}
} // namespace

class TestMainForm : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock;

private slots:
  void captionCarriesTheVersion() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    QCOMPARE(w->windowTitle(), QStringLiteral("Fenwo Paint - v.1.9.3.1"));
    QCOMPARE(w->objectName(), QStringLiteral("MainFormTavlek"));
  }

  void switches_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("diag");
    QTest::addColumn<bool>("defaults");
    QTest::newRow("none") << QStringList{} << false << false;
    QTest::newRow("/DIAG") << QStringList{"/DIAG"} << true << false;
    QTest::newRow("/diag is not the switch") << QStringList{"/diag"} << false << false;
    QTest::newRow("/DEFAULT") << QStringList{"/DEFAULT"} << false << true;
    QTest::newRow("both, among others") << QStringList{"x", "/DEFAULT", "/MonitorNum=01", "/DIAG"}
                                        << true << true;
    QTest::newRow("only the whole parameter counts") << QStringList{"/DIAGX", "-/DEFAULT"}
                                                     << false << false;
  }
  void switches() {
    QFETCH(QStringList, args);
    QFETCH(bool, diag);
    QFETCH(bool, defaults);
    auto w = MakeWindow(args, &fPrompt, &fClock);
    QCOMPARE(w->MainDiagnostic(), diag);
    QCOMPARE(w->MainDefault(), defaults);
  }

  void startState() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    QVERIFY(w->IncreaseWave());
    QCOMPARE(w->LastPenSize(), 2);
    QVERIFY(!w->ThreadRunning());
    QVERIFY(!w->RunActive());
    QVERIFY(w->ChangeColor() != nullptr);
    QCOMPARE(w->WorkTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    QCOMPARE(w->Pt(), (TPoint{w->x() + 5, w->y() + 30}));
    QCOMPARE(w->tmrSetPos->interval(), 80'000);
    QCOMPARE(w->seInterval->minimum(), 1);
    QCOMPARE(w->seInterval->maximum(), 300);
    QCOMPARE(w->btnSetMPos->text(), QStringLiteral("Start"));
    QCOMPARE(w->cbMouseClick->currentIndex(), 0);
    QCOMPARE(w->ImgMain->PopupMenu(), w->pmCanvas);
    QVERIFY(w->SumArr().isEmpty());
  }

  void controlsCarryTheirNames() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    for (const char *name :
         {"ImgMain", "btnSetMPos", "pnlOption", "pnlGraph", "lblInterval", "seInterval",
          "chkStopTime", "edtStopTime", "lblDuration", "edtDuration", "chkMoveDelay",
          "cbMouseClick", "chkOnlyTimeCount", "imgOptionRight", "imgOptionLeft"}) {
      QVERIFY2(w->findChild<QWidget *>(QLatin1String(name)), name);
    }
    QVERIFY(w->findChild<QTimer *>(QStringLiteral("tmrSetPos")));
    QVERIFY(w->findChild<QMenuBar *>(QStringLiteral("mmTavlek")));
    QVERIFY(!w->pnlGraph->isVisibleTo(w.get())); // hidden until DemoGraph
  }

  void menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("save settings") << "mniSaveSettings" << "Save Settings" << QKeySequence("Ctrl+Alt+S");
    QTest::newRow("exit") << "mniExit" << "Exit" << QKeySequence("Ctrl+E");
    QTest::newRow("summary") << "mniSummary" << "Summary" << QKeySequence("Ctrl+D");
    QTest::newRow("hide") << "mniHideControls" << "Hide Controls" << QKeySequence("Ctrl+H");
    QTest::newRow("demo") << "mniDemoGraph" << "DemoGraph" << QKeySequence("Ctrl+Shift+G");
    QTest::newRow("image") << "mmiSaveImage" << "Save Canvas Image" << QKeySequence();
    QTest::newRow("on close") << "mniSaveSettOnClose" << "Save Settings on Close" << QKeySequence();
    QTest::newRow("about") << "mniSoftwareInfo" << "About" << QKeySequence("Ctrl+A");
    QTest::newRow("website") << "miWebsite" << "Website" << QKeySequence("F1");
    QTest::newRow("donate") << "MniDonate" << "Donate" << QKeySequence("F2");
    QTest::newRow("start/stop") << "miStartStop" << "Start/Stop" << QKeySequence();
    QTest::newRow("canvas image") << "miSaveGraphFile" << "Save Canvas Image" << QKeySequence();
    QTest::newRow("dialog colour") << "miDialogColor" << "Color from dialog" << QKeySequence();
    QTest::newRow("canvas colour") << "miCanvasColor" << "Color to canvas" << QKeySequence();
  }
  void menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    auto *action = w->findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
  }

  // The canvas menu's "Start/Stop" does what the button does.
  void canvasMenuStartsAndStops() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    w->chkStopTime->setChecked(false);
    w->miStartStop->trigger();
    QVERIFY(w->RunActive());
    w->ToggleRun();
    QVERIFY(!w->RunActive());
    QCOMPARE(w->SumArr().size(), 1);
  }

  // The picture behind the canvas grows with the window and never shrinks.
  void pictureFollowsTheCanvas() {
    auto w = MakeWindow({}, &fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->ImgMain->Picture().size(), w->ImgMain->size());
    const QSize before = w->ImgMain->Picture().size();
    w->resize(w->width() + 100, w->height() + 50);
    QTRY_COMPARE(w->ImgMain->Picture().size(), w->ImgMain->size());
    w->resize(500, 200);
    QTRY_VERIFY(w->ImgMain->width() < before.width());
    QVERIFY(w->ImgMain->Picture().width() >= before.width() + 100);
  }

  // The start button keeps its distance from the bottom right corner.
  void startButtonIsAnchored() {
    auto w = MakeWindow({QStringLiteral("/DEFAULT")}, &fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int right = w->ImgMain->width() - w->btnSetMPos->geometry().right();
    const int bottom = w->ImgMain->height() - w->btnSetMPos->geometry().bottom();
    w->resize(w->width() + 120, w->height() + 60);
    QTRY_COMPARE(w->ImgMain->width() - w->btnSetMPos->geometry().right(), right);
    QCOMPARE(w->ImgMain->height() - w->btnSetMPos->geometry().bottom(), bottom);
  }
};

FENWO_TEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
