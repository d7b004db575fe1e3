// SPDX-License-Identifier: GPL-3.0-or-later
// Writing many records to the log at once, and reading the runs of a period for the
// statistics.
//
// One transaction per record costs a journal file and several syncs each: 100,000
// records took minutes. Here a few large transactions share one prepared statement,
// and each record's answer is still looked at on its own.
#include "DBMod.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <vector>

namespace {

// Records per transaction: large enough that the syncs of a commit hardly count, small
// enough that the pages of one transaction stay in SQLite's cache (so readers of the
// log are not shut out while it is written) and a failure late in a long list does not
// take back much.
constexpr qsizetype kChunk = 10'000;
// How often the caller hears of the progress.
constexpr qsizetype kProgressStep = 500;

QString DayText(const QDate &aDate) {
  if (!aDate.isValid() || aDate.year() < 1 || aDate.year() > 9999)
    return QString();
  return QString::asprintf("%.4d-%.2d-%.2d", aDate.year(), aDate.month(), aDate.day());
}

} // namespace

QList<int> TDatMod::Insert_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                          const TBatchProgress &aProgress) {
  return RunBatch(true, aRecords, aWhich, aProgress);
}

QList<int> TDatMod::Delete_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                          const TBatchProgress &aProgress) {
  return RunBatch(false, aRecords, aWhich, aProgress);
}

QList<int> TDatMod::RunBatch(bool aInsert, const TSumArr &aRecords, const QList<int> &aWhich,
                             const TBatchProgress &aProgress) {
  QList<int> done;
  try {
    NoteWriteFailure(QSqlError());
    if (aWhich.isEmpty() || !OpenConnection())
      return done;
    QSqlDatabase db = Connection();
    QSqlQuery control(db);
    const auto run = [this, &control](const QString &aSql) {
      if (control.exec(aSql))
        return true;
      NoteWriteFailure(control.lastError());
      return false;
    };
    QSqlQuery statement(db);
    if (!statement.prepare(aInsert ? QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, "
                                                    "moves, duration) VALUES(?, ?, ?, ?)")
                                   : QStringLiteral("DELETE FROM TAVLEKLOG WHERE ID = ?"))) {
      NoteWriteFailure(statement.lastError());
      return done;
    }

    std::vector<int> queue(aWhich.cbegin(), aWhich.cend());
    std::size_t pos = 0;
    qsizetype lastTold = 0;
    const qsizetype total = aWhich.size();
    bool refused = false; // the database as a whole refuses writes now
    while (pos < queue.size() && !refused) {
      // IMMEDIATE: the write lock is waited for here, once, not inside the rows.
      if (!run(QStringLiteral("BEGIN IMMEDIATE")))
        break;
      QList<int> chunkDone;
      std::size_t chunkEnd = std::min(queue.size(), pos + static_cast<std::size_t>(kChunk));
      while (pos < chunkEnd) {
        const int index = queue[pos++];
        const TSumElem &record = aRecords[index];
        bool ok = false;
        if (aInsert) {
          const QString fromText = LogDateTimeText(record.Start_time);
          const QString toText = LogDateTimeText(record.End_time);
          if (!fromText.isEmpty() && !toText.isEmpty()) {
            statement.bindValue(0, fromText);
            statement.bindValue(1, toText);
            statement.bindValue(2, record.MoveCount);
            statement.bindValue(3, record.Duration);
            // A trigger may drop the row without an error (RAISE(IGNORE)).
            ok = statement.exec() && statement.numRowsAffected() == 1;
          }
        } else {
          statement.bindValue(0, record.DBId);
          ok = statement.exec();
        }
        if (ok) {
          chunkDone.append(index);
        } else if (statement.lastError().isValid()) {
          NoteWriteFailure(statement.lastError());
          if (WritesRefused()) {
            refused = true;
            break;
          }
          // Refused alone. Some refusals (a trigger's RAISE(ROLLBACK)) take the whole
          // transaction with them: then a new one can begin, and the records this one
          // had written go round again.
          if (control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            std::vector<int> again(chunkDone.cbegin(), chunkDone.cend());
            again.insert(again.end(), queue.begin() + static_cast<std::ptrdiff_t>(pos),
                         queue.end());
            queue = std::move(again);
            pos = 0;
            chunkEnd = std::min(queue.size(), static_cast<std::size_t>(kChunk));
            chunkDone.clear();
          }
        }
        const qsizetype handled = done.size() + chunkDone.size();
        if (aProgress && handled - lastTold >= kProgressStep) {
          lastTold = handled;
          aProgress(handled, total);
        }
      }
      statement.finish();
      if (refused) {
        control.exec(QStringLiteral("ROLLBACK"));
        break;
      }
      if (!run(QStringLiteral("COMMIT"))) {
        // Not written after all (a disk that filled up at the end, a lock not given).
        control.exec(QStringLiteral("ROLLBACK"));
        break;
      }
      done += chunkDone;
    }
    if (aProgress)
      aProgress(done.size(), total);
  } catch (...) {
    Connection().rollback();
  }
  return done;
}

