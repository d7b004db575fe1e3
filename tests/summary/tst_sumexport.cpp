// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary's checked rows exported to a CSV file, and the Statistics window opened
// from the Summary and from the main window's menu, over a real log file.
#include "SummaryFixture.h"
#include "SumTableModel.h"
#include "TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace summary_test;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 0));

TSumArr FiveRuns() {
  TSumArr list;
  for (int i = 1; i <= 5; ++i)
    list.append({kNow.addSecs(-3600 * i), kNow.addSecs(-3600 * i + 60 * i), i, 60 * i, 0});
  return list;
}

// The lines of a CSV file as its fields (no field of these holds a comma or a quote).
QList<QStringList> CsvRows(const QString &aPath) {
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QList<QStringList> rows;
  const QString text = QString::fromUtf8(file.readAll());
  for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    rows.append(line.split(QLatin1Char(',')));
  return rows;
}

// Runs aStep on the Statistics window once it is shown, then closes it.
void OnStatisticsWindow(QObject *aContext, const std::function<void(QDialog &)> &aStep,
                        bool &aSeen) {
  QTimer::singleShot(0, aContext, [aStep, &aSeen] {
    auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!window || window->objectName() != QLatin1String("StatsForm"))
      return;
    aSeen = true;
    aStep(*window);
    window->close();
  });
}

} // namespace

class TestSumExport : public QObject {
  Q_OBJECT

  std::unique_ptr<TDataHome> fHome;
  TScriptedPrompt fPrompt;
  TFakeClock fClock{kNow};
  std::unique_ptr<TMainFormTavlek> fMain;
  QTemporaryDir fOut;

private slots:
  void init() {
    fHome = std::make_unique<TDataHome>();
    fPrompt.Calls.clear();
    fPrompt.MessageAnswers.clear();
    fPrompt.FileAnswers.clear();
    fMain = MakeMainWindow(&fPrompt, &fClock);
    fMain->Session().SumArrRef() = FiveRuns();
  }
  void cleanup() {
    fMain.reset();
    fHome.reset();
  }

