// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary window and the log (run it with QT_QPA_PLATFORM=offscreen, or under an X
// server).
//
// First the log: real log files of 10,000, 100,000 and 1,000,000 runs (one every five
// minutes up to now, made by the sqlite3 shell in a temporary folder; FENWO_BENCH_SIZES
// gives other sizes, comma-separated). For each, interleaved run by run: the sqlite3
// shell reading the same rows (the yardstick, a process of its own, output thrown
// away), the log's load of them alone, the Summary's "Data base" load of all of them
// (its grid filled and painted), and the Summary of the last week as Ctrl+D opens it
// with no runs in memory. Medians with min and max, the ratio taken pair by pair, and
// the load of the machine. Then, on the largest log, a sort by each column. The logs
// are made in the zone the benchmark runs in: TZ=Europe/Warsaw (say) measures the load
// where local time has an offset and summer time (its date-times each hold a block of
// their own there, and the index hands a repeated hour over out of Id order).
//
// Then, from memory: 100,000 records filled into the shown window's grid, sorted by a
// header click (dates, then moves), copied to the clipboard and moved to the log, and
// the memory the process holds above what it held with the empty window shown.

#include "BenchLog.h"
#include "Clock.h"
#include "DBMod.h"
#include "Prompt.h"
#include "SumForm.h"
#include "SumTableModel.h"
#include "ToggleSwitch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kRecords = 100'000;

// Answers every question with Yes (or OK) at once, and keeps the last text it was shown.
class TAnswerYes final : public IPrompt {
public:
  QString LastText;
  QMessageBox::StandardButton MessageBox(QWidget *, const QString &, const QString &aText,
                                         TMsgIcon, QMessageBox::StandardButtons aButtons) override {
    LastText = aText;
    return aButtons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
  }
  bool InputQuery(QWidget *, const QString &, const QString &, QString &) override { return false; }
  bool ChooseColor(QWidget *, const QColor &, QColor &) override { return false; }
  bool SaveFileName(QWidget *, const QString &, const QString &, QString &, int &) override {
    return false;
  }
};

// Resident memory of the process in kB.
long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// The most resident memory the process has had, in kB.
long PeakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Starts the peak above anew (Linux 4.0 and later).
void ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly))
    refs.write("5");
}

// Heap bytes in use (what RSS hides when freed pages stay mapped).
long HeapKb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

TSumArr MakeRecords() {
  QRandomGenerator random(20240305);
  const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
  TSumArr list;
  list.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    const QDateTime start = base.addSecs(random.bounded(365 * 86400));
    const int duration = random.bounded(1, 8 * 3600);
    list.append({start, start.addSecs(duration), random.bounded(1, 5000), duration, 0});
  }
  return list;
}

// Wall-clock time, and the CPU time of this thread, which a busy machine inflates less.
class TStopwatch {
public:
  void restart() {
    fWall.restart();
    fCpu = CpuNs();
  }
  void start() { restart(); }
  double WallMs() const { return fWall.nsecsElapsed() / 1e6; }
  double CpuMs() const { return (CpuNs() - fCpu) / 1e6; }

private:
  static qint64 CpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }
  QElapsedTimer fWall;
  qint64 fCpu = 0;
};

struct TFigure {
  double Wall = 0;
  double Cpu = 0;
};
TFigure Take(const TStopwatch &aTimer) { return {aTimer.WallMs(), aTimer.CpuMs()}; }

// ---- the load from a real log ----

// The statement the load runs, with its range written in.
QString LoadStatement(const QDate &aFrom, const QDate &aTo) {
  return QStringLiteral("SELECT date_from, date_to, moves, duration, ID  FROM TAVLEKLOG WHERE "
                        "date_from >= '%1' AND date_to < '%2'")
      .arg(aFrom.toString(Qt::ISODate), aTo.addDays(1).toString(Qt::ISODate));
}

using benchlog::LoadAverage;
using benchlog::MakeLog;
using benchlog::PrintSeries;
using benchlog::TSeries;

// Lets the window show and paint what it has.
void Settle() {
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}

