// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel's controls are made when first needed: none at start, all of them with
// the loaded settings in them when the panel is shown, the same as a panel shown from the
// start, and the same settings written either way. Real settings files in a temporary
// folder.
#include "ChangeColor.h"
#include "ColorShape.h"
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "Random.h"
#include "RecordingPointer.h"
#include "RunSession.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "StructUnit.h"
#include "TestEnv.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

std::uint64_t FixedSeed() { return 20260102; }

// Every control of the panel with what it shows, one line each, in the order made.
QStringList Snapshot(const QWidget &aPanel) {
  QStringList lines;
  for (const QWidget *c : aPanel.findChildren<QWidget *>()) {
    const QRect g = c->geometry();
    QString line = QStringLiteral("%1 %2,%3 %4x%5 en=%6 vis=%7 tip=%8")
                       .arg(c->objectName())
                       .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                       .arg(c->isEnabled())
                       .arg(c->isVisibleTo(&aPanel))
                       .arg(c->toolTip());
    if (auto *l = qobject_cast<const QLabel *>(c))
      line += QStringLiteral(" text=") + l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
      line += QStringLiteral(" text=%1 on=%2").arg(b->text()).arg(b->isChecked());
    if (auto *box = qobject_cast<const QComboBox *>(c))
      line += QStringLiteral(" index=%1").arg(box->currentIndex());
    lines << line;
  }
  return lines;
}

} // namespace

