// SPDX-License-Identifier: GPL-3.0-or-later
// The windows by keyboard alone: Tab reaches every control of the main window and of the
// Summary in reading order and leaves the Summary's grid, whose cells the arrows walk;
// the panels' arrows and the colour swatch answer Space; the menus have a letter for
// every item and separators between their groups.
#include "FakeClock.h"
#include "MainForm.h"
#include "Parts.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "SumForm.h"
#include "TestEnv.h"

#include <QDateEdit>
#include <QRegularExpression>
#include <QTableView>

namespace {

std::unique_ptr<TMainFormTavlek> MakeWindow(IPrompt *aPrompt, IClock *aClock) {
  TMainFormDeps deps;
  deps.Args = {QStringLiteral("/DEFAULT")};
  deps.Prompt = aPrompt;
  deps.Clock = aClock;
  deps.Pointer = std::make_unique<TRecordingPointer>();
  return std::make_unique<TMainFormTavlek>(std::move(deps));
}

// The control that has the focus: the named widget that holds the focused one (a time
// field's inner line edit counts as the field).
QWidget *FocusedControl() {
  QWidget *w = QApplication::focusWidget();
  while (w && w->objectName().isEmpty())
    w = w->parentWidget();
  return w;
}

// The controls Tab visits from aStart until it comes back, each once in a row (a date or
// time field takes a Tab for each of its parts).
QStringList TabChain(QWidget *aStart) {
  aStart->setFocus(Qt::TabFocusReason);
  QStringList chain;
  for (int i = 0; i < 80; ++i) {
    QWidget *control = FocusedControl();
    const QString name = control ? control->objectName() : QStringLiteral("(none)");
    if (chain.size() > 1 && name == chain.first())
      break;
    if (chain.isEmpty() || chain.last() != name)
      chain << name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return chain;
}

// Every control of aRoot that the keyboard should reach: shown, enabled, taking focus by
// Tab, and not a part of another such control.
QStringList Reachable(const QWidget &aRoot) {
  QStringList names;
  for (QWidget *w : aRoot.findChildren<QWidget *>()) {
    if (!w->isVisibleTo(&aRoot) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
        w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
        w->inherits("QMenu"))
      continue;
    bool inner = false;
    for (QWidget *p = w->parentWidget(); p && p != &aRoot; p = p->parentWidget())
      inner = inner || (p->focusPolicy() & Qt::TabFocus);
    if (!inner)
      names << w->objectName();
  }
  return names;
}

} // namespace

class TestKeyboard : public QObject {
  Q_OBJECT

  TScriptedPrompt fPrompt;
  TFakeClock fClock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};

private slots:
  // The option panel left to right, its arrow, the graph panel row by row and its right
  // column, its arrow, then Start; nothing shown is left out.
  void mainWindowInReadingOrder() {
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const QStringList chain = TabChain(Ctl(*w, "seInterval"));
    QCOMPARE(
        chain,
        (QStringList{"seInterval",        "chkStopTime",      "edtStopTime",      "edtDuration",
                     "chkMoveDelay",      "cbMouseClick",     "chkOnlyTimeCount", "imgOptionRight",
                     "imgRedFrom",        "imgRedPosition",   "imgRedTo",         "tglRedDirection",
                     "chkRedChange",      "imgGreenFrom",     "imgGreenPosition", "imgGreenTo",
                     "tglGreenDirection", "chkGreenChange",   "imgBlueFrom",      "imgBluePosition",
                     "imgBlueTo",         "tglBlueDirection", "chkBlueChange",    "imgSizeFrom",
                     "imgSizePosition",   "imgSizeTo",        "tglSizeDirection", "chkSizeChange",
                     "shpCurrColor",      "btnRandomColor",   "cbShape",          "chkRandomPen",
                     "imgGraphRight",     "btnSetMPos"}));
    for (const QString &name : Reachable(*w))
      QVERIFY2(chain.contains(name), qPrintable(name));
  }