void BenchLoads(TAnswerYes &aPrompt) {
  QList<int> sizes{10'000, 100'000, 1'000'000};
  if (const QByteArray given = qgetenv("FENWO_BENCH_SIZES"); !given.isEmpty()) {
    sizes.clear();
    for (const QByteArray &part : given.split(','))
      if (part.toInt() > 0)
        sizes.append(part.toInt());
  }
  const int givenRuns = qEnvironmentVariableIntValue("FENWO_BENCH_RUNS");
  const int runs = givenRuns > 0 ? givenRuns : 5;
  std::printf("the load from a log (ms of wall-clock time; median (min .. max) of %d "
              "interleaved runs)\n",
              runs);
  QList<int> all = sizes;
  // Ctrl+D's references: a log of one run, and one of the last week's runs alone (those
  // of a log made as above that start on or after the day a week before today).
  const qint64 weekSeconds =
      QDateTime(QDate::currentDate().addDays(-7), QTime(0, 0)).secsTo(QDateTime::currentDateTime());
  const int weekAlone = static_cast<int>((weekSeconds - 280) / 300);
  all.prepend(weekAlone);
  all.prepend(1);
  for (const int size : all) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QString folder = home.path() + QStringLiteral("/FenwoPaint");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/FenwoPaint.db");
    if (!MakeLog(file, size)) {
      std::printf("  the sqlite3 shell could not make a log of %d rows\n", size);
      continue;
    }
    const qint64 bytesBefore = QFileInfo(file).size();
    // The first opening adds the index on date_from.
    TStopwatch open;
    open.start();
    {
      TDatMod mod(kSummaryDbName);
      if (!mod.TavlekDB_Ready(true)) {
        std::printf("  the log of %d rows does not open\n", size);
        continue;
      }
    }
    const TFigure openMs = Take(open);
    const qint64 bytesAfter = QFileInfo(file).size();

    const QDate first(1900, 1, 1);
    const QDate last = QDate::currentDate().addDays(1);
    const QString sql = LoadStatement(first, last);
    TSeries shell, load, summary, week;
    qsizetype rows = 0;
    qsizetype weekRows = 0;
    for (int r = 0; r < runs + 1; ++r) { // the first round warms the file cache, not counted
      const double shellMs = benchlog::ShellMs(file, sql);
      TStopwatch timer;
      timer.start();
      TSumArr list;
      {
        TDatMod mod(kSummaryDbName);
        if (mod.TavlekDB_Ready(true))
          mod.Load_SumArr(list, QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)),
                          false);
      }
      const double loadMs = timer.WallMs();
      rows = list.size();
      list.clear();

      double summaryMs = 0;
      {
        TSummaryForm form(aPrompt, SystemClock());
        form.tsMode->setChecked(true); // the week, while the window is not shown yet
        form.show();
        Settle();
        form.dtpDateFrom->setDate(first);
        form.dtpDateTo->setDate(last);
        timer.restart();
        form.btnLoadDB->click();
        form.sgSummary->viewport()->repaint();
        summaryMs = timer.WallMs();
      }

      // Ctrl+D with no runs in memory: the window is made, loads the last week, shows.
      timer.restart();
      {
        TSummaryForm form(aPrompt, SystemClock());
        form.tsMode->setChecked(true);
        form.show();
        form.sgSummary->viewport()->repaint();
        weekRows = form.Model()->RecordCount();
      }
      const double weekMs = timer.WallMs();
      if (r == 0)
        continue;
      shell.Values.push_back(shellMs);
      load.Values.push_back(loadMs);
      summary.Values.push_back(summaryMs);
      week.Values.push_back(weekMs);
    }
    std::printf("  log of %d rows%s: %.1f MB, %.1f MB after its first opening added the index "
                "(%.0f ms); %lld rows loaded, %lld in the last week; load average %s\n",
                size, size == weekAlone ? " (the last week alone)" : "", bytesBefore / 1e6,
                bytesAfter / 1e6, openMs.Wall,
                static_cast<long long>(rows), static_cast<long long>(weekRows),
                qPrintable(LoadAverage()));
    PrintSeries("sqlite3 shell reading the rows", shell);
    PrintSeries("the log's load (TDatMod::Load_SumArr)", load, &shell);
    PrintSeries("the Summary's \"Data base\" load, painted", summary, &shell);
    PrintSeries("Ctrl+D: the Summary of the last week", week);

    if (size == sizes.last()) {
      // Ctrl+D on a log of as many runs, none of them in the last week (the last one a
      // month ago), beside the log of one run: what the size of the log alone costs.
      QTemporaryDir oldHome, oneHome;
      const auto prepare = [](const QTemporaryDir &aHome, int aRows, int aDaysAgo) {
        QDir().mkpath(aHome.path() + QStringLiteral("/FenwoPaint"));
        if (!MakeLog(aHome.path() + QStringLiteral("/FenwoPaint/FenwoPaint.db"), aRows, aDaysAgo))
          return false;
        qputenv("XDG_DATA_HOME", aHome.path().toLocal8Bit());
        TDatMod mod(kSummaryDbName);
        return mod.TavlekDB_Ready(true); // the index, once
      };
      if (prepare(oldHome, size, 30) && prepare(oneHome, 1, 0)) {
        TSeries big, one;
        for (int r = 0; r < runs + 1; ++r) {
          for (const bool isBig : {true, false}) {
            qputenv("XDG_DATA_HOME", (isBig ? oldHome : oneHome).path().toLocal8Bit());
            TStopwatch timer;
            timer.start();
            {
              TSummaryForm form(aPrompt, SystemClock());
              form.tsMode->setChecked(true);
              form.show();
              form.sgSummary->viewport()->repaint();
            }
            if (r > 0)
              (isBig ? big : one).Values.push_back(timer.WallMs());
          }
        }
        std::printf("    Ctrl+D, %d rows none in the last week, against the log of one run:\n",
                    size);
        PrintSeries("the log of one run", one);
        PrintSeries("the big log", big);
        const TSeries ratio = RatioByRun(big, one);
        std::printf("    %-44s %9.2fx (%.2f .. %.2f)\n", "ratio, run by run", ratio.Median(),
                    ratio.Min(), ratio.Max());
      }
      qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
      // The grid of every row, sorted by each column in turn.
      TSummaryForm form(aPrompt, SystemClock());
      form.show();
      Settle();
      form.tsMode->setChecked(true);
      form.dtpDateFrom->setDate(first);
      form.dtpDateTo->setDate(last);
      form.btnLoadDB->click();
      Settle();
      const long heap = HeapKb();
      std::printf("    the grid of %d rows; heap in use %.1f MB; a header click on each "
                  "column, painted (wall / cpu ms):\n",
                  form.Model()->RecordCount(), heap / 1024.0);
      QHeaderView *header = form.sgSummary->horizontalHeader();
      for (int c = 0; c < TSumTableModel::kColumnCount; ++c) {
        TStopwatch timer;
        timer.start();
        emit header->sectionClicked(c);
        form.sgSummary->viewport()->repaint();
        const TFigure f = Take(timer);
        std::printf("      %-8s %8.1f %8.1f\n",
                    qPrintable(form.Model()->headerData(c, Qt::Horizontal).toString()), f.Wall,
                    f.Cpu);
      }
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  TAnswerYes prompt; // "Continue?" and the result of the move are answered at once
  if (!qEnvironmentVariableIsSet("FENWO_BENCH_NO_LOG"))
    BenchLoads(prompt);
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  std::printf("\nfrom memory:\n");
  TSummaryForm form(prompt, SystemClock());
  form.show();
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  const long rssEmpty = ResidentKb();
  const long heapEmpty = HeapKb();

  const TSumArr records = MakeRecords();
  const long rssRecords = ResidentKb();
  const long heapRecords = HeapKb();

  TStopwatch timer;
  timer.start();
  form.SetSumArr(records);
  form.LoadFromSummArr(form.SumArr());
  form.sgSummary->viewport()->repaint();
  const TFigure fillMs = Take(timer);
  const long rssFilled = ResidentKb();
  const long heapFilled = HeapKb();

  QHeaderView *header = form.sgSummary->horizontalHeader();
  timer.restart();
  emit header->sectionClicked(TSumTableModel::colStart);
  form.sgSummary->viewport()->repaint();
  const TFigure sortDateMs = Take(timer);
  timer.restart();
  emit header->sectionClicked(TSumTableModel::colMoves);
  form.sgSummary->viewport()->repaint();
  const TFigure sortMovesMs = Take(timer);

  timer.restart();
  form.pmCopyAll->trigger();
  const TFigure copyMs = Take(timer);
  const qsizetype copied = QGuiApplication::clipboard()->text().size();
  const long rssCopied = ResidentKb();
  const long heapCopied = HeapKb();

  // The record table alone, without a view: what the window adds is the difference.
  TSumTableModel model;
  timer.restart();
  model.Fill(records);
  const TFigure modelFillMs = Take(timer);
  timer.restart();
  model.SortByColumn(TSumTableModel::colStart);
  const TFigure modelSortDateMs = Take(timer);
  timer.restart();
  model.SortByColumn(TSumTableModel::colMoves);
  const TFigure modelSortMovesMs = Take(timer);
  timer.restart();
  const qsizetype modelCopied = model.CopyText(false).size();
  const TFigure modelCopyMs = Take(timer);

  // Every row to the log: the question and the result box are answered by the script.
  ResetPeak();
  const long rssBeforeMove = ResidentKb();
  timer.restart();
  form.pmMoveToDB->trigger();
  const TFigure moveMs = Take(timer);
  const long rssMoved = ResidentKb();
  const long heapMoved = HeapKb();
  const long peakMove = PeakKb();
  const QString moveAnswer = prompt.LastText;

  auto row = [](const char *aWhat, const TFigure &aFigure) {
    std::printf("  %-34s %8.1f %8.1f\n", aWhat, aFigure.Wall, aFigure.Cpu);
  };
  std::printf("records: %d; copied text: %lld characters (window), %lld (table alone)\n",
              kRecords, static_cast<long long>(copied), static_cast<long long>(modelCopied));
  std::printf("  %-34s %8s %8s\n", "", "wall ms", "cpu ms");
  row("fill (window shown, painted)", fillMs);
  row("sort by Start (descending)", sortDateMs);
  row("sort by Moves (ascending)", sortMovesMs);
  row("fill + sort by Start", {fillMs.Wall + sortDateMs.Wall, fillMs.Cpu + sortDateMs.Cpu});
  row("copy all to the clipboard", copyMs);
  row("move all to the log (one command)", moveMs);
  row("table alone: fill", modelFillMs);
  row("table alone: sort by Start", modelSortDateMs);
  row("table alone: sort by Moves", modelSortMovesMs);
  row("table alone: copy text", modelCopyMs);
  std::printf("memory above the empty window, resident / heap:\n");
  std::printf("  the records themselves     %8.1f / %6.1f MB\n", (rssRecords - rssEmpty) / 1024.0,
              (heapRecords - heapEmpty) / 1024.0);
  std::printf("  after the fill             %8.1f / %6.1f MB\n", (rssFilled - rssEmpty) / 1024.0,
              (heapFilled - heapEmpty) / 1024.0);
  std::printf("  after the copy             %8.1f / %6.1f MB\n", (rssCopied - rssEmpty) / 1024.0,
              (heapCopied - heapEmpty) / 1024.0);
  std::printf("  after the move to the log  %8.1f / %6.1f MB\n", (rssMoved - rssEmpty) / 1024.0,
              (heapMoved - heapEmpty) / 1024.0);
  std::printf("  peak during the move       %8.1f MB (%.1f MB above its start)\n",
              (peakMove - rssEmpty) / 1024.0, (peakMove - rssBeforeMove) / 1024.0);
  std::printf("the move answered: %s\n", qPrintable(moveAnswer));
  return 0;
}