  // The checked rows, in the grid's order after a sort by "Moves" (descending).
  void exportsTheCheckedRows() {
    const QString path = fOut.filePath(QStringLiteral("runs.csv"));
    fPrompt.FileAnswers << path;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      emit form.sgSummary->horizontalHeader()->sectionClicked(TSumTableModel::colMoves);
      form.Model()->SetChecked(1, false); // moves 4
      QVERIFY(form.pmExportCSV->isVisible());
      form.pmExportCSV->trigger();
    }));
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Kind, QStringLiteral("SaveFileName"));
    const QList<QStringList> rows = CsvRows(path);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].first(), QStringLiteral("Start"));
    QStringList moves;
    for (qsizetype i = 1; i < rows.size(); ++i)
      moves.append(rows[i][2]);
    QCOMPARE(moves, (QStringList{"5", "3", "2", "1"}));
    QCOMPARE(rows[1], (QStringList{"2024-03-05T05:00:00", "2024-03-05T05:05:00", "5", "300",
                                   "00:05:00"}));
    // Exporting takes nothing out of the list.
    QCOMPARE(fMain->Session().SumArr().size(), 5);
  }

  void nothingCheckedAsksForNoFile() {
    fPrompt.MessageAnswers << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.pmUnSelectAll->trigger();
      form.pmExportCSV->trigger();
    }));
    QCOMPARE(fPrompt.Calls.size(), 1);
    QCOMPARE(fPrompt.Calls[0].Title, QStringLiteral("No data"));
    QCOMPARE(fPrompt.Calls[0].Text, QStringLiteral("No selected data!"));
  }

  void failureIsToldWithItsReason() {
    const QString path = fOut.filePath(QStringLiteral("missing/runs.csv"));
    fPrompt.FileAnswers << path;
    fPrompt.MessageAnswers << QMessageBox::Ok;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) { form.pmExportCSV->trigger(); }));
    QCOMPARE(fPrompt.Calls.size(), 2);
    QCOMPARE(fPrompt.Calls[1].Title, QStringLiteral("Error"));
    QVERIFY2(fPrompt.Calls[1].Text.startsWith(QStringLiteral("The rows could not be written to '") +
                                              path + QStringLiteral("':\r\n")),
             qPrintable(fPrompt.Calls[1].Text));
    QVERIFY(fPrompt.Calls[1].Text.size() > path.size() + 40); // the reason follows
    QVERIFY(!QFile::exists(path));
  }

  // From the Summary: its dates come first, and its own list counts as the unsaved
  // records (a row deleted there no longer counts).
  void statisticsFromTheSummary() {
    StoreRuns({{kNow.addDays(-2), kNow.addDays(-2).addSecs(3600), 40, 3600, 0}});
    fPrompt.MessageAnswers << QMessageBox::Yes;
    bool seen = false;
    QString totals;
    QString period;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      form.pmUnSelectAll->trigger();
      form.Model()->SetChecked(0, true); // moves 1, 60 s
      form.pmDeleteSelected->trigger();
      OnStatisticsWindow(&form, [&](QDialog &window) {
        period = window.findChild<QComboBox *>(QStringLiteral("cbPeriod"))->currentText();
        totals = window.findChild<QLabel *>(QStringLiteral("lblTotals"))->text();
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("chvStatistics"))->isVisible());
      }, seen);
      form.pmStatistics->trigger();
    }));
    QVERIFY(seen);
    QVERIFY2(period.startsWith(QStringLiteral("Summary dates")), qPrintable(period));
    // 2+3+4+5 minutes and moves today, one hour and 40 moves two days ago.
    QVERIFY2(totals.startsWith(QStringLiteral("Total: 01:14:00, 54 moves.   Active days: 2 of 8.   "
                                              "Average per active day: 00:37:00, 27 moves.")),
             qPrintable(totals));
  }

  // From the Summary as from the menu, the main window's runs beside the Summary's list
  // count: one that ended while the Summary was open, and the run so far.
  void statisticsFromTheSummaryCountTheRunSoFar() {
    fMain->Session().StartRun();
    bool seen = false;
    QString totals;
    QVERIFY(WithSummary(*fMain, [&](TSummaryForm &form) {
      fClock.Advance(600'000);
      fMain->Session().StopRun();
      fMain->Session().StartRun();
      fClock.Advance(300'000);
      OnStatisticsWindow(&form, [&](QDialog &window) {
        totals = window.findChild<QLabel *>(QStringLiteral("lblTotals"))->text();
      }, seen);
      form.pmStatistics->trigger();
    }));
    QVERIFY(seen);
    // The Summary's five runs (15 minutes), the one that ended (10), the run so far (5).
    QVERIFY2(totals.startsWith(QStringLiteral("Total: 00:30:00, ")), qPrintable(totals));
  }

  // From the main window's menu (Ctrl+Shift+D): the last 7 days first; the period can
  // change; the chart is saved as a PNG picture.
  void statisticsFromTheMenu() {
    StoreRuns({{kNow.addDays(-20), kNow.addDays(-20).addSecs(7200), 10, 7200, 0}});
    QCOMPARE(fMain->findChild<QAction *>(QStringLiteral("mniStatistics"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    const QString png = fOut.filePath(QStringLiteral("chart.png"));
    fPrompt.FileAnswers << png;
    bool seen = false;
    QStringList totals;
    OnStatisticsWindow(fMain.get(), [&](QDialog &window) {
      auto *period = window.findChild<QComboBox *>(QStringLiteral("cbPeriod"));
      auto *label = window.findChild<QLabel *>(QStringLiteral("lblTotals"));
      totals << period->currentText() + QLatin1Char('|') + label->text().section('.', 0, 1);
      period->setCurrentIndex(1);
      totals << period->currentText() + QLatin1Char('|') + label->text().section('.', 0, 1);
      window.findChild<QPushButton *>(QStringLiteral("btnSavePng"))->click();
    }, seen);
    fMain->findChild<QAction *>(QStringLiteral("mniStatistics"))->trigger();
    QVERIFY(seen);
    QCOMPARE(totals, (QStringList{"Last 7 days|Total: 00:15:00, 15 moves.   Active days: 1 of 7",
                                  "Last 30 days|Total: 02:15:00, 25 moves.   Active days: 2 of 30"}));
    QImage picture(png);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 300);
  }
};

FENWO_TEST_MAIN(TestSumExport)
#include "tst_sumexport.moc"
