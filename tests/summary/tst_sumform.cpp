// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary window as the user meets it: opened by the main window's command, on the
// session's records or on the log database (a real SQLite file in a temporary folder),
// with scripted answers to its questions.
#include "StoreProgress.h"
#include "SummaryFixture.h"
#include "SumTableModel.h"
#include "TestEnv.h"
#include "ToggleSwitch.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

using namespace summary_test;

namespace {

// Both the fake clock and the test records are built from this moment, so ages, date ranges and
// durations come out the same on any day the tests run.
const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 0));

// Five runs of today, told apart by their moves 1 to 5.
TSumArr FiveRuns() {
  // Run i starts i hours before kNow and lasts i minutes: run 3 goes from 07:00 to 07:03 with a
  // duration of 180 seconds. The moves therefore rise down the list while the start times fall,
  // which lets a test tell list order from time order.
  TSumArr list;
  for (int i = 1; i <= 5; ++i)
    list.append({kNow.addSecs(-3600 * i), kNow.addSecs(-3600 * i + 60 * i), i, 60 * i, 0});
  return list;
}

// Each such run lasts one minute and has DBId 0; tests choose the start to place it inside or
// outside a date range, and the moves to recognise it later.
TSumElem Run(const QDateTime &aStart, int aMoves) {
  return {aStart, aStart.addSecs(60), aMoves, 60, 0};
}

// Runs a statement on the log file through a connection of the test's own.
bool ExecOnLog(const QString &aFile, const QString &aSql) {
  bool ok = false;
  {
    // The connection lives in its own block because QSqlDatabase::removeDatabase() must not run
    // while a handle or query still uses the connection. The name "test" keeps it apart from the
    // default connection and from others with different names.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
    db.setDatabaseName(aFile);
    // The statement runs only if opening succeeded, so the result is false for a failure of
    // either.
    ok = db.open() && QSqlQuery(db).exec(aSql);
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("test"));
  return ok;
}

QList<QAction *> VisibleItems(const TSummaryForm &aForm) {
  QList<QAction *> items;
  // An action's own visibility counts here, so the menu need not be open. The items come back in
  // menu order, and comparing the result with a list checks their positions as well as their
  // presence.
  for (QAction *a : aForm.pmSGSummary->actions())
    if (a->isVisible())
      items.append(a);
  return items;
}

void ClickHeader(TSummaryForm &aForm, int aColumn) {
  QHeaderView *header = aForm.sgSummary->horizontalHeader();
  // The position is taken in viewport coordinates, so it stays right when the grid is scrolled
  // sideways. Five pixels in, the click lands inside the section and not on its border, where a
  // drag would resize the column.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(aColumn) + 5, header->height() / 2));
}

} // namespace

// Drives the real main window and its Summary form with a scripted prompt, a fake clock and a data
// folder made anew for each test. A typical test fills the session list or the log, queues the
// answers, acts on the form in the lambda given to WithSummary, and then checks the prompt's
// calls, the stored runs and the session list. The last two are checked after the window has
// closed, because that is when its list goes back to the session.
class TestSumForm : public QObject {
  Q_OBJECT

  std::unique_ptr<TDataHome> fHome;
  // Answers are queued in MessageAnswers in the order the questions will come, and what was asked
  // is read back from Calls. It is declared before fMain, which receives its address, so it is
  // destroyed after the main window.
  TScriptedPrompt fPrompt;
  // Time moves when a test advances it, so a run's duration can be stated exactly. Like the
  // prompt, it must outlive the main window that receives its address.
  TFakeClock fClock{kNow};
  std::unique_ptr<TMainFormTavlek> fMain;

