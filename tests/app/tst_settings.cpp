// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings applied at window creation and written by "Save Settings", on a
// real settings file in a temporary folder.
#include "ChangeColor.h"
#include "FakeClock.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>

class TestSettings : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fDir;
  // MessageAnswers holds the replies queued by a test and Calls records the messages that came up.
  // Windows hold plain pointers to this and to the clock, so both are members that outlive them.
  TScriptedPrompt fPrompt;
  TFakeClock fClock;

  // Worked out from the current fDir, so it is valid only after init() and differs from test to
  // test.
  QString IniPath() const { return fDir->filePath(QStringLiteral("Tavlek.conf")); }

  // Replaces the whole file. The section header is added here, so callers pass only "key=value"
  // lines, each with its newline. The file is closed when the function returns, so the text is on
  // disk before a window is built. QVERIFY returns without a value, which is why this helper is
  // void.
  void WriteIni(const QByteArray &aLines) {
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\n" + aLines);
  }

  // Makes a new store on the same path at each call, so a second window in one test sees what the
  // first one saved. The window gets deps by move, since the recording pointer in it has a single
  // owner.
  std::unique_ptr<TMainFormTavlek> MakeWindow(const QStringList &aArgs = {}) {
    TMainFormDeps deps;
    deps.Args = aArgs;
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    deps.Settings = CreateSettingsStore(IniPath());
    return std::make_unique<TMainFormTavlek>(std::move(deps));
  }

  // Goes through its own QSettings, so the result is what was stored and not what a control shows.
  // A key that is missing gives an invalid QVariant, which is how a test proves that something was
  // not written.
  QVariant Stored(const QString &aName) {
    QSettings ini(IniPath(), QSettings::IniFormat);
    return ini.value(aName);
  }