bool LogWallTimeFromText(const QString &aText, TWallTime &aTime) {
  // The forms this program writes, read without a pattern: "yyyy-MM-dd" and
  // "yyyy-MM-dd hh:mm:ss.zzz".
  const auto digits = [&aText](qsizetype aAt, qsizetype aCount, int &aValue) {
    aValue = 0;
    for (qsizetype i = aAt; i < aAt + aCount; ++i) {
      const char16_t c = aText[i].unicode();
      if (c < u'0' || c > u'9')
        return false;
      aValue = aValue * 10 + (c - u'0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  const qsizetype size = aText.size();
  if ((size == 10 || size == 23) && digits(0, 4, year) && aText[4] == u'-' &&
      digits(5, 2, month) && aText[7] == u'-' && digits(8, 2, day) &&
      (size == 10 || (aText[10] == u' ' && digits(11, 2, hour) && aText[13] == u':' &&
                      digits(14, 2, minute) && aText[16] == u':' && digits(17, 2, second) &&
                      aText[19] == u'.' && digits(20, 3, ms)))) {
    const QDate date(year, month, day);
    if (date.isValid() && hour < 24 && minute < 60 && second < 60) {
      aTime = {date, ((hour * 60 + minute) * 60 + second) * 1000 + ms};
      return true;
    }
  }
  const QDateTime value = LogDateTimeFromText(aText);
  if (!value.isValid())
    return false;
  aTime = {value.date(), value.time().msecsSinceStartOfDay()};
  return true;
}

bool TDatMod::Load_DayRuns(const QDate &aFrom, const QDate &aTo, TDayStats &aWholeDays,
                           QVector<TWallRun> &aSpanning) {
  try {
    const QString fromText = DayText(aFrom);
    const QString toText = DayText(aTo.addDays(1));
    if (fromText.isEmpty() || toText.isEmpty() || !OpenConnection())
      return false;
    aWholeDays.clear();
    aSpanning.clear();
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    // Stored date texts order as the moments they name, and their first ten characters
    // are the day. A row without moves or duration is no run (as for the Summary).
    if (!query.prepare(QStringLiteral(
            "SELECT substr(date_from, 1, 10), SUM(duration), SUM(moves) FROM TAVLEKLOG "
            "WHERE date_from >= ? AND date_from < ? AND (date_to IS NULL OR "
            "substr(date_to, 1, 10) <= substr(date_from, 1, 10)) AND moves IS NOT NULL "
            "AND duration IS NOT NULL "
            "GROUP BY 1")))
      return false;
    query.bindValue(0, fromText);
    query.bindValue(1, toText);
    if (!query.exec())
      return false;
    while (query.next()) {
      TWallTime day;
      if (!LogWallTimeFromText(query.value(0).toString(), day))
        continue;
      aWholeDays.append({day.Day, query.value(1).toLongLong(), query.value(2).toLongLong()});
    }
    if (query.lastError().isValid())
      return false;
    query.finish();
    if (!query.prepare(QStringLiteral(
            "SELECT date_from, date_to, moves, duration FROM TAVLEKLOG WHERE date_to >= ? "
            "AND date_from < ? AND substr(date_to, 1, 10) > substr(date_from, 1, 10) "
            "AND moves IS NOT NULL AND duration IS NOT NULL")))
      return false;
    query.bindValue(0, fromText);
    query.bindValue(1, toText);
    if (!query.exec())
      return false;
    while (query.next()) {
      TWallRun run;
      if (!LogWallTimeFromText(query.value(0).toString(), run.Start) ||
          !LogWallTimeFromText(query.value(1).toString(), run.End))
        continue;
      run.Moves = query.value(2).toInt();
      run.Duration = query.value(3).toInt();
      aSpanning.append(run);
    }
    return !query.lastError().isValid();
  } catch (...) {
    return false;
  }
}
