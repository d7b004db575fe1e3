// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary grid's rows without a window: texts, totals, selection, sorting, copy text.
#include "SumTableModel.h"
#include "TestEnv.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QTest>

namespace {

// A time in May 2023, so that most records need just a day and an hour.
QDateTime At(int aDay, int aHour, int aMinute = 0, int aSecond = 0, int aMs = 0) {
  return QDateTime(QDate(2023, 5, aDay), QTime(aHour, aMinute, aSecond, aMs));
}

// The duration is given apart from the two times and need not match them, which shows whether a
// text or a sum comes from the stored duration or from end minus start.
TSumElem Rec(const QDateTime &aStart, const QDateTime &aEnd, int aMoves, int aDuration,
             int aDBId = 0) {
  return TSumElem{aStart, aEnd, aMoves, aDuration, aDBId};
}

// Five runs whose columns each order them differently.
TSumArr FiveRuns() {
  // The DBId is 10 plus the record's place in the list, counted from 1; the sorting test uses this
  // to prove that a row kept its own record. No column has equal values, so each sort has exactly
  // one right order.
  return {Rec(At(16, 14, 3, 7, 250), At(16, 15), 5, 3000, 11),
          Rec(At(14, 9), At(17, 0), 2, 90000, 12),
          Rec(At(15, 0), At(15, 0, 30), 9, 30, 13),
          Rec(At(12, 8), At(12, 9), 1, 3600, 14),
          Rec(At(13, 22), At(13, 23, 59, 59), 7, 7199, 15)};
}

// A fixed locale keeps the expected date texts independent of the regional settings of the
// machine.
QLocale British() { return QLocale(QLocale::English, QLocale::UnitedKingdom); }

// The "No" column of every data row, top to bottom: which records the rows stand for.
QList<int> NoColumn(const TSumTableModel &aModel) {
  // The number is given by place in the filled list and stays with the record through a sort, so
  // this list reads as the order of the original records.
  QList<int> numbers;
  for (int r = 0; r < aModel.RecordCount(); ++r)
    numbers.append(aModel.CellText(r, TSumTableModel::colNo).toInt());
  return numbers;
}

} // namespace