class TestGraphLazy : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fDir;
  TScriptedPrompt fPrompt;
  TFakeClock fClock;

  QString IniPath(const QString &aName = QStringLiteral("Tavlek.conf")) const {
    return fDir->filePath(aName);
  }

  void WriteIni(const QString &aPath, const QByteArray &aLines) {
    QFile file(aPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\n" + aLines);
  }

  static QByteArray Read(const QString &aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<TMainFormTavlek> MakeWindow(const QString &aIni) {
    TMainFormDeps deps;
    deps.Prompt = &fPrompt;
    deps.Clock = &fClock;
    deps.Pointer = std::make_unique<TRecordingPointer>();
    deps.Settings = CreateSettingsStore(aIni);
    return std::make_unique<TMainFormTavlek>(std::move(deps));
  }

  // Values away from the design's in every setting the panel keeps.
  static QByteArray Loaded() {
    return "RandomPen=1\nPenSizeChk=0\nPenSize=100\nSizeFrom=60\nSizeTo=150\nWaveShape=3\n"
           "GraphDemo=0\nImgLeftVis=0\n";
  }

private slots:
  void init() {
    fDir = std::make_unique<QTemporaryDir>();
    RandomSetReseedSource(&FixedSeed);
  }
  void cleanup() {
    RandomSetReseedSource(nullptr);
    QCoreApplication::processEvents();
  }

  void startsWithoutControlsAndShowsThemLoaded() {
    WriteIni(IniPath(), Loaded());
    auto w = MakeWindow(IniPath());
    QWidget *panel = w->findChild<QWidget *>(QStringLiteral("pnlGraph"));
    QVERIFY(panel);
    // Made at start: the panel and its two arrows, none of its controls.
    QVERIFY(!w->Graph().ControlsMade());
    QStringList made;
    for (const QObject *c : panel->findChildren<QObject *>())
      if (!c->objectName().isEmpty())
        made << c->objectName();
    made.sort();
    QCOMPARE(made, QStringList({QStringLiteral("imgGraphLeft"), QStringLiteral("imgGraphRight")}));
    for (const char *name : {"cbShape", "chkRandomPen", "shpCurrColor", "btnRandomColor",
                             "pmColorShape", "miDialogColor", "JvRedGradient", "imgSizeFrom"})
      QVERIFY2(!w->findChild<QObject *>(QLatin1String(name)), name);
    // Its readings are the loaded ones already.
    QVERIFY(w->Graph().RandomPen());
    QVERIFY(!w->Graph().WavePen());
    QCOMPARE(w->Graph().ShapeIndex(), 3);
    const TChangeColor &pen = *w->Graph().ChangeColor();
    QVERIFY(!pen.SizeChange);
    QVERIFY(pen.SizeFrom > 1 && pen.SizeFrom < pen.SizeTo && pen.SizeTo < 255);
    QCOMPARE(w->Graph().TavlekWidth(), 11);
    QCOMPARE(w->Graph().TavlekFactor(), 225.0f / 255.0f);
    QVERIFY(!w->Graph().ControlsMade());

    // Ctrl+Shift+G shows the panel with every control, holding what was loaded.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::keyClick(w.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w->Graph().GraphDemo());
    QVERIFY(panel->isVisible());
    QVERIFY(w->Graph().ControlsMade());
    for (const char *row : {"Red", "Green", "Blue", "Size"})
      RowView(*w, row); // each of a row's ten controls, by name
    QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("chkRandomPen"))->isChecked());
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cbShape"))->currentIndex(), 3);
    const TRowControls size = RowView(*w, "Size");
    QVERIFY(!size.chkChange->isChecked());
    QVERIFY(!size.tglDirection->isEnabled()); // a row that does not change has no direction
    QCOMPARE(size.shpIndicator->x(), 100);
    QCOMPARE(size.imgFrom->x(), 60);
    QCOMPARE(size.imgTo->x(), 150);
    QCOMPARE(size.imgFrom->toolTip(), QString::number(pen.SizeFrom));
    QCOMPARE(size.imgTo->toolTip(), QString::number(pen.SizeTo));
    QCOMPARE(size.lblRange->text(), QStringLiteral("%1 : %2").arg(pen.SizeFrom).arg(pen.SizeTo));
    QCOMPARE(size.lblPosition->text(), QString::number(pen.Size()));
    // The colour rows show the pen.
    const TRowControls red = RowView(*w, "Red");
    QCOMPARE(red.lblPosition->text(), QString::number(pen.Red()));
    QCOMPARE(red.imgPosition->toolTip(), QString::number(pen.Red()));
    QCOMPARE(red.tglDirection->isChecked(), pen.RInc());
    QCOMPARE(static_cast<TColorShape *>(Ctl<QFrame>(*w, "shpCurrColor"))->BrushColor(),
             TColorToQColor(pen.CurrentColor()));
    // Tab goes from the panel's last control to its arrows, then to Start.
    QCOMPARE(Ctl(*w, "chkRandomPen")->nextInFocusChain(), Ctl(*w, "imgGraphRight"));
  }

  // A panel made on first showing holds what one shown from the start holds: the same
  // pen (a fixed seed) and settings, one with the graph mode stored, one without.
  void madeLaterEqualsShownFromTheStart_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("design") << QByteArray();
    QTest::newRow("loaded") << Loaded();
    QTest::newRow("full size range") << QByteArray("SizeFrom=0\nSizeTo=238\nPenSize=0\nWavePen=0\n");
  }
  void madeLaterEqualsShownFromTheStart() {
    QFETCH(QByteArray, lines);
    WriteIni(IniPath(QStringLiteral("later.conf")), lines);
    WriteIni(IniPath(QStringLiteral("start.conf")), lines + "GraphDemo=1\n");
    RandomSeed(FixedSeed());
    auto later = MakeWindow(IniPath(QStringLiteral("later.conf")));
    RandomSeed(FixedSeed());
    auto start = MakeWindow(IniPath(QStringLiteral("start.conf")));
    QVERIFY(start->Graph().ControlsMade());
    QVERIFY(!later->Graph().ControlsMade());
    QCOMPARE(later->Graph().ChangeColor()->CurrentColor(), start->Graph().ChangeColor()->CurrentColor());
    Ctl<QAction>(*later, "mniDemoGraph")->trigger();
    QVERIFY(later->Graph().ControlsMade());
    QCOMPARE(Snapshot(*Ctl(*later, "pnlGraph")), Snapshot(*Ctl(*start, "pnlGraph")));
    QCOMPARE(later->Graph().PanelWidth(), start->Graph().PanelWidth());
    QCOMPARE(later->Graph().ContentRight(), start->Graph().ContentRight());
  }

  // "Save Settings" writes the same file whether the panel was ever shown or not.
  void savedUnshownEqualsSavedShown_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("loaded") << Loaded();
    QTest::newRow("collapsed, PenSizeChk over WavePen")
        << QByteArray("WavePen=0\nPenSizeChk=1\nPenSize=7\nSizeTo=200\nImgLeftVis=1\nWaveShape=9\n");
  }
  void savedUnshownEqualsSavedShown() {
    QFETCH(QByteArray, lines);
    const QString unshown = IniPath(QStringLiteral("unshown.conf"));
    const QString shown = IniPath(QStringLiteral("shown.conf"));
    if (!lines.isEmpty()) {
      WriteIni(unshown, lines);
      WriteIni(shown, lines);
    }
    {
      auto w = MakeWindow(unshown);
      Ctl<QAction>(*w, "mniSaveSettings")->trigger();
      QVERIFY(!w->Graph().ControlsMade()); // saving needs no control
    }
    {
      auto w = MakeWindow(shown);
      // Shown and hidden again by the menu command: the graph mode as it was.
      Ctl<QAction>(*w, "mniDemoGraph")->trigger();
      QVERIFY(w->Graph().ControlsMade());
      Ctl<QAction>(*w, "mniDemoGraph")->trigger();
      Ctl<QAction>(*w, "mniSaveSettings")->trigger();
    }
    QVERIFY(fPrompt.Calls.isEmpty());
    const QByteArray a = Read(unshown);
    QVERIFY(a.contains("PenSize="));
    QCOMPARE(a, Read(shown));
  }

  // A screen reader that starts finds every control of the hidden panel.
  void screenReaderMakesThem() {
    auto w = MakeWindow(IniPath());
    QVERIFY(!w->Graph().ControlsMade());
    QAccessible::setActive(true);
    const bool made = w->Graph().ControlsMade();
    QAccessible::setActive(false);
    QVERIFY(made);
    QVERIFY(w->findChild<QComboBox *>(QStringLiteral("cbShape")));
    QVERIFY(!Ctl(*w, "pnlGraph")->isVisibleTo(w.get()));
  }

  // Made during a run, the range controls are locked as the run locked them.
  void madeDuringARunIsLocked() {
    auto w = MakeWindow(IniPath());
    Ctl<QCheckBox>(*w, "chkStopTime")->setChecked(false);
    w->Session().ToggleRun();
    QVERIFY(!w->Graph().ControlsMade());
    QVERIFY(!Ctl(*w, "btnRandomColor")->isEnabled());
    QVERIFY(!Ctl(*w, "imgGreenTo")->isEnabled());
    QVERIFY(!Ctl(*w, "chkBlueChange")->isEnabled());
    QVERIFY(Ctl(*w, "cbShape")->isEnabled()); // the shape list stays usable
    w->Session().ToggleRun();
    QVERIFY(Ctl(*w, "btnRandomColor")->isEnabled());
    QVERIFY(Ctl(*w, "imgGreenTo")->isEnabled());
  }
};

FENWO_TEST_MAIN(TestGraphLazy)
#include "tst_graphlazy.moc"
