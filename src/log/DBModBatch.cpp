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
#include <QFileInfo>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <cstdint>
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
  return RunBatch(true, aRecords, aWhich, nullptr, {{}, {}, aProgress});
}

QList<int> TDatMod::Insert_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                          const QList<TJournalRef> &aRefs,
                                          const TBatchHooks &aHooks) {
  if (aRefs.size() != aWhich.size())
    return {};
  return RunBatch(true, aRecords, aWhich, &aRefs, aHooks);
}

QList<int> TDatMod::Delete_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                          const TBatchProgress &aProgress) {
  return RunBatch(false, aRecords, aWhich, nullptr, {{}, {}, aProgress});
}

QList<int> TDatMod::Delete_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                          const TBatchHooks &aHooks) {
  return RunBatch(false, aRecords, aWhich, nullptr, aHooks);
}

namespace {

const QString kBooksTable = QStringLiteral("fenwo_journal_stored");

// Consecutive keys as ranges: 3, 4, 5, 9 give 3-5 and 9-9.
QList<QPair<qint64, qint64>> RangesOf(std::vector<qint64> aKeys) {
  std::sort(aKeys.begin(), aKeys.end());
  QList<QPair<qint64, qint64>> ranges;
  for (const qint64 key : aKeys) {
    if (!ranges.isEmpty() && key <= ranges.last().second + 1)
      ranges.last().second = std::max(ranges.last().second, key);
    else
      ranges.append({key, key});
  }
  return ranges;
}

// The booked journal rows, for a quick look-up of one row.
class TBooked {
public:
  void Add(const QString &aJournal, qint64 aFirst, qint64 aLast) {
    fRanges[aJournal].append({aFirst, aLast});
  }
  void Sort() {
    for (auto &ranges : fRanges)
      std::sort(ranges.begin(), ranges.end());
  }
  bool Has(const TJournalRef &aRef) const {
    const auto it = fRanges.find(aRef.Journal);
    if (it == fRanges.end())
      return false;
    const auto &ranges = it.value();
    // The last range that starts at or before the key.
    auto at = std::upper_bound(ranges.begin(), ranges.end(), QPair<qint64, qint64>(aRef.Key, INT64_MAX));
    return at != ranges.begin() && std::prev(at)->second >= aRef.Key;
  }
  void Clear() { fRanges.clear(); }

private:
  QHash<QString, QList<QPair<qint64, qint64>>> fRanges;
};

} // namespace