// Tests the model alone, each test with its own. Filling comes first and sets numbers, checked
// boxes and sort direction afresh; selection, sorting and copying then work on those rows.
class TestSumTableModel : public QObject {
  Q_OBJECT

private slots:
  void emptyListHasOnlyTheTotalsRow() {
    TSumTableModel model;
    model.Fill({});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 6);
    // With no records the totals row is row 0. It has no check box at all, which is why its state
    // is an invalid value and not "unchecked", and there is nothing to sort.
    QVERIFY(model.IsTotalsRow(0));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("Total:"));
    QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("0"));
    QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("00:00:00"));
    QVERIFY(!model.data(model.index(0, 5), Qt::CheckStateRole).isValid());
    QVERIFY(!model.SortByColumn(1));
  }

  void headers() {
    TSumTableModel model;
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
      headers << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"No", "Start", "End", "Moves", "Time", "Select"}));
  }

  void rowTexts() {
    TSumTableModel model;
    model.SetLocale(British());
    model.Fill(FiveRuns());
    QCOMPARE(model.rowCount(), 6);
    QStringList first, second, totals;
    for (int c = 0; c < 6; ++c) {
      first << model.data(model.index(0, c)).toString();
      second << model.data(model.index(1, c)).toString();
      totals << model.data(model.index(5, c)).toString();
    }
    // The time is left out at exactly midnight.
    QCOMPARE(first, (QStringList{"1", "16/05/2023 14:03:07", "16/05/2023 15:00:00", "5",
                                 "00:50:00", ""}));
    QCOMPARE(second, (QStringList{"2", "14/05/2023 09:00:00", "17/05/2023", "2", "25:00:00", ""}));
    // The moves add up to 5 + 2 + 9 + 1 + 7 = 24 and the durations to 103829 seconds, that is
    // 28:50:29. Hours run on past 24 and are not turned into days.
    QCOMPARE(totals, (QStringList{"", "", "Total:", "24", "28:50:29", ""}));
    QCOMPARE(model.data(model.index(0, 5), Qt::CheckStateRole).value<Qt::CheckState>(),
             Qt::Checked);
  }

  void longTimeWithoutZone_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::newRow("C") << QLocale::c() << QStringLiteral("HH:mm:ss");
    QTest::newRow("en_GB") << British() << QStringLiteral("HH:mm:ss");
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("HH:mm:ss");
  }
  void longTimeWithoutZone() {
    QFETCH(QLocale, locale);
    QFETCH(QString, format);
    // Makes sure the locale's long format has a time zone part to begin with; without one the
    // comparison below would prove nothing.
    QVERIFY(locale.timeFormat(QLocale::LongFormat).contains(QLatin1Char('t')));
    QCOMPARE(LongTimeFormatWithoutZone(locale), format);
  }

  void drawingRules() {
    TSumTableModel model;
    // An unusual window colour shows that the model uses the colour it was given and not a
    // built-in white.
    model.SetWindowColor(QColor(250, 250, 240));
    model.Fill(FiveRuns());
    // Grid row 1 (the first record) is odd, row 2 even, the totals row its own.
    QCOMPARE(model.data(model.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(250, 250, 240));
    QCOMPARE(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QVERIFY(!model.data(model.index(0, 1), Qt::FontRole).value<QFont>().bold());
    QCOMPARE(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(250, 250, 240));
    QVERIFY(model.data(model.index(1, 1), Qt::FontRole).value<QFont>().bold());
    // The totals row is the sixth grid row and would be grey by the even rule, yet it takes the
    // window colour, with bold text.
    QCOMPARE(model.data(model.index(5, 2), Qt::BackgroundRole).value<QColor>(), QColor(250, 250, 240));
    QVERIFY(model.data(model.index(5, 2), Qt::FontRole).value<QFont>().bold());
    QCOMPARE(model.data(model.index(2, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  }

  void sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("descending");
    // Each list gives record numbers from the largest value to the smallest. For "Time" the
    // durations are 90000, 7199, 3600, 3000 and 30 seconds, hence 2, 5, 4, 1, 3.
    QTest::newRow("No") << 0 << QList<int>{5, 4, 3, 2, 1};
    QTest::newRow("Start") << 1 << QList<int>{1, 3, 2, 5, 4};
    QTest::newRow("End") << 2 << QList<int>{2, 1, 3, 5, 4};
    QTest::newRow("Moves") << 3 << QList<int>{3, 5, 1, 2, 4};
    QTest::newRow("Time") << 4 << QList<int>{2, 5, 4, 1, 3};
  }
  // The first click after a filling sorts descending, the next ascending; the totals
  // row stays last and every row keeps its own record and selection.
  void sorting() {
    QFETCH(int, column);
    QFETCH(QList<int>, descending);
    TSumTableModel model;
    // Qt's model tester watches the model from before the filling and fails the test when a signal
    // or an index breaks the rules of item models.
    QAbstractItemModelTester tester(&model);
    model.Fill(FiveRuns());
    model.SetChecked(2, false); // record 3
    QVERIFY(model.SortByColumn(column));
    QVERIFY(!model.SortAscending());
    QCOMPARE(NoColumn(model), descending);
    QVERIFY(model.IsTotalsRow(5));
    QCOMPARE(model.CellText(5, 2), QStringLiteral("Total:"));
    for (int r = 0; r < 5; ++r) {
      const int no = model.CellText(r, 0).toInt();
      QCOMPARE(model.Record(r).DBId, 10 + no);
      QCOMPARE(model.IsChecked(r), no != 3);
    }
    QVERIFY(model.SortByColumn(column));
    QVERIFY(model.SortAscending());
    // Reversing gives the ascending order because no two records are equal in any column.
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(NoColumn(model), descending);
    // A new filling starts over with descending.
    model.Fill(FiveRuns());
    QVERIFY(model.SortByColumn(3));
    QCOMPARE(NoColumn(model), (QList<int>{3, 5, 1, 2, 4}));
  }

  // Dates sort by their values, not by texts that a regional format may order wrongly.
  void datesSortByValue() {
    TSumTableModel model;
    model.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    model.Fill({Rec(QDateTime(QDate(2023, 12, 1), QTime(9, 0)), At(1, 1), 1, 1),
                Rec(QDateTime(QDate(2024, 2, 1), QTime(9, 0)), At(1, 1), 1, 1),
                Rec(QDateTime(QDate(2023, 2, 1), QTime(21, 0)), At(1, 1), 1, 1)});
    QVERIFY(model.SortByColumn(1));
    // The second sort turns to ascending. Ordered by text, the December date would come first, as
    // "12" sorts before "2"; by value it stands between the two February dates.
    QVERIFY(model.SortByColumn(1));
    QCOMPARE(NoColumn(model), (QList<int>{3, 1, 2}));
  }

  void sortBySelectPutsCheckedFirst() {
    TSumTableModel model;
    model.Fill(FiveRuns());
    model.SetChecked(0, false);
    model.SetChecked(3, false);
    QVERIFY(model.SortByColumn(5));
    // Checked rows come first, and within each group the records keep their list order. The second
    // click swaps the groups but not the order inside them, so the result is not a plain reversal.
    QCOMPARE(NoColumn(model), (QList<int>{2, 3, 5, 1, 4}));
    QVERIFY(model.SortByColumn(5));
    QCOMPARE(NoColumn(model), (QList<int>{1, 4, 2, 3, 5}));
  }

  void oneRecordDoesNotSort() {
    TSumTableModel model;
    model.Fill({FiveRuns().first()});
    // The refused sort also leaves the direction as it was.
    QVERIFY(!model.SortByColumn(0));
    QVERIFY(model.SortAscending());
  }

  // The mode is 1 to check every row, 0 to uncheck every row and -1 to invert each. Rows 1 and 3
  // are unchecked beforehand, so inverting checks just these two.
  void selectionCommands_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<bool>>("after");
    QTest::newRow("select all") << 1 << QList<bool>{true, true, true, true, true};
    QTest::newRow("unselect all") << 0 << QList<bool>{false, false, false, false, false};
    QTest::newRow("revert") << -1 << QList<bool>{false, true, false, true, false};
  }
  void selectionCommands() {
    QFETCH(int, mode);
    QFETCH(QList<bool>, after);
    TSumTableModel model;
    model.Fill(FiveRuns());
    model.Toggle(1);
    model.Toggle(3);
    model.SetRowsChecked(mode);
    QList<bool> checked;
    for (int r = 0; r < 5; ++r)
      checked << model.IsChecked(r);
    QCOMPARE(checked, after);
    // A box once unchecked stays blue.
    QVERIFY(model.data(model.index(1, 5), TSumTableModel::BlueBoxRole).toBool());
    // Row 0 was checked until the command ran, so its box is blue exactly when the command
    // unchecked it. Row 1 is blue in all cases, even when checked again.
    QCOMPARE(model.data(model.index(0, 5), TSumTableModel::BlueBoxRole).toBool(), !after[0]);
  }

  void checkedIndexesFollowTheRecordsAfterASort() {
    TSumTableModel model;
    model.Fill(FiveRuns());
    QVERIFY(model.SortByColumn(3)); // 3, 5, 1, 2, 4
    model.SetRowsChecked(0);
    model.SetChecked(0, true); // record 3
    model.SetChecked(4, true); // record 4
    // Indexes count from 0 in the filled list, not in the sorted grid: records 3 and 4 give 2 and
    // 3, although they stand in rows 0 and 4.
    QCOMPARE(model.CheckedListIndexes(), (QList<int>{2, 3}));
    // Setting indexes replaces the whole selection, so record 3 in row 0, checked above, loses its
    // mark.
    model.SetCheckedListIndexes({0, 4});
    QCOMPARE(model.IsChecked(2), true);  // record 1
    QCOMPARE(model.IsChecked(1), true);  // record 5
    QCOMPARE(model.IsChecked(0), false);
  }

  void checkStateThroughTheModelInterface() {
    TSumTableModel model;
    model.Fill(FiveRuns());
    QVERIFY(model.setData(model.index(2, 5), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!model.IsChecked(2));
    // A check state is accepted for the "Select" column of a data row. The totals row and the
    // other columns refuse it by returning false.
    QVERIFY(!model.setData(model.index(5, 5), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(2, 4), Qt::Unchecked, Qt::CheckStateRole));
  }

  void copyAll() {
    TSumTableModel model;
    model.SetLocale(British());
    model.Fill({Rec(At(14, 9), At(15, 10), 3, 90000), Rec(At(15, 11), At(15, 12), 4, 3600)});
    model.SetChecked(1, false); // copy all ignores the selection
    // The "Select" column is left out of the copy. The totals line starts with two tabs so that
    // its sums fall under "Moves" and "Time" when pasted into a table.
    QCOMPARE(model.CopyText(false),
             QStringLiteral("No\tStart\tEnd\tMoves\tTime\r\n"
                            "1\t14/05/2023 09:00:00\t15/05/2023 10:00:00\t3\t25:00:00\r\n"
                            "2\t15/05/2023 11:00:00\t15/05/2023 12:00:00\t4\t01:00:00\r\n"
                            "\t\tTotal:\t7\t26:00:00\r\n"));
  }

  void copySelected_data() {
    QTest::addColumn<QList<int>>("unchecked");
    QTest::addColumn<QString>("text");
    const QString head = QStringLiteral("No\tStart\tEnd\tMoves\tTime\r\n");
    const QString r1 = QStringLiteral("1\t14/05/2023 09:00:00\t15/05/2023 10:00:00\t3\t25:00:00\r\n");
    const QString r2 = QStringLiteral("2\t15/05/2023 11:00:00\t15/05/2023 12:00:00\t4\t01:00:00\r\n");
    const QString r3 = QStringLiteral("3\t15/05/2023 13:00:00\t15/05/2023 12:59:00\t5\t00:00:00\r\n");
    // The third record ends before it starts. Its 5 moves count, 3 + 4 + 5 = 12, but its time does
    // not, which leaves 26 hours.
    QTest::newRow("all") << QList<int>{} << head + r1 + r2 + r3 + QStringLiteral("\t\tTotal:\t12\t26:00:00\r\n");
    QTest::newRow("first") << QList<int>{1, 2} << head + r1 + QStringLiteral("\t\tTotal:\t3\t25:00:00\r\n");
    // A negative duration reads 00:00:00 and adds nothing.
    QTest::newRow("second and third") << QList<int>{0} << head + r2 + r3 + QStringLiteral("\t\tTotal:\t9\t01:00:00\r\n");
    // With nothing selected the copy still has its header and a totals line of zeros.
    QTest::newRow("none") << QList<int>{0, 1, 2} << head + QStringLiteral("\t\tTotal:\t0\t00:00:00\r\n");
  }
  void copySelected() {
    QFETCH(QList<int>, unchecked);
    QFETCH(QString, text);
    TSumTableModel model;
    model.SetLocale(British());
    model.Fill({Rec(At(14, 9), At(15, 10), 3, 90000), Rec(At(15, 11), At(15, 12), 4, 3600),
                Rec(At(15, 13), At(15, 12, 59), 5, -60)});
    for (int r : unchecked)
      model.SetChecked(r, false);
    // The totals cover the copied rows alone: for the second and third, 4 + 5 = 9 moves.
    QCOMPARE(model.CopyText(true), text);
  }

  void copyFollowsTheSortedOrder() {
    TSumTableModel model;
    model.SetLocale(British());
    model.Fill({Rec(At(14, 9), At(15, 10), 3, 90000), Rec(At(15, 11), At(15, 12), 4, 3600)});
    // The first sort by number is descending, so record 2 comes before record 1 in the copy, each
    // still with its own number.
    QVERIFY(model.SortByColumn(0));
    const QStringList lines = model.CopyText(false).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5); // four lines and the empty rest after the last CR LF
    QVERIFY(lines[1].startsWith(QStringLiteral("2\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("1\t")));
    QCOMPARE(lines[4], QString());
  }

  // Sums that a 32-bit number of seconds could not hold.
  void largeSums() {
    // Each value just fits a 32-bit int, but three of them make 6000000000, which does not. As
    // seconds that is 1666666 hours and 40 minutes.
    TSumArr list(3, Rec(At(1, 1), At(1, 2), 2'000'000'000, 2'000'000'000));
    TSumTableModel model;
    model.Fill(list);
    QCOMPARE(model.CellText(3, 3), QStringLiteral("6000000000"));
    QCOMPARE(model.CellText(3, 4), QStringLiteral("1666666:40:00"));
  }

  void sumTimeText_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // Negative times are shown as zero, and hours have at least two digits but take more when
    // needed: 360000 seconds read 100:00:00.
    QTest::newRow("-5") << qint64(-5) << QStringLiteral("00:00:00");
    QTest::newRow("0") << qint64(0) << QStringLiteral("00:00:00");
    QTest::newRow("59") << qint64(59) << QStringLiteral("00:00:59");
    QTest::newRow("3600") << qint64(3600) << QStringLiteral("01:00:00");
    QTest::newRow("360000") << qint64(360000) << QStringLiteral("100:00:00");
  }
  void sumTimeText() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(SumToTimeStr(seconds), text);
  }
};

FENWO_TEST_MAIN(TestSumTableModel)
#include "tst_sumtablemodel.moc"
