// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the log's benchmarks share: a real log made by the sqlite3 shell, the shell as
// the yardstick, and medians of interleaved runs.

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace benchlog {

inline const QString kShell = QStringLiteral("sqlite3");

// Runs the sqlite3 shell on aFile with aSql on its input; false when it failed.
inline bool Shell(const QString &aFile, const QByteArray &aSql) {
  QProcess shell;
  shell.start(kShell, {aFile});
  if (!shell.waitForStarted())
    return false;
  shell.write(aSql);
  shell.closeWriteChannel();
  return shell.waitForFinished(600'000) && shell.exitCode() == 0;
}

// A log of aRows runs, one every five minutes, the last one ending now (or aEndsDaysAgo
// days before now); each start has
// milliseconds of its own, each run lasts 280 s. Stored as the program stores them:
// local time, the date alone at midnight.
inline bool MakeLog(const QString &aFile, int aRows, int aEndsDaysAgo = 0) {
  const qint64 end = QDateTime::currentSecsSinceEpoch() - 280 - qint64(aEndsDaysAgo) * 86400;
  const QByteArray sql =
      QStringLiteral(
          "CREATE TABLE TAVLEKLOG (Id INTEGER CONSTRAINT pk_TavlekLog PRIMARY KEY AUTOINCREMENT "
          "NOT NULL, date_from DATETIME, date_to DATETIME, moves INTEGER, duration INTEGER);\n"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1),\n"
          " s(t) AS (SELECT %2 - (%1 - i) * 300 + (abs(random()) %% 1000) / 1000.0 FROM n)\n"
          "INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration)\n"
          "SELECT CASE WHEN strftime('%%H:%%M:%%f', t, 'unixepoch', 'localtime') = "
          "'00:00:00.000' THEN date(t, 'unixepoch', 'localtime') ELSE strftime('%%Y-%%m-%%d "
          "%%H:%%M:%%f', t, 'unixepoch', 'localtime') END,\n"
          " strftime('%%Y-%%m-%%d %%H:%%M:%%f', t + 280, 'unixepoch', 'localtime'),\n"
          " abs(random()) %% 300, 280 FROM s;\n")
          .arg(aRows)
          .arg(end)
          .replace(QStringLiteral("%%"), QStringLiteral("%"))
          .toUtf8();
  return Shell(aFile, sql);
}

// The wall-clock time of the shell running aSql on aFile, its output thrown away.
inline double ShellMs(const QString &aFile, const QString &aSql) {
  QProcess shell;
  shell.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  shell.start(kShell, {aFile, aSql});
  shell.waitForFinished(600'000);
  return timer.nsecsElapsed() / 1e6;
}

struct TSeries {
  std::vector<double> Values;
  double Median() const {
    std::vector<double> v = Values;
    std::sort(v.begin(), v.end());
    if (v.empty())
      return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  double Min() const { return Values.empty() ? 0 : *std::min_element(Values.begin(), Values.end()); }
  double Max() const { return Values.empty() ? 0 : *std::max_element(Values.begin(), Values.end()); }
};

// aA / aB taken run by run (the runs were made in turn).
inline TSeries RatioByRun(const TSeries &aA, const TSeries &aB) {
  TSeries ratio;
  for (std::size_t i = 0; i < aA.Values.size() && i < aB.Values.size(); ++i)
    ratio.Values.push_back(aA.Values[i] / aB.Values[i]);
  return ratio;
}

inline QString LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("?");
  return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// "what   median  (min .. max)", and with aVs the ratio to it taken run by run.
inline void PrintSeries(const char *aWhat, const TSeries &aSeries, const TSeries *aVs = nullptr) {
  std::printf("    %-44s %9.1f  (%.1f .. %.1f)", aWhat, aSeries.Median(), aSeries.Min(),
              aSeries.Max());
  if (aVs) {
    const TSeries ratio = RatioByRun(aSeries, *aVs);
    std::printf("  %5.2fx sqlite3 (%.2f .. %.2f)", ratio.Median(), ratio.Min(), ratio.Max());
  }
  std::printf("\n");
}

} // namespace benchlog
