// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary window with 100,000 records (run it with QT_QPA_PLATFORM=offscreen, or
// under an X server): the time to fill the shown window's grid, to sort it by a header
// click (dates, then moves), to copy all rows to the clipboard, to move them all to the
// log (a real SQLite file in a temporary folder), and the memory the process holds
// above what it held with the empty window shown.

#include "Clock.h"
#include "Prompt.h"
#include "SumForm.h"
#include "SumTableModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <malloc.h>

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

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  TAnswerYes prompt; // "Continue?" and the result of the move are answered at once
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