private slots:
  // Qt Test runs this before each test function and each data row. Replacing fDir deletes the
  // previous folder with its contents, so a test starts with no settings file, and clearing Calls
  // lets message counts start from 0.
  void init() {
    fDir = std::make_unique<QTemporaryDir>();
    fPrompt.Calls.clear();
  }
  void cleanup() {
    QCoreApplication::processEvents(); // a message left for later would show in the next test
    // An answer still queued here means that a message the test expected never came up.
    QVERIFY(fPrompt.MessageAnswers.isEmpty());
  }

  void noStoreSetsOnlyTheStopTime() {
    auto w = MakeWindow();
    // 18:00 comes from reading an absent store and not from the design: with /DEFAULT, where
    // nothing is read, the next test finds another time.
    QCOMPARE(Ctl<QTimeEdit>(*w, "edtStopTime")->time(), QTime(18, 0));
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->value(), 80);
    QVERIFY(Ctl<QCheckBox>(*w, "chkStopTime")->isChecked());
    QCOMPARE(w->pos(), QPoint(80, 83));
    QVERIFY(!QFile::exists(IniPath())); // reading makes nothing
  }

  void defaultSwitchReadsNothing() {
    WriteIni("Interval=17\nEndTime=0.25\nEndTimeSet=0\nAppLeft=300\n");
    auto w = MakeWindow({QStringLiteral("/DEFAULT")});
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->value(), 80);
    QVERIFY(Ctl<QCheckBox>(*w, "chkStopTime")->isChecked());
    // EndTime is a fraction of a day, so the stored 0.25 would show as 6:00. Ruling out 18:00 as
    // well shows that the handling of an absent store did not run either.
    QVERIFY(Ctl<QTimeEdit>(*w, "edtStopTime")->time() != QTime(6, 0));
    QVERIFY(Ctl<QTimeEdit>(*w, "edtStopTime")->time() != QTime(18, 0));
    QCOMPARE(w->x(), 80);
    // Saving afterwards writes the design-based values.
    Ctl<QAction>(*w, "mniSaveSettings")->trigger();
    QCOMPARE(Stored(QStringLiteral("Interval")).toInt(), 80);
    QCOMPARE(Stored(QStringLiteral("AppLeft")).toInt(), 80);
    QCOMPARE(Stored(QStringLiteral("EndTimeSet")).toInt(), 1);
  }

  void roundTripOfTheWindowsValues() {
    {
      // The inner scope destroys this window before the second one is made, so what the second
      // shows can only have come through the file.
      auto w = MakeWindow();
      Ctl<QSpinBox>(*w, "seInterval")->setValue(37);
      Ctl<QTimeEdit>(*w, "edtStopTime")->setTime(QTime(7, 45));
      Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false);
      Ctl<QCheckBox>(*w, "chkMoveDelay")->setChecked(true);
      Ctl<QCheckBox>(*w, "chkRandomPen")->setChecked(true);
      RowView(*w, "Size").chkChange->setChecked(false);
      Ctl<QCheckBox>(*w, "chkOnlyTimeCount")->setChecked(true);
      Ctl<QComboBox>(*w, "cbMouseClick")->setCurrentIndex(2);
      Ctl<QComboBox>(*w, "cbShape")->setCurrentIndex(3);
      w->mniSaveSettOnCloseClick();
      // The graph has to be on before it is collapsed, because a stored collapse is applied only
      // together with GraphDemo.
      Ctl<QAction>(*w, "mniDemoGraph")->trigger();
      w->Graph().SetCollapsed(true);
      w->Options().SetCollapsed(true);
      // The marker's x position is itself the stored value: x = 40 is written as SizeFrom=40. Its
      // y is left as it was.
      RowView(*w, "Size").imgFrom->move(40, RowView(*w, "Size").imgFrom->y());
      w->move(150, 120);
      // AppHeight leaves out the menu bar. The window is made 300 plus the bar's height, 300 is
      // stored, and the bar is added again when the height is restored.
      w->resize(700, 300 + Ctl<QMenuBar>(*w, "mmTavlek")->sizeHint().height());
      Ctl<QAction>(*w, "mniSaveSettings")->trigger();
      QVERIFY(fPrompt.Calls.isEmpty());
    }
    // The written form: every value but "WavePen"; no monitor index with one monitor.
    QCOMPARE(Stored(QStringLiteral("Interval")).toString(), QStringLiteral("37"));
    // 7:45 is 465 minutes, and 465 / 1440 is about 0.3229 of a day.
    QCOMPARE(Stored(QStringLiteral("EndTime")).toDouble(), (7 * 60 + 45) / 1440.0);
    QCOMPARE(Stored(QStringLiteral("EndTimeSet")).toString(), QStringLiteral("0"));
    QCOMPARE(Stored(QStringLiteral("MoveDelay")).toString(), QStringLiteral("1"));
    QCOMPARE(Stored(QStringLiteral("SizeFrom")).toInt(), 40);
    QCOMPARE(Stored(QStringLiteral("AppHeight")).toInt(), 300);
    QVERIFY(!Stored(QStringLiteral("WavePen")).isValid());
    QVERIFY(!Stored(QStringLiteral("MonitorIndx")).isValid());

    auto w = MakeWindow();
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->value(), 37);
    QCOMPARE(Ctl<QTimeEdit>(*w, "edtStopTime")->time(), QTime(7, 45));
    QVERIFY(!Ctl<QCheckBox>(*w, "chkStopTime")->isChecked());
    QVERIFY(!Ctl<QTimeEdit>(*w, "edtStopTime")->isEnabled()); // the check box's click handling ran
    QVERIFY(Ctl<QCheckBox>(*w, "chkMoveDelay")->isChecked());
    QVERIFY(Ctl<QCheckBox>(*w, "chkRandomPen")->isChecked());
    QVERIFY(!RowView(*w, "Size").chkChange->isChecked());
    // The check box and the graph's own flag are separate states, and a restore has to set both.
    QVERIFY(!w->Graph().ChangeColor()->SizeChange);
    QVERIFY(Ctl<QCheckBox>(*w, "chkOnlyTimeCount")->isChecked());
    QCOMPARE(Ctl<QComboBox>(*w, "cbMouseClick")->currentIndex(), 2);
    QCOMPARE(Ctl<QComboBox>(*w, "cbShape")->currentIndex(), 3);
    QVERIFY(Ctl<QAction>(*w, "mniSaveSettOnClose")->isChecked());
    QVERIFY(w->Graph().GraphDemo());
    QVERIFY(Ctl<QAction>(*w, "mniDemoGraph")->isChecked());
    // isHidden() looks at the label's own flag. isVisible() would be false here whatever was
    // restored, because this window is never shown.
    QVERIFY(!Ctl<QLabel>(*w, "imgGraphLeft")->isHidden());
    QVERIFY(!Ctl<QLabel>(*w, "imgOptionLeft")->isHidden());
    QCOMPARE(Ctl<QFrame>(*w, "pnlOption")->width(), Ctl<QLabel>(*w, "imgOptionLeft")->width() + 2);
    QCOMPARE(RowView(*w, "Size").imgFrom->x(), 40);
    QVERIFY(w->Graph().ChangeColor()->SizeFrom > 1);
    // Only the lower marker was moved, so the upper end of the range still reads 255.
    QCOMPARE(RowView(*w, "Size").lblRange->text(),
             QStringLiteral("%1 : 255").arg(w->Graph().ChangeColor()->SizeFrom));
    QCOMPARE(w->pos(), QPoint(150, 120));
    QCOMPARE(w->width(), 700);
    QCOMPARE(w->height() - Ctl<QMenuBar>(*w, "mmTavlek")->sizeHint().height(), 300);
  }

  // The limits are 1 and 300. A stored number outside them is moved to the nearer limit and not
  // replaced by the design value of 80.
  void intervalKeptInItsRange_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("0 shows 1") << QByteArray("0") << 1;
    QTest::newRow("500 shows 300") << QByteArray("500") << 300;
    QTest::newRow("17") << QByteArray("17") << 17;
  }
  void intervalKeptInItsRange() {
    QFETCH(QByteArray, stored);
    QFETCH(int, shown);
    WriteIni("Interval=" + stored + "\n");
    auto w = MakeWindow();
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->value(), shown);
    // The timer counts in milliseconds and must follow the limited value: a stored 500 gives
    // 300000, not 500000.
    QCOMPARE(Ctl<QTimer>(*w, "tmrSetPos")->interval(), shown * 1000);
  }

  // PenSizeChk decides when both keys are present. The last two rows give the keys opposite values
  // each way round, so a reader that preferred WavePen would fail both.
  void sizeChangeFromWavePenOrPenSizeChk_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("checked");
    QTest::newRow("neither: design") << QByteArray() << true;
    QTest::newRow("WavePen alone") << QByteArray("WavePen=0\n") << false;
    QTest::newRow("PenSizeChk wins") << QByteArray("WavePen=0\nPenSizeChk=1\n") << true;
    QTest::newRow("PenSizeChk wins, other way") << QByteArray("WavePen=1\nPenSizeChk=0\n") << false;
  }
  void sizeChangeFromWavePenOrPenSizeChk() {
    QFETCH(QByteArray, lines);
    QFETCH(bool, checked);
    WriteIni(lines);
    auto w = MakeWindow();
    QCOMPARE(RowView(*w, "Size").chkChange->isChecked(), checked);
    QCOMPARE(w->Graph().ChangeColor()->SizeChange, checked);
  }

  void sizeMarkersReadBack_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("rangeLabel");
    // The full range at design size: the label keeps its design text.
    QTest::newRow("full range") << QByteArray("SizeFrom=0\nSizeTo=238\nPenSize=0\n") << 1 << 255
                                << QString();
    // Here -1 means that no exact sizes are expected, only a range strictly inside 1 to 255. The
    // label text is just a non-empty mark that the label must show the numbers; it is not itself
    // compared.
    QTest::newRow("narrowed") << QByteArray("SizeFrom=60\nSizeTo=150\n") << -1 << -1
                              << QStringLiteral("from : to");
  }
  void sizeMarkersReadBack() {
    QFETCH(QByteArray, lines);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, rangeLabel);
    // Taken before WriteIni from a window that reads no settings. That window is gone at the end
    // of the statement, so the text is kept as a string.
    const QString designLabel = RowView(*MakeWindow({QStringLiteral("/DEFAULT")}), "Size").lblRange->text();
    WriteIni(lines);
    auto w = MakeWindow();
    const TChangeColor &c = *w->Graph().ChangeColor();
    if (from > 0) {
      QCOMPARE(int(c.SizeFrom), from);
      QCOMPARE(int(c.SizeTo), to);
    } else {
      QVERIFY(c.SizeFrom > 1 && c.SizeFrom < c.SizeTo && c.SizeTo < 255);
    }
    QCOMPARE(RowView(*w, "Size").imgFrom->toolTip(), QString::number(c.SizeFrom));
    QCOMPARE(RowView(*w, "Size").imgTo->toolTip(), QString::number(c.SizeTo));
    if (rangeLabel.isEmpty())
      QCOMPARE(RowView(*w, "Size").lblRange->text(), designLabel);
    else
      QCOMPARE(RowView(*w, "Size").lblRange->text(),
               QStringLiteral("%1 : %2").arg(c.SizeFrom).arg(c.SizeTo));
  }

  // Unlike the interval, an index outside the list is not moved to the nearest valid one: both 7
  // and -1 leave the box with no selection, which Qt reports as -1.
  void comboIndexOutsideTheListSelectsNothing_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("shape");
    QTest::newRow("inside") << 2 << 2 << 2;
    QTest::newRow("above") << 7 << -1 << -1;
    QTest::newRow("negative") << -1 << -1 << -1;
  }
  void comboIndexOutsideTheListSelectsNothing() {
    QFETCH(int, stored);
    QFETCH(int, click);
    QFETCH(int, shape);
    // arg() fills both %1 places, so the two boxes get the same stored index.
    WriteIni(QStringLiteral("MouseAfterClick=%1\nWaveShape=%1\n").arg(stored).toLatin1());
    auto w = MakeWindow();
    QCOMPARE(Ctl<QComboBox>(*w, "cbMouseClick")->currentIndex(), click);
    QCOMPARE(Ctl<QComboBox>(*w, "cbShape")->currentIndex(), shape);
  }

  void panelsAndVisibility_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("graphShown");
    QTest::addColumn<bool>("graphCollapsed");
    QTest::addColumn<bool>("optionShown");
    QTest::addColumn<bool>("optionCollapsed");
    QTest::newRow("graph collapse without GraphDemo is not applied")
        << QByteArray("ImgLeftVis=1\nGraphDemo=0\n") << false << false << true << false;
    QTest::newRow("graph collapsed") << QByteArray("ImgLeftVis=1\nGraphDemo=1\n") << true << true
                                     << true << false;
    // HideControl hides both panels and the button, yet the collapsed state is still set
    // underneath, ready for when the controls are shown again.
    QTest::newRow("hidden controls, collapse still applied")
        << QByteArray("ImgLeftVis=1\nGraphDemo=1\nHideControl=1\nImgLeftOptVis=1\n") << false
        << true << false << true;
  }
  void panelsAndVisibility() {
    QFETCH(QByteArray, lines);
    QFETCH(bool, graphShown);
    QFETCH(bool, graphCollapsed);
    QFETCH(bool, optionShown);
    QFETCH(bool, optionCollapsed);
    WriteIni(lines);
    auto w = MakeWindow();
    // isVisible() is true only once the window itself is shown. The collapse checks use isHidden()
    // instead, which still gives an answer inside a hidden panel.
    w->show();
    QCOMPARE(Ctl<QFrame>(*w, "pnlGraph")->isVisible(), graphShown);
    QCOMPARE(!Ctl<QLabel>(*w, "imgGraphLeft")->isHidden(), graphCollapsed);
    QCOMPARE(Ctl<QFrame>(*w, "pnlOption")->isVisible(), optionShown);
    QCOMPARE(Ctl<QPushButton>(*w, "btnSetMPos")->isVisible(), optionShown);
    QCOMPARE(Ctl<QAction>(*w, "mniHideControls")->isChecked(), !optionShown);
    QCOMPARE(!Ctl<QLabel>(*w, "imgOptionLeft")->isHidden(), optionCollapsed);
  }

  void geometryOffEveryMonitorTakesTheDesignPlace_data() {
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("expected");
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    QTest::newRow("far left") << QPoint(-5000, 100) << origin + QPoint(80, 83);
    QTest::newRow("below") << QPoint(100, 9000) << origin + QPoint(80, 83);
    // The whole title bar comes onto the monitor.
    QTest::newRow("title bar partly on") << QPoint(-300, 10) << QPoint(0, 10);
    QTest::newRow("on") << QPoint(200, 50) << QPoint(200, 50);
  }
  void geometryOffEveryMonitorTakesTheDesignPlace() {
    QFETCH(QPoint, stored);
    QFETCH(QPoint, expected);
    WriteIni(QStringLiteral("AppLeft=%1\nAppTop=%2\nAppWidth=600\nAppHeight=200\n")
                 .arg(stored.x())
                 .arg(stored.y())
                 .toLatin1());
    auto w = MakeWindow();
    QCOMPARE(w->pos(), expected);
    QCOMPARE(w->width(), 600);
  }

  // A stored size larger than the desktop takes the desktop's available area, and the
  // canvas picture stays within it.
  void sizeBoundedByTheDesktop_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("3000 x 2000") << 3000 << 2000;
    QTest::newRow("the largest number") << 2147483647 << 2147483647;
  }
  void sizeBoundedByTheDesktop() {
    QFETCH(int, width);
    QFETCH(int, height);
    WriteIni(QStringLiteral("AppLeft=0\nAppTop=0\nAppWidth=%1\nAppHeight=%2\n")
                 .arg(width)
                 .arg(height)
                 .toLatin1());
    auto w = MakeWindow();
    const QSize room = QGuiApplication::primaryScreen()->availableVirtualGeometry().size();
    QVERIFY2(w->width() <= room.width() && w->height() <= room.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(w->width()).arg(w->height())));
    const QSize picture = w->Image()->Picture().size();
    QVERIFY(picture.width() <= room.width() && picture.height() <= room.height());
    // Still as large as the desktop allows, with room for the window's frame.
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(w->width() >= room.width() - title, qPrintable(QString::number(w->width())));
  }

  // A stored place and size that would leave the title bar or more than half of the
  // window off the monitor: the window comes onto it, no larger than the monitor, its
  // whole title bar on it and at least half of its height.
  void windowOpensOnTheMonitor_data() {
    QTest::addColumn<QRect>("stored"); // AppLeft, AppTop, AppWidth, AppHeight
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("near the bottom right corner")
        << QRect(room.right() - 80, room.bottom() - 74, 745, 252);
    QTest::newRow("a huge size at the corner") << QRect(200, 150, 5000, 4000);
    QTest::newRow("a huge height") << QRect(200, 150, 700, 4000);
    QTest::newRow("above the top") << QRect(300, -500, 745, 252);
    QTest::newRow("half below is still fine") << QRect(300, room.bottom() - 200, 745, 252);
  }
  void windowOpensOnTheMonitor() {
    QFETCH(QRect, stored);
    WriteIni(QStringLiteral("AppLeft=%1\nAppTop=%2\nAppWidth=%3\nAppHeight=%4\n")
                 .arg(stored.x())
                 .arg(stored.y())
                 .arg(stored.width())
                 .arg(stored.height())
                 .toLatin1());
    auto w = MakeWindow();
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect window(w->pos(), QSize(w->width(), w->height() + title));
    const QRect titleBar(window.topLeft(), QSize(window.width(), title));
    const QString seen = QStringLiteral("%1,%2 %3 x %4")
                             .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height());
    QVERIFY2(room.contains(titleBar), qPrintable(seen));
    const QRect onIt = room.intersected(window);
    QVERIFY2(2 * onIt.height() >= window.height() && onIt.width() == window.width(), qPrintable(seen));
    // A window that met the rule stays where it was put.
    if (QTest::currentDataTag() == QByteArray("half below is still fine"))
      QCOMPARE(w->pos(), stored.topLeft());
    // A huge size takes the monitor's and its top-left comes onto it.
    // A huge size is cut to the monitor's, and the window then shows whole.
    if (stored.width() > room.width())
      QVERIFY2(window.width() >= room.width() - title, qPrintable(seen));
    if (stored.height() > room.height()) {
      QVERIFY2(window.height() >= room.height() - 2 * title, qPrintable(seen));
      QVERIFY2(room.contains(window), qPrintable(seen));
    }
  }

  // With two monitors the window comes onto the one that holds most of it. Run on two
  // offscreen screens (1280 x 1024, and 1024 x 768 to its right) by its own test entry.
  void windowOpensOnOneOfTwoMonitors_data() {
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<int>("monitor");
    QTest::newRow("most on the right one") << QPoint(1000, 100) << 1;
    QTest::newRow("below the right one") << QPoint(1100, 900) << 0;
    QTest::newRow("off the right one's right edge") << QPoint(2000, 300) << 1;
  }
  void windowOpensOnOneOfTwoMonitors() {
    QFETCH(QPoint, stored);
    QFETCH(int, monitor);
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() != 2)
      QSKIP("needs two screens (the test entry tst_settings_twoscreens)");
    WriteIni(QStringLiteral("MonitorIndx=0\nAppLeft=%1\nAppTop=%2\nAppWidth=745\nAppHeight=252\n")
                 .arg(stored.x())
                 .arg(stored.y())
                 .toLatin1());
    auto w = MakeWindow();
    const QRect room = screens[monitor]->availableGeometry();
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect window(w->pos(), QSize(w->width(), w->height() + title));
    const QString seen = QStringLiteral("%1,%2 %3 x %4")
                             .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height());
    QVERIFY2(room.contains(QRect(window.topLeft(), QSize(window.width(), title))), qPrintable(seen));
    QVERIFY2(2 * room.intersected(window).height() >= window.height(), qPrintable(seen));
  }

  void monitorIndexShiftsBeforeTheAbsolutePlace() {
    // With one monitor, index 0 shifts by its origin and other indexes are ignored.
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    WriteIni("MonitorIndx=0\n");
    QCOMPARE(MakeWindow()->pos(), origin + QPoint(80, 83));
    WriteIni("MonitorIndx=3\nAppLeft=10\n");
    // There is no monitor 3, so no shift is made. AppLeft then replaces x alone, and y keeps the
    // design's 83.
    QCOMPARE(MakeWindow()->pos(), QPoint(10, 83));
  }

  void valueOfTheWrongKindIsToldOnce() {
    WriteIni("Interval=abc\nMoveDelay=1\nAppLeft=left\nAppTop=40\n");
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    auto w = MakeWindow();
    QCOMPARE(Ctl<QSpinBox>(*w, "seInterval")->value(), 80);
    QVERIFY(Ctl<QCheckBox>(*w, "chkMoveDelay")->isChecked());
    QCOMPARE(w->pos(), QPoint(80, 40));
    QTRY_COMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Warning);
    // Named as the window shows them, the file's key after each.
    QVERIFY2(fPrompt.Calls[0].Text.contains(
                 QStringLiteral("\r\nInterval (.s): (Interval)\r\nthe window's left (AppLeft)\r\n")),
             qPrintable(fPrompt.Calls[0].Text));
    QVERIFY(fPrompt.Calls[0].Text.contains(IniPath()));
    QTest::qWait(50);
    QCOMPARE(fPrompt.Calls.size(), 1);
  }

  // A settings file in another encoding: said once, and kept beside before Save
  // Settings writes over it.
  void unreadableFileIsToldAndKept() {
    QByteArray utf16("\xFF\xFE");
    // Writes each character low byte first, matching the FF FE mark in front: "I" becomes 49 00.
    for (const QChar ch : QStringLiteral("[General]\nInterval=17\nMoveDelay=1\n"))
      utf16 += char(ch.unicode() & 0xFF), utf16 += char(ch.unicode() >> 8);
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(utf16);
    // The file object lives until the test ends, so it is closed here to get the bytes on disk
    // before the window reads them.
    file.close();
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    auto w = MakeWindow();
    QTRY_COMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Warning);
    QVERIFY(fPrompt.Calls[0].Text.contains(QStringLiteral("could not be read")));
    QVERIFY(fPrompt.Calls[0].Text.contains(IniPath() + QStringLiteral(".bak")));
    QTest::qWait(50);
    QCOMPARE(fPrompt.Calls.size(), 1);

    Ctl<QAction>(*w, "mniSaveSettings")->trigger();
    QCOMPARE(fPrompt.Calls.size(), 1); // saved without a complaint
    QFile backup(IniPath() + QStringLiteral(".bak"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    // The copy must match the original byte for byte, not as converted text.
    QCOMPARE(backup.readAll(), utf16);
  }

  void saveThatCannotWriteSaysSo() {
    // An ordinary file takes the name of the folder that the settings path needs, so the settings
    // file cannot be created there.
    QFile blocker(fDir->filePath(QStringLiteral("folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Built by hand because MakeWindow ties the store to IniPath().
    TMainFormDeps deps;
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    deps.Settings = CreateSettingsStore(fDir->filePath(QStringLiteral("folder/Tavlek.conf")));
    TMainFormTavlek w(std::move(deps));
    fPrompt.MessageAnswers.enqueue(QMessageBox::Ok);
    Ctl<QAction>(w, "mniSaveSettings")->trigger();
    // No waiting here: unlike the messages about reading, this one comes up while the action is
    // still running.
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("Error"));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Save settings unsuccesful :("));
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Error);
  }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// Q_OBJECT parts to be compiled.
FENWO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