  // Space on a panel's arrow collapses or expands it, and the focus stays on the arrow
  // that is shown then.
  void panelArrowsBySpace() {
    auto w = MakeWindow(&fPrompt, &fClock);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget *panel = Ctl(*w, "pnlOption");
    const int expanded = panel->width();
    Ctl(*w, "imgOptionRight")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(panel->width() < 20);
    QCOMPARE(QApplication::focusWidget(), Ctl(*w, "imgOptionLeft"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(panel->width() > expanded / 2);
    QCOMPARE(QApplication::focusWidget(), Ctl(*w, "imgOptionRight"));
  }

  // The arrows move a focused marker as a drag does, a pixel a press: the To marker
  // narrows the range, the Position marker moves the value, both shown in the labels.
  void markersByArrows() {
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const TRowControls red = RowView(*w, "Red");
    TChangeColor &pen = *w->findChild<TGraphPanel *>()->ChangeColor();
    const int toX = red.imgTo->x();
    red.imgTo->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 20; ++i)
      QTest::keyClick(red.imgTo, Qt::Key_Left);
    QCOMPARE(red.imgTo->x(), toX - 20);
    QVERIFY(pen.RedTo < 255 && pen.RedTo > 220);
    QCOMPARE(red.lblRange->text(), QStringLiteral("%1 : %2").arg(pen.RedFrom).arg(pen.RedTo));
    red.imgPosition->setFocus(Qt::TabFocusReason);
    const int x = red.imgPosition->x();
    QTest::keyClick(red.imgPosition, Qt::Key_PageDown);
    QCOMPARE(red.imgPosition->x(), qMax(red.imgFrom->x(), x - 10));
    QCOMPARE(red.lblPosition->text(), QString::number(pen.Red()));
    // With Shift held nothing moves, as a drag with Shift does nothing.
    QTest::keyClick(red.imgPosition, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(red.imgPosition->x(), qMax(red.imgFrom->x(), x - 10));
    // End on the To marker gives the range back its top, as a click on its label does.
    QTest::keyClick(red.imgTo, Qt::Key_End);
    QCOMPARE(red.imgTo->x(), toX);
    QCOMPARE(pen.RedTo, 255);
  }

  // Space on the swatch opens its menu ("Color from dialog", "Color to canvas") over it.
  void swatchMenuBySpace() {
    auto w = MakeWindow(&fPrompt, &fClock);
    Ctl<QAction>(*w, "mniDemoGraph")->trigger();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget *swatch = Ctl(*w, "shpCurrColor");
    swatch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(swatch, Qt::Key_Space);
    auto *menu = Ctl<QMenu>(*w, "pmColorShape");
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->geometry().contains(swatch->mapToGlobal(swatch->rect().center())) ||
            menu->geometry().topLeft() == swatch->mapToGlobal(swatch->rect().center()));
    menu->close();
  }

  // Tab leaves the grid and reaches every control of the footer, in both modes.
  void summaryByTab_data() {
    QTest::addColumn<bool>("dataBase");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("Current") << false << QStringList{"sgSummary", "tsMode", "btnSaveDB", "btnExit"};
    QTest::newRow("Data base") << true << QStringList{"sgSummary",   "tsMode",    "tsReportMode",
                                                      "dtpDateFrom", "dtpDateTo", "btnLoadDB",
                                                      "btnExit"};
  }
  void summaryByTab() {
    QFETCH(bool, dataBase);
    QFETCH(QStringList, chain);
    TSummaryForm form(fPrompt, fClock);
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 0));
    form.SetSumArr({{start, start.addSecs(60), 1, 60, 0}, {start, start.addSecs(120), 2, 120, 0}});
    form.LoadFromSummArr(form.SumArr());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.tsMode->setChecked(dataBase);
    QCOMPARE(TabChain(form.sgSummary), chain);
    for (const QString &name : Reachable(form))
      QVERIFY2(chain.contains(name), qPrintable(name));
  }

  // In the grid the arrows go from cell to cell; Tab and Shift+Tab go out of it and back.
  void summaryGridByArrows() {
    TSummaryForm form(fPrompt, fClock);
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 0));
    form.SetSumArr({{start, start.addSecs(60), 1, 60, 0}, {start, start.addSecs(120), 2, 120, 0}});
    form.LoadFromSummArr(form.SumArr());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTableView *grid = form.sgSummary;
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().row(), 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(FocusedControl(), form.tsMode);
    QTest::keyClick(form.tsMode, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedControl(), grid);
    QCOMPARE(grid->currentIndex().row(), 1); // the grid keeps its place
  }

  // Every item of the Options, tray and Summary menus has a letter; in the Options and
  // tray menus no two share one; separators part the groups.
  void menusHaveLettersAndGroups() {
    auto w = MakeWindow(&fPrompt, &fClock);
    TSummaryForm form(fPrompt, fClock);
    const QRegularExpression letter(QStringLiteral("&[^&]"));
    struct TMenuCase {
      QMenu *Menu;
      bool Unique;
      QList<QStringList> Groups; // items of a group stand together, apart from the others
    };
    const TMenuCase cases[] = {
        {Ctl<QMenu>(*w, "mniOpcje"),
         true,
         {{"mniSummary", "mniStatistics"},
          {"mniHideControls", "mniDemoGraph", "mmiSaveImage"},
          {"mniSaveSettOnClose"},
          {"mniPauseWhenActive", "mniTrayIcon"},
          {"mniRandomSpread", "mniKeepAwake", "mniSchedule", "mniStartAtLogin"},
          {"mniActivity", "mniPath", "mniPressKey", "mniKeyToPress"},
          {"mniKeepMovingLocked", "mniOnlyOnAC", "mniGlobalKey"}}},
        {Ctl<QMenu>(*w, "pmTray"),
         true,
         {{"miTrayStartStop", "miTrayShowWindow", "miTraySummary"}, {"miTrayExit"}}},
        // "&Copy All" and "&Copy selected" share their letter as they always have.
        {form.pmSGSummary,
         false,
         {{"pmSelectAll", "pmUnSelectAll", "pmRevertSelection"},
          {"pmCopyAll", "pmCopySelected"},
          {"pmDeleteSelected", "pmMoveToDB", "pmExportCSV", "pmStatistics"},
          {"pmExit"}}},
    };
    for (const TMenuCase &c : cases) {
      QStringList letters;
      QStringList names; // in menu order, "-" for a separator
      for (QAction *a : c.Menu->actions()) {
        if (a->isSeparator()) {
          names << QStringLiteral("-");
          continue;
        }
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
        // A submenu's items have letters of their own, none shared.
        if (QMenu *sub = a->menu()) {
          QStringList subLetters;
          for (QAction *item : sub->actions()) {
            const QRegularExpressionMatch m = letter.match(item->text());
            QVERIFY2(m.hasMatch() && !subLetters.contains(m.captured().mid(1).toLower()),
                     qPrintable(sub->objectName() + QLatin1Char(' ') + item->text()));
            subLetters << m.captured().mid(1).toLower();
          }
        }
        const QRegularExpressionMatch m = letter.match(a->text());
        QVERIFY2(m.hasMatch(), qPrintable(c.Menu->objectName() + QLatin1Char(' ') + a->text()));
        const QString key = m.captured().mid(1).toLower();
        QVERIFY2(!c.Unique || !letters.contains(key),
                 qPrintable(c.Menu->objectName() + QLatin1Char(' ') + a->text()));
        letters << key;
      }
      for (const QStringList &group : c.Groups) {
        const qsizetype first = names.indexOf(group.first());
        QVERIFY2(first >= 0, qPrintable(group.first()));
        // The group's items follow one another (others may join it) up to a separator,
        // and a separator stands between it and the group before.
        qsizetype at = first;
        for (const QString &name : group) {
          const qsizetype found = names.indexOf(name, at);
          QVERIFY2(found >= at && !names.mid(at, found - at).contains(QStringLiteral("-")),
                   qPrintable(c.Menu->objectName() + QLatin1Char(' ') + name));
          at = found;
        }
        if (&group != &c.Groups.first())
          QVERIFY2(names.mid(0, first).contains(QStringLiteral("-")) &&
                       names.lastIndexOf(QStringLiteral("-"), first) >
                           names.indexOf(c.Groups[c.Groups.indexOf(group) - 1].last()),
                   qPrintable(c.Menu->objectName() + QLatin1Char(' ') + group.first()));
      }
    }
  }
};

FENWO_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