  // The log file exists but is no database: it cannot be opened for anything.
  void SpoilLogFile() {
    // QFile does not create folders, so the one that holds the log has to exist before the file
    // can be written.
    QVERIFY(QDir().mkpath(QFileInfo(fHome->DbFile()).path()));
    QFile file(fHome->DbFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content matters: SQLite takes an empty file for a new, empty database, while 4096 bytes
    // without its header give "file is not a database", the reason the error tests expect in the
    // messages.
    QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
  }

private slots:
  // Runs before each test. Clearing the prompt keeps unused answers and recorded calls of one test
  // out of the next, where they would shift the order of answers and the call counts.
  void init() {
    fHome = std::make_unique<TDataHome>();
    fPrompt.Calls.clear();
    fPrompt.MessageAnswers.clear();
    fMain = MakeMainWindow(&fPrompt, &fClock);
  }
  void cleanup() {
    // The window goes first, while the data folder it worked with still exists.
    fMain.reset();
    fHome.reset();
  }

  // With an empty session list and a log that cannot be opened there is nothing to show, so the
  // command gives one warning and WithSummary returns false without a form.
  void warnsWithoutListAndDatabase() {
    SpoilLogFile();
    fPrompt.MessageAnswers << QMessageBox::Ok;
    QVERIFY(!WithSummary(*fMain, [](TSummaryForm &) {}));
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("Warrning"));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("There is not found Data Base and program activity."));
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Warning);
  }

  // With an empty session list the window starts in database mode and shows the default range,
  // from seven days ago to today, both days included. From 5 March 2024 that goes back to 27
  // February, since the year has a 29 February. The runs stored eight days ago and for tomorrow
  // fall outside, which leaves moves 2 and 3.
  void opensOnTheDatabaseWithoutList() {
    StoreRuns({Run(kNow.addDays(-8), 1), Run(kNow.addDays(-7), 2), Run(kNow.addSecs(-60), 3),
               Run(kNow.addDays(1), 4)});
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      QCOMPARE(form.windowTitle(), QStringLiteral("Summary:"));
      QVERIFY(form.tsMode->isChecked());
      QVERIFY(!form.tsReportMode->isChecked());
      QVERIFY(form.tsReportMode->isVisible());
      QVERIFY(form.dtpDateFrom->isVisible());
      QVERIFY(form.btnLoadDB->isVisible());
      QVERIFY(!form.btnSaveDB->isVisible());
      QCOMPARE(form.dtpDateFrom->date(), QDate(2024, 2, 27));
      QCOMPARE(form.dtpDateTo->date(), QDate(2024, 3, 5));
      QCOMPARE(Moves(form.Model()->Records()), (QList<int>{2, 3}));
      // The record carries the row number of the log, counted from 1 over all stored runs: the
      // first one shown was stored second. Deleting from the database relies on this number, not
      // on the grid row.
      QCOMPARE(form.Model()->Record(0).DBId, 2);
      QVERIFY(!form.pmMoveToDB->isVisible());
      QCOMPARE(form.pmDeleteSelected->text(), QStringLiteral("&Delete selected from Data Base"));
    }));
    QVERIFY(fPrompt.Calls.isEmpty());
    // Rows read from the database must not slip into the session list when the window closes.
    QVERIFY(fMain->Session().SumArr().isEmpty());
  }

  void opensOnTheSessionRecords() {
    // The session list has to be filled before the command runs, because the window chooses its
    // mode on opening. With records present it starts in memory mode, where the date range and the
    // sum switch are hidden and saving takes the place of loading.
    fMain->Session().SumArrRef() = FiveRuns();
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      QVERIFY(!form.tsMode->isChecked());
      QVERIFY(!form.tsReportMode->isVisible());
      QVERIFY(!form.dtpDateTo->isVisible());
      QVERIFY(!form.btnLoadDB->isVisible());
      QVERIFY(form.btnSaveDB->isVisible());
      QCOMPARE(Moves(form.Model()->Records()), (QList<int>{1, 2, 3, 4, 5}));
      QVERIFY(form.pmMoveToDB->isVisible());
      QCOMPARE(form.pmDeleteSelected->text(), QStringLiteral("&Delete selected from Memory"));
      // The window has a copy: what it does before closing is not the main list yet.
      form.Model()->SetRowsChecked(1);
    }));
    QCOMPARE(Moves(fMain->Session().SumArr()), (QList<int>{1, 2, 3, 4, 5}));
    // Nothing was stored: the file is made only by the database's first opening.
    QVERIFY(!QFile::exists(fHome->DbFile()));
  }

  // Each record adds 25 pixels to the 151 of an empty grid: 8 records give 151 + 8 * 25 = 351.
  // Nine would need 376, but the height stops at 364 and the grid scrolls from there on, so 1000
  // records give the same height.
  void windowHeight_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("height");
    QTest::newRow("0") << 0 << 151;
    QTest::newRow("1") << 1 << 176;
    QTest::newRow("8") << 8 << 351;
    QTest::newRow("9") << 9 << 364;
    QTest::newRow("1000") << 1000 << 364;
  }
  void windowHeight() {
    QFETCH(int, records);
    QFETCH(int, height);
    TSummaryForm form(fPrompt, fClock);
    // The form is built without the main window and filled with equal records, as only their
    // number matters here. The grid has one row more than the list, for the totals.
    form.LoadFromSummArr(TSumArr(records, Run(kNow, 1)));
    QCOMPARE(form.height(), height);
    QVERIFY(form.width() >= 590); // the columns' widths together
    QCOMPARE(form.Model()->rowCount(), records + 1);
  }

  // The window opens wide enough for every column; narrower, it scrolls sideways; a
  // refill keeps the width the user gave it.
  void widthShowsEveryColumn() {
    TSummaryForm form(fPrompt, fClock);
    form.LoadFromSummArr(TSumArr(20, Run(kNow, 1)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *grid = Ctl<QTableView>(form, "sgSummary");
    QHeaderView *header = grid->horizontalHeader();
    const int last = header->count() - 1; // "Select"
    // The vertical bar takes its width from the viewport, so the columns are measured after it has
    // appeared; measured earlier, the check could pass with the last column partly covered.
    QTRY_VERIFY(grid->verticalScrollBar()->isVisible()); // 20 rows do not fit
    QVERIFY2(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                 grid->viewport()->width(),
             qPrintable(QString::number(grid->viewport()->width())));
    QVERIFY(!grid->horizontalScrollBar()->isVisible());

    // This resize stands for the user's own. The refill with three rows must leave the 800 pixels
    // alone, although the first filling did set a width.
    form.resize(800, form.height());
    form.LoadFromSummArr(TSumArr(3, Run(kNow, 1)));
    QCOMPARE(form.width(), 800);

    // At 520 pixels the window is narrower than the 590 its columns need, so the horizontal bar
    // has to appear, and at its far end the "Select" column must be in full view.
    form.resize(520, form.height());
    QTRY_VERIFY(grid->horizontalScrollBar()->isVisible());
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
            grid->viewport()->width());
  }

  // No list and no log file is not an error: unlike a spoilt file, a missing one can be created,
  // so the window opens empty. The totals row is there even then, and the menu hides every command
  // that needs records.
  void emptyGridOffersOnlyExit() {
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      QCOMPARE(form.Model()->RecordCount(), 0);
      QCOMPARE(form.Model()->CellText(0, 2), QStringLiteral("Total:"));
      QCOMPARE(form.Model()->CellText(0, 3), QStringLiteral("0"));
      QCOMPARE(form.Model()->CellText(0, 4), QStringLiteral("00:00:00"));
      QCOMPARE(VisibleItems(form), QList<QAction *>{form.pmExit});
      QCOMPARE(form.height(), 151);
    }));
  }

  void sumModeHidesDeleteAndMove() {
    // Both runs lie on the same day, so sum mode folds them into one record with 5 + 7 = 12 moves.
    StoreRuns({Run(kNow.addSecs(-600), 5), Run(kNow.addSecs(-300), 7)});
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      QCOMPARE(form.Model()->RecordCount(), 2);
      QVERIFY(form.pmDeleteSelected->isVisible());
      QTest::mouseClick(form.tsReportMode, Qt::LeftButton);
      QVERIFY(form.tsReportMode->isChecked());
      QCOMPARE(form.Model()->RecordCount(), 1);
      QCOMPARE(form.Model()->Record(0).MoveCount, 12);
      // The whole menu is compared in order. Delete is gone because of sum mode, and the move
      // command is missing as it is throughout database mode.
      QCOMPARE(VisibleItems(form),
               (QList<QAction *>{form.pmSelectAll, form.pmUnSelectAll, form.pmRevertSelection,
                                 form.N1, form.pmCopyAll, form.pmCopySelected, form.N3,
                                 form.pmExportCSV, form.pmStatistics, form.N2, form.pmExit}));
      // Back to rows: delete is offered again.
      QTest::mouseClick(form.tsReportMode, Qt::LeftButton);
      QCOMPARE(form.Model()->RecordCount(), 2);
      QVERIFY(form.pmDeleteSelected->isVisible());
    }));
  }

  // Each click flips the direction, whichever column it is on; the totals row stays last.
  void headerClicksSort() {
    // One direction is shared by all columns. The first click sorts by moves descending (9, 4, 2),
    // the second sorts by start ascending (2, 9, 4), and the third, back on moves, is descending
    // again.
    TSummaryForm form(fPrompt, fClock);
    form.LoadFromSummArr({Run(kNow, 2), Run(kNow.addSecs(3600), 9), Run(kNow.addSecs(7200), 4)});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Reads the moves through the model's rows, so it shows the order on the screen and not the
    // order of the list that was loaded.
    auto order = [&] {
      QList<int> moves;
      for (int r = 0; r < form.Model()->RecordCount(); ++r)
        moves << form.Model()->Record(r).MoveCount;
      return moves;
    };
    ClickHeader(form, TSumTableModel::colMoves);
    QCOMPARE(order(), (QList<int>{9, 4, 2}));
    ClickHeader(form, TSumTableModel::colStart);
    QCOMPARE(order(), (QList<int>{2, 9, 4}));
    ClickHeader(form, TSumTableModel::colMoves);
    QCOMPARE(order(), (QList<int>{9, 4, 2}));
    // With three records the totals stand in row 3, and sorting must neither move them nor change
    // their sum, 2 + 9 + 4 = 15.
    QVERIFY(form.Model()->IsTotalsRow(3));
    QCOMPARE(form.Model()->CellText(3, TSumTableModel::colMoves), QStringLiteral("15"));
  }

  // With a single record the click is ignored entirely: the direction stays ascending, its
  // starting value, so a refused sort does not use up a flip.
  void oneRecordDoesNotSort() {
    TSummaryForm form(fPrompt, fClock);
    form.LoadFromSummArr({Run(kNow, 2)});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ClickHeader(form, TSumTableModel::colMoves);
    QVERIFY(form.Model()->SortAscending());
  }

  // A click anywhere in a "Select" cell toggles its box; elsewhere it does not.
  void clickTogglesTheBox() {
    TSummaryForm form(fPrompt, fClock);
    form.LoadFromSummArr({Run(kNow, 2), Run(kNow, 9)});
    form.show();
    form.resize(700, form.height()); // the user widens the window to see the boxes
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTableView *grid = form.sgSummary;
    // The rectangle is in viewport coordinates, which is why the clicks below go to the viewport
    // and not to the grid itself. The check that it lies in view guards against clicking outside
    // the visible area.
    const QRect cell = grid->visualRect(form.Model()->index(1, TSumTableModel::colSelect));
    QVERIFY(grid->viewport()->rect().contains(cell));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(3, 3));
    // Rows start out checked, so the first click, near the cell's corner, unchecks row 1, and the
    // next one, in the middle, checks it again. Row 0 shows that just the clicked row changes.
    QVERIFY(!form.Model()->IsChecked(1));
    QVERIFY(form.Model()->IsChecked(0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(form.Model()->IsChecked(1));
    const QRect moves = grid->visualRect(form.Model()->index(1, TSumTableModel::colMoves));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, moves.center());
    QVERIFY(form.Model()->IsChecked(1));
    // The space bar on the current "Select" cell does the same.
    grid->setCurrentIndex(form.Model()->index(0, TSumTableModel::colSelect));
    // Keys go to the grid, not to its viewport, and act on the current index; hence the current
    // cell is set first.
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(!form.Model()->IsChecked(0));
  }

  // Key and modifiers travel as plain ints and are cast back when the key is sent.
  void keysClose_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier);
  }
  void keysClose() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    fMain->Session().SumArrRef() = FiveRuns();
    // The form is at hand only inside the lambda, so its visibility is noted there and judged
    // after WithSummary returns.
    bool closed = false;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.activateWindow();
      // Qt matches window shortcuts against the active window, so without this wait the keys could
      // arrive too early and do nothing.
      QVERIFY(QTest::qWaitForWindowActive(&form));
      QTest::keyClick(form.sgSummary, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      closed = !form.isVisible();
    }));
    QVERIFY(closed);
  }

  // The keyboard's menu key opens the grid's menu, which arrows and Return work.
  void popupMenuFromTheKeyboard() {
    fMain->Session().SumArrRef() = FiveRuns();
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      // A context menu event with the keyboard as its reason is sent to the grid directly; this
      // avoids depending on which key a platform uses for it.
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
      QCoreApplication::sendEvent(form.sgSummary, &event);
      QTRY_COMPARE(QApplication::activePopupWidget(), form.pmSGSummary);
      // A menu opened from the keyboard must start with an active item, or the first arrow key
      // would merely reach the first entry. From "select all", one step down gives "unselect all".
      QCOMPARE(form.pmSGSummary->activeAction(), form.pmSelectAll);
      QTest::keyClick(form.pmSGSummary, Qt::Key_Down);
      QCOMPARE(form.pmSGSummary->activeAction(), form.pmUnSelectAll);
      QTest::keyClick(form.pmSGSummary, Qt::Key_Return);
      QTRY_VERIFY(!form.pmSGSummary->isVisible());
      // Rows start out checked, so an empty selection shows that Return really ran the command and
      // did not just close the menu.
      QVERIFY(form.Model()->CheckedListIndexes().isEmpty());
    }));
  }

  void moveAllFive() {
    fMain->Session().SumArrRef() = FiveRuns();
    // Two answers, in order: Yes to the question before the move, Ok to the report after it.
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    bool closed = false;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.pmMoveToDB->trigger();
      // A move that empties the list closes the window by itself; where records remain, as in
      // saveButtonMovesToo, it stays open.
      closed = !form.isVisible();
    }));
    QVERIFY(closed);
    QCOMPARE(fPrompt.Calls.size(), 2);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("Manage rows"));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Rows to add to Data Base: all (5)\r\nContinue?"));
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Question);
    QCOMPARE(fPrompt.Calls[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(fPrompt.Calls[1].Title, QStringLiteral("DB insert"));
    QCOMPARE(fPrompt.Calls[1].Text, QStringLiteral("Rows added to Data Base: 5 from 5"));
    QCOMPARE(fPrompt.Calls[1].Icon, TMsgIcon::Information);
    QVERIFY(fMain->Session().SumArr().isEmpty());
    const TSumArr stored = StoredRuns();
    QCOMPARE(Moves(stored), (QList<int>{1, 2, 3, 4, 5}));
    // The record at index 2 is run 3, which lasted three minutes: its start time and its 180
    // seconds have to survive the way through the database.
    QCOMPARE(stored[2].Start_time, FiveRuns()[2].Start_time);
    QCOMPARE(stored[2].Duration, 180);
  }

  void saveButtonMovesToo() {
    fMain->Session().SumArrRef() = FiveRuns();
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      // Row 4 holds the run with 5 moves. With it left out the question drops the word "all" and
      // counts 4, and the window stays open for the one record that remains.
      form.Model()->SetChecked(4, false);
      QTest::mouseClick(form.btnSaveDB, Qt::LeftButton);
      QVERIFY(form.isVisible());
      QCOMPARE(Moves(form.SumArr()), QList<int>{5});
    }));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Rows to add to Data Base: (4)\r\nContinue?"));
    QCOMPARE(Moves(StoredRuns()), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(Moves(fMain->Session().SumArr()), QList<int>{5});
  }

  // Rows 1 and 3 hold moves 2 and 4, so Yes leaves 1, 3, 5 and No leaves the list whole.
  void deleteTwoOfFive_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("yes") << QMessageBox::Yes << QList<int>{1, 3, 5};
    QTest::newRow("no") << QMessageBox::No << QList<int>{1, 2, 3, 4, 5};
  }
  void deleteTwoOfFive() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QList<int>, left);
    fMain->Session().SumArrRef() = FiveRuns();
    fPrompt.MessageAnswers << answer;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.pmUnSelectAll->trigger();
      form.Model()->SetChecked(1, true);
      form.Model()->SetChecked(3, true);
      form.pmDeleteSelected->trigger();
      QVERIFY(form.isVisible());
      QCOMPARE(Moves(form.Model()->Records()), left);
    }));
    // Deleting from memory asks once and reports nothing afterwards, unlike deleting from the
    // database. It does not touch the log either, so no file may appear.
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Rows to delete: (2)\r\nContinue?"));
    QCOMPARE(Moves(fMain->Session().SumArr()), left);
    QVERIFY(!QFile::exists(fHome->DbFile()));
  }

  // An empty selection is caught before the question: the one call is the warning, and the list
  // keeps its five records.
  void nothingSelected() {
    fMain->Session().SumArrRef() = FiveRuns();
    fPrompt.MessageAnswers << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.pmUnSelectAll->trigger();
      form.pmMoveToDB->trigger();
    }));
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("No data"));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("No selected data!"));
    QCOMPARE(fPrompt.Calls[0].Icon, TMsgIcon::Warning);
    QCOMPARE(fMain->Session().SumArr().size(), 5);
  }

  // Switching to database mode loads the log's rows into the same grid while the session records
  // are set aside. Deleting row 1 there removes the stored run with 8 moves, and switching back
  // shows the five session records untouched.
  void deleteInDatabaseModeLeavesTheListAlone() {
    StoreRuns({Run(kNow.addSecs(-900), 7), Run(kNow.addSecs(-600), 8), Run(kNow.addSecs(-300), 9)});
    fMain->Session().SumArrRef() = FiveRuns();
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      QTest::mouseClick(form.tsMode, Qt::LeftButton);
      QVERIFY(form.tsMode->isChecked());
      QCOMPARE(Moves(form.Model()->Records()), (QList<int>{7, 8, 9}));
      form.pmUnSelectAll->trigger();
      form.Model()->SetChecked(1, true);
      form.pmDeleteSelected->trigger();
      QCOMPARE(Moves(form.Model()->Records()), (QList<int>{7, 9}));
      QTest::mouseClick(form.tsMode, Qt::LeftButton);
      QCOMPARE(Moves(form.Model()->Records()), (QList<int>{1, 2, 3, 4, 5}));
    }));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Rows to delete from Data Base: (1)\r\nContinue?"));
    // A database delete reports under the same title as an insert; the text tells them apart.
    QCOMPARE(fPrompt.Calls[1].Title, QStringLiteral("DB insert"));
    QCOMPARE(fPrompt.Calls[1].Text, QStringLiteral("Rows removed from Data Base: 1 from 1"));
    QCOMPARE(Moves(StoredRuns()), (QList<int>{7, 9}));
    QCOMPARE(Moves(fMain->Session().SumArr()), (QList<int>{1, 2, 3, 4, 5}));
  }

  // After a sort the rows still stand for their own records.
  void actsOnTheCheckedRecordsAfterASort() {
    fMain->Session().SumArrRef() = FiveRuns();
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      // The first sort is descending, so rows 0 and 2 now hold moves 5 and 3. Unchecking them must
      // keep exactly those two records; a selection taken by list position would keep 1 and 3
      // instead.
      ClickHeader(form, TSumTableModel::colMoves); // 5 4 3 2 1
      QCOMPARE(form.Model()->Record(0).MoveCount, 5);
      form.Model()->SetChecked(0, false);
      form.Model()->SetChecked(2, false);
      form.pmMoveToDB->trigger();
    }));
    QCOMPARE(Moves(StoredRuns()), (QList<int>{1, 2, 4}));
    QCOMPARE(Moves(fMain->Session().SumArr()), (QList<int>{3, 5}));
  }

  // A move that cannot reach the database loses nothing.
  void moveWithoutDatabaseKeepsEverything() {
    fMain->Session().SumArrRef() = FiveRuns();
    // The spoilt log does not stop the window from opening, since the session has records to show.
    // The failure comes after the question is answered, so both answers are needed.
    SpoilLogFile();
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.pmMoveToDB->trigger();
      QVERIFY(form.isVisible());
      // The selection survives too, so the same move can be tried again without checking the rows
      // anew.
      QCOMPARE(form.Model()->CheckedListIndexes(), (QList<int>{0, 1, 2, 3, 4}));
    }));
    QCOMPARE(fPrompt.Calls[1].Title, QStringLiteral("DB Error"));
    // The log's full path and SQLite's reason.
    QCOMPARE(fPrompt.Calls[1].Text, QStringLiteral("DB connection error: ") + fHome->DbFile() +
                                        QStringLiteral("\r\nfile is not a database"));
    QCOMPARE(fPrompt.Calls[1].Icon, TMsgIcon::Error);
    QCOMPARE(Moves(fMain->Session().SumArr()), (QList<int>{1, 2, 3, 4, 5}));
  }

  // Records the database refused stay in the list, still selected; the ones left
  // unselected stay unselected.
  void refusedInsertsStay_data() {
    QTest::addColumn<QList<int>>("unchecked"); // rows
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QList<bool>>("leftChecked");
    // The log refuses moves 2 and 4. With all five selected, three are stored and the two refused
    // ones stay checked.
    QTest::newRow("all") << QList<int>{} << QStringLiteral("Rows to add to Data Base: all (5)\r\nContinue?")
                         << QStringLiteral("Rows added to Data Base: 3 from 5") << QList<int>{1, 3, 5}
                         << QList<int>{2, 4} << QList<bool>{true, true};
    // Row 4, the run with 5 moves, is unchecked beforehand. Four are tried and two stored; the run
    // with 5 moves stays because it was not asked for, and so stays unchecked among the refused
    // ones.
    QTest::newRow("one unselected") << QList<int>{4} << QStringLiteral("Rows to add to Data Base: (4)\r\nContinue?")
                                    << QStringLiteral("Rows added to Data Base: 2 from 4") << QList<int>{1, 3}
                                    << QList<int>{2, 4, 5} << QList<bool>{true, true, false};
  }
  void refusedInsertsStay() {
    QFETCH(QList<int>, unchecked);
    QFETCH(QString, question);
    QFETCH(QString, result);
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, left);
    QFETCH(QList<bool>, leftChecked);
    // Storing an empty list makes the file and its table, without which the trigger could not be
    // created.
    StoreRuns({});
    // ABORT undoes just the refused statement, so the runs after it can still be stored. Its text,
    // 'no', is the reason that has to turn up in brackets in the report.
    QVERIFY(ExecOnLog(fHome->DbFile(),
                      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TAVLEKLOG "
                                     "WHEN NEW.moves IN (2, 4) BEGIN SELECT RAISE(ABORT, 'no'); END")));
    fMain->Session().SumArrRef() = FiveRuns();
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      for (int r : unchecked)
        form.Model()->SetChecked(r, false);
      form.pmMoveToDB->trigger();
      QVERIFY(form.isVisible());
      QCOMPARE(Moves(form.Model()->Records()), left);
      QList<bool> checked;
      for (int r = 0; r < form.Model()->RecordCount(); ++r)
        checked << form.Model()->IsChecked(r);
      QCOMPARE(checked, leftChecked);
    }));
    QCOMPARE(fPrompt.Calls[0].Text, question);
    // The count, then where and why the rest were not written.
    QCOMPARE(fPrompt.Calls[1].Text, result + QStringLiteral("\r\nThe rest could not be written to ") +
                                        fHome->DbFile() + QStringLiteral(" (no); they are kept."));
    QCOMPARE(fPrompt.Calls[1].Icon, TMsgIcon::Warning);
    QCOMPARE(Moves(StoredRuns()), stored);
    QCOMPARE(Moves(fMain->Session().SumArr()), left);
  }

  void refusedDeletesStay() {
    StoreRuns({Run(kNow.addSecs(-900), 7), Run(kNow.addSecs(-600), 8), Run(kNow.addSecs(-300), 9)});
    // Here the trigger looks at OLD, the row about to go, and protects the run with 8 moves. The
    // other two are deleted, so the report says 2 from 3 and the grid keeps the protected row
    // checked.
    QVERIFY(ExecOnLog(fHome->DbFile(),
                      QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON TAVLEKLOG "
                                     "WHEN OLD.moves = 8 BEGIN SELECT RAISE(ABORT, 'no'); END")));
    fPrompt.MessageAnswers << QMessageBox::Yes << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.pmDeleteSelected->trigger();
      QVERIFY(form.isVisible());
      QCOMPARE(Moves(form.Model()->Records()), QList<int>{8});
      QVERIFY(form.Model()->IsChecked(0));
    }));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Rows to delete from Data Base: all (3)\r\nContinue?"));
    QCOMPARE(fPrompt.Calls[1].Text, QStringLiteral("Rows removed from Data Base: 2 from 3\r\nThe rest "
                                                   "could not be written to ") +
                                        fHome->DbFile() + QStringLiteral(" (no); they are kept."));
    QCOMPARE(Moves(StoredRuns()), QList<int>{8});
  }

  // The window opens in memory mode, and the click on the switch is what first reaches for the
  // log. The error text begins differently from the one a failed move gives.
  void loadFailureIsReported() {
    fMain->Session().SumArrRef() = FiveRuns();
    SpoilLogFile();
    fPrompt.MessageAnswers << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      QTest::mouseClick(form.tsMode, Qt::LeftButton);
      // The grid keeps its rows.
      QCOMPARE(form.Model()->RecordCount(), 5);
    }));
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("DB Error"));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("Data Base connection error: ") + fHome->DbFile() +
                                        QStringLiteral("\r\nfile is not a database"));
  }

  // A load that lasts shows how many rows have come and a Cancel button, which stops
  // it; one that ends quickly shows nothing. The window it was for closing stops it too.
  void longLoadShowsProgressAndCancels() {
    QWidget window;
    window.show();
    {
      TLoadProgress progress(&window, QStringLiteral("Loading rows from Data Base..."));
      // The loader calls this with the number of rows read so far and goes on as long as it
      // returns true.
      const TDatMod::TLoadProgress told = progress.Callback();
      QVERIFY(told(2048));
      QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("LoadProgress")));
      // The first call came too soon for a dialog. This wait outlasts the delay before it is
      // shown, so the next call brings it up.
      QTest::qWait(350);
      QVERIFY(told(40960));
      auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("LoadProgress"));
      QVERIFY(dialog);
      QVERIFY(dialog->isVisible());
      QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
      // The number is formatted by the default locale, digit grouping included, so the expected
      // text is built the same way.
      QVERIFY2(dialog->labelText().contains(QLocale().toString(40960)),
               qPrintable(dialog->labelText()));
      QPushButton *cancel = dialog->findChild<QPushButton *>();
      QVERIFY(cancel);
      QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
      QTest::mouseClick(cancel, Qt::LeftButton);
      QTest::qWait(60);
      // The click takes effect at the next call, which returns false to stop the load. Cancelled()
      // then lets the caller tell a stopped load from a finished one.
      QVERIFY(!told(45056));
      QVERIFY(progress.Cancelled());
    }
    // The dialog belongs to the progress object and must be gone when the block ends, though the
    // window lives on.
    QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("LoadProgress")));
    {
      TLoadProgress progress(&window, QStringLiteral("Loading rows from Data Base..."));
      const TDatMod::TLoadProgress told = progress.Callback();
      QTest::qWait(60);
      QVERIFY(told(2048));
      // Hiding the window stops the load at the next call, with no Cancel click.
      window.hide();
      QTest::qWait(60);
      QVERIFY(!told(4096));
      QVERIFY(progress.Cancelled());
    }
  }

  // A run that ends while the window is open (its stop time came) is not lost when the
  // window hands its list back.
  void runEndedWhileOpenIsKept() {
    fMain->Session().SumArrRef() = FiveRuns();
    // The window opens with a copy of five records while a sixth run is still going. That run ends
    // during the visit and joins the session list, which the window's copy knows nothing about.
    fMain->Session().StartRun();
    fPrompt.MessageAnswers << QMessageBox::Yes;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      fClock.Advance(42'000);
      fMain->Session().StopRun();
      form.Model()->SetRowsChecked(0);
      form.Model()->SetChecked(0, true);
      form.pmDeleteSelected->trigger();
    }));
    // One of the five was deleted and the ended run added: 5 - 1 + 1 = 5. Handing the copy back
    // must therefore merge it with the newer record and not replace the list, and the new run
    // comes last with its 42 seconds.
    QCOMPARE(fMain->Session().SumArr().size(), 5);
    QCOMPARE(Moves(fMain->Session().SumArr().mid(0, 4)), (QList<int>{2, 3, 4, 5}));
    QCOMPARE(fMain->Session().SumArr()[4].Duration, 42);
  }

  void menuCommandOpensTheWindow() {
    fMain->Session().SumArrRef() = FiveRuns();
    QCOMPARE(Ctl<QAction>(*fMain, "mniSummary")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    bool shown = false;
    // The command below blocks in the modal window's event loop. The timer is set beforehand so
    // that it fires inside that loop, where it notes the window and closes it; otherwise the test
    // would hang.
    QTimer::singleShot(0, fMain.get(), [&] {
      auto *form = qobject_cast<TSummaryForm *>(QApplication::activeModalWidget());
      shown = form != nullptr;
      if (form)
        form->close();
    });
    Ctl<QAction>(*fMain, "mniSummary")->trigger();
    QVERIFY(shown);
  }
};

FENWO_TEST_MAIN(TestSumForm)
#include "tst_sumform.moc"