QList<int> TDatMod::RunBatch(bool aInsert, const TSumArr &aRecords, const QList<int> &aWhich,
                             const QList<TJournalRef> *aRefs, const TBatchHooks &aHooks) {
  QList<int> done;
  fBookRows.clear();
  const TBatchProgress &aProgress = aHooks.Progress;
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
    // Which of aWhich's positions each queued index came from, for its journal row.
    QHash<int, qsizetype> positionOf;
    bool books = false;
    if (aRefs) {
      for (qsizetype i = 0; i < aWhich.size(); ++i) {
        positionOf.insert(aWhich[i], i);
        books = books || !(*aRefs)[i].Journal.isEmpty();
      }
    }
    const auto refOf = [&](int aIndex) -> const TJournalRef * {
      if (!books)
        return nullptr;
      const TJournalRef &ref = (*aRefs)[positionOf.value(aIndex)];
      return ref.Journal.isEmpty() ? nullptr : &ref;
    };
    TBooked booked;
    // Reads the books inside the transaction: what another store committed is seen.
    const auto readBooks = [&]() {
      booked.Clear();
      QSqlQuery read(db);
      read.setForwardOnly(true);
      if (!read.exec(QStringLiteral("SELECT journal, first_key, last_key FROM ") + kBooksTable)) {
        NoteWriteFailure(read.lastError());
        return false;
      }
      while (read.next())
        booked.Add(read.value(0).toString(), read.value(1).toLongLong(), read.value(2).toLongLong());
      booked.Sort();
      return true;
    };
    if (books && !run(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kBooksTable +
                      QStringLiteral(" (journal TEXT NOT NULL, first_key INTEGER NOT NULL, "
                                     "last_key INTEGER NOT NULL)")))
      return done;

    std::vector<int> queue(aWhich.cbegin(), aWhich.cend());
    std::size_t pos = 0;
    qsizetype lastTold = 0;
    const qsizetype total = aWhich.size();
    bool refused = false; // the database as a whole refuses writes now
    while (pos < queue.size() && !refused) {
      if (aHooks.Stop && aHooks.Stop())
        break;
      // IMMEDIATE: the write lock is waited for here, once, not inside the rows.
      if (!run(QStringLiteral("BEGIN IMMEDIATE")))
        break;
      if (books && !readBooks()) {
        control.exec(QStringLiteral("ROLLBACK"));
        break;
      }
      QList<int> chunkDone;
      std::size_t chunkEnd = std::min(queue.size(), pos + static_cast<std::size_t>(kChunk));
      while (pos < chunkEnd) {
        const int index = queue[pos++];
        const TSumElem &record = aRecords[index];
        const TJournalRef *ref = aInsert ? refOf(index) : nullptr;
        bool ok = false;
        if (ref && booked.Has(*ref)) {
          ok = true; // stored by an earlier store that was cut off before its journal let go
        } else if (aInsert) {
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
            if (books && !readBooks()) {
              refused = true;
              break;
            }
          }
        }
        const qsizetype handled = done.size() + chunkDone.size();
        if (aProgress && handled - lastTold >= kProgressStep) {
          lastTold = handled;
          aProgress(handled, total);
        }
      }
      statement.finish();
      // The journal rows stored here are booked in the same transaction as the records.
      QList<qint64> chunkBooks;
      if (!refused && books) {
        QHash<QString, std::vector<qint64>> keys;
        for (const int index : std::as_const(chunkDone))
          if (const TJournalRef *ref = refOf(index))
            keys[ref->Journal].push_back(ref->Key);
        QSqlQuery book(db);
        bool ok = book.prepare(QStringLiteral("INSERT INTO ") + kBooksTable +
                               QStringLiteral(" (journal, first_key, last_key) VALUES (?, ?, ?)"));
        for (auto it = keys.cbegin(); ok && it != keys.cend(); ++it) {
          for (const auto &range : RangesOf(it.value())) {
            book.bindValue(0, it.key());
            book.bindValue(1, range.first);
            book.bindValue(2, range.second);
            if (!(ok = book.exec()))
              break;
            chunkBooks.append(book.lastInsertId().toLongLong());
          }
        }
        if (!ok) {
          NoteWriteFailure(book.lastError());
          refused = true;
        }
      }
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
      fBookRows += chunkBooks;
      if (aHooks.Committed)
        aHooks.Committed(chunkDone);
    }
    if (aProgress)
      aProgress(done.size(), total);
  } catch (...) {
    Connection().rollback();
  }
  return done;
}

bool TDatMod::Load_JournalStored(const QString &aJournal, QList<QPair<qint64, qint64>> &aRanges) {
  aRanges.clear();
  try {
    if (!QFileInfo::exists(FilePath()))
      return true; // no log, no books
    if (!OpenConnection())
      return false;
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT count(1) FROM sqlite_master WHERE type = 'table' AND "
                                   "name = '") + kBooksTable + QLatin1Char('\'')) ||
        !query.next()) {
      fReadyError = query.lastError().databaseText();
      return false;
    }
    if (query.value(0).toInt() == 0)
      return true;
    query.finish();
    if (!query.prepare(QStringLiteral("SELECT first_key, last_key FROM ") + kBooksTable +
                       QStringLiteral(" WHERE journal = ?")))
      return false;
    query.bindValue(0, aJournal);
    if (!query.exec())
      return false;
    while (query.next())
      aRanges.append({query.value(0).toLongLong(), query.value(1).toLongLong()});
    return !query.lastError().isValid();
  } catch (...) {
    return false;
  }
}

bool TDatMod::Forget_JournalStored(const QString &aJournal) {
  try {
    if (!OpenConnection())
      return false;
    QSqlQuery query(Connection());
    if (!query.prepare(QStringLiteral("DELETE FROM ") + kBooksTable + QStringLiteral(" WHERE journal = ?")))
      return false;
    query.bindValue(0, aJournal);
    return query.exec();
  } catch (...) {
    return false;
  }
}

bool TDatMod::Forget_JournalStoredRows(const QList<qint64> &aRows) {
  if (aRows.isEmpty())
    return true;
  try {
    if (!OpenConnection())
      return false;
    QSqlDatabase db = Connection();
    QSqlQuery query(db);
    if (!db.transaction())
      return false;
    bool ok = query.prepare(QStringLiteral("DELETE FROM ") + kBooksTable + QStringLiteral(" WHERE rowid = ?"));
    for (qsizetype i = 0; ok && i < aRows.size(); ++i) {
      query.bindValue(0, aRows[i]);
      ok = query.exec();
    }
    if (ok && db.commit())
      return true;
    db.rollback();
    return false;
  } catch (...) {
    return false;
  }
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
