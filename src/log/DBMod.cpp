// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBMod.h"

#include "LogDates.h"
#include "PrivateFiles.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <limits>

namespace {

const QString kTableName = QStringLiteral("TAVLEKLOG");
// How many rows a load reads between two calls of its progress.
constexpr qsizetype kLoadProgressRows = 2048;

// The date a load range starts or ends at; an invalid date-time is the zero date-time.
QDate LocalDateOf(const QDateTime &aValue) {
  return aValue.isValid() ? aValue.toLocalTime().date() : DaysToDateTime(0).date();
}

QString DateText(const QDate &aDate) {
  if (!aDate.isValid() || aDate.year() < 1 || aDate.year() > 9999)
    return QString();
  return QString::asprintf("%.4d-%.2d-%.2d", aDate.year(), aDate.month(), aDate.day());
}

QString JoinPath(const QString &aFirst, const QString &aSecond) {
  if (aFirst.endsWith(QLatin1Char('/')) || aFirst.endsWith(QDir::separator()))
    return aFirst + aSecond;
  return aFirst + QLatin1Char('/') + aSecond;
}

// A stored integer as a 32-bit value; false when it is not a number or does not fit.
bool ReadInt32(const QVariant &aValue, std::int32_t &aResult) {
  bool ok = true;
  // SQLite's integers come as 64-bit ones: taken as they are, without a conversion.
  const qlonglong value = aValue.metaType().id() == QMetaType::LongLong
                              ? *static_cast<const qlonglong *>(aValue.constData())
                              : aValue.toLongLong(&ok);
  if (!ok || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return false;
  aResult = static_cast<std::int32_t>(value);
  return true;
}

// A stored date; NULL leaves the zero date-time.
bool ReadDate(const QVariant &aValue, TLogDateCache &aDates, QDateTime &aResult) {
  // A load takes the dates as their bytes (no conversion to UTF-16 and back); a NULL
  // comes as a null value of another type.
  if (aValue.metaType().id() == QMetaType::QByteArray)
    return aDates.FromUtf8(*static_cast<const QByteArray *>(aValue.constData()), aResult);
  if (aValue.isNull()) {
    aResult = aDates.Zero();
    return true;
  }
  return aDates.FromText(aValue.toString(), aResult);
}

// NULL in the database; an integer, as SQLite's usually are, is known not to be at once.
bool IsNull(const QVariant &aValue) {
  return aValue.metaType().id() != QMetaType::LongLong && aValue.isNull();
}

// One result row, its columns date_from, date_to, moves, duration and ID in this order,
// read into aElem (in part when it is not Loaded).
TLogRowRead ReadRowValues(const QVariant &aFrom, const QVariant &aTo, const QVariant &aMoves,
                          const QVariant &aDuration, const QVariant &aId, bool aSummary,
                          TLogDateCache &aDates, TSumElem &aElem) {
  if (IsNull(aMoves) || IsNull(aDuration))
    return TLogRowRead::Skipped;
  if (!ReadDate(aFrom, aDates, aElem.Start_time) || !ReadDate(aTo, aDates, aElem.End_time) ||
      !ReadInt32(aMoves, aElem.MoveCount) || !ReadInt32(aDuration, aElem.Duration))
    return TLogRowRead::Unreadable;
  if (!aSummary && !ReadInt32(aId, aElem.DBId))
    return TLogRowRead::Unreadable;
  return TLogRowRead::Loaded;
}

// Rows come as the table holds them, by Id; the index on date_from hands them over by
// their start's text, which leaves Id order only here and there: where the clocks went
// back and an hour came twice, or where a run was stored after a later one. Each such
// row is moved back the few places to its own; when that adds up to much (rows stored
// in no order of their starts), the list is sorted as a whole instead.
void PutInIdOrder(TSumArr &aRows) {
  TSumElem *rows = aRows.data();
  const qsizetype count = aRows.size();
  qsizetype movesLeft = 4 * count + 1024;
  for (qsizetype i = 1; i < count; ++i) {
    if (rows[i].DBId >= rows[i - 1].DBId)
      continue;
    TSumElem row = std::move(rows[i]);
    qsizetype at = i;
    for (; at > 0 && row.DBId < rows[at - 1].DBId && movesLeft > 0; --at, --movesLeft)
      rows[at] = std::move(rows[at - 1]);
    rows[at] = std::move(row);
    if (movesLeft == 0) {
      std::sort(aRows.begin(), aRows.end(),
                [](const TSumElem &a, const TSumElem &b) { return a.DBId < b.DBId; });
      return;
    }
  }
}

} // namespace

QString LogDateTimeText(const QDateTime &aValue) {
  const QDateTime local = aValue.isValid() ? aValue.toLocalTime() : DaysToDateTime(0);
  const QDate date = local.date();
  const QTime time = local.time();
  const QString day = DateText(date);
  if (day.isEmpty() || time.msecsSinceStartOfDay() == 0)
    return day;
  // QDateTime carries whole milliseconds, so nothing is rounded here.
  return day + QString::asprintf(" %.2d:%.2d:%.2d.%.3d", time.hour(), time.minute(),
                                 time.second(), time.msec());
}

QDateTime LogDateTimeFromText(const QString &aText) {
  static const QRegularExpression pattern(QStringLiteral(
      "^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"
      "(?:[ T]([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:[.,]([0-9]{1,3}))?)?)?$"));
  const QRegularExpressionMatch match = pattern.match(aText);
  if (!match.hasMatch())
    return QDateTime();
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                   match.captured(3).toInt());
  int ms = 0;
  if (match.hasCaptured(7)) {
    // A fraction of a second: ".25" is 250 ms.
    QString fraction = match.captured(7);
    while (fraction.size() < 3)
      fraction.append(QLatin1Char('0'));
    ms = fraction.toInt();
  }
  const QTime time(match.hasCaptured(4) ? match.captured(4).toInt() : 0,
                   match.hasCaptured(5) ? match.captured(5).toInt() : 0,
                   match.hasCaptured(6) ? match.captured(6).toInt() : 0, ms);
  if (!date.isValid() || !time.isValid())
    return QDateTime();
  return QDateTime(date, time);
}

TLogRowRead ReadLogRow(const QSqlRecord &aRow, bool aSummary, TSumElem &aElem) {
  TLogDateCache dates;
  TSumElem elem;
  const TLogRowRead read = ReadRowValues(
      aRow.value(QStringLiteral("date_from")), aRow.value(QStringLiteral("date_to")),
      aRow.value(QStringLiteral("moves")), aRow.value(QStringLiteral("duration")),
      aRow.value(QStringLiteral("ID")), aSummary, dates, elem);
  if (read == TLogRowRead::Loaded)
    aElem = elem;
  return read;
}

TDatMod::TDatMod(const QString &dbName) : fdbName(dbName) {
  static std::atomic<quint64> counter{0};
  fConnectionName = QStringLiteral("FenwoPaintLog-%1").arg(++counter);
  QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fConnectionName);
}

TDatMod::~TDatMod() {
  {
    QSqlDatabase db = Connection();
    if (db.isOpen())
      db.close();
  }
  QSqlDatabase::removeDatabase(fConnectionName);
}

QSqlDatabase TDatMod::Connection() const {
  return QSqlDatabase::database(fConnectionName, false);
}

QString TDatMod::FolderPath() const {
  const QString base = UserDataFolder();
  if (base.isEmpty())
    return QString();
  return JoinPath(base, fdbName.left(qMax(0, fdbName.size() - 3)));
}

QString TDatMod::FilePath() const {
  const QString folder = FolderPath();
  return folder.isEmpty() ? QString() : JoinPath(folder, fdbName);
}

bool TDatMod::OpenConnection() {
  QSqlDatabase db = Connection();
  if (!db.isValid())
    return false;
  if (db.isOpen())
    return true;
  const QString folder = FolderPath();
  if (folder.isEmpty()) {
    fReadyError = QStringLiteral("no data folder is known");
    return false;
  }
  QString error;
  if (!MakePrivateFolder(folder, &error)) {
    fReadyError = error;
    return false;
  }
  const QString file = JoinPath(folder, fdbName);
  // Made owner-only before SQLite makes it (its side files take its mode); one made by
  // an earlier version is closed to others now. A link the user made stays a link.
  if (QFileInfo(file).isDir()) {
    fReadyError = QStringLiteral("it is a folder");
    return false;
  }
  if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
    MakePrivateFile(file);
  else
    RestrictToOwner(file);
  db.setDatabaseName(file);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLogBusyTimeoutMs));
  if (db.open())
    return true;
  fReadyError = db.lastError().databaseText();
  if (fReadyError.isEmpty())
    fReadyError = db.lastError().text();
  return false;
}

namespace {

// What a first opening may create: the database folder with any missing parents, and the
// file. Taken before the opening, so that a failed one can take back what it made.
struct TCreated {
  QString FirstMissingFolder; // the outermost folder that did not exist, or empty
  QString File;               // the file, when it did not exist
};

TCreated NotYetThere(const QString &aFolder, const QString &aFile) {
  TCreated created;
  if (aFolder.isEmpty())
    return created;
  QString folder = QDir::cleanPath(aFolder);
  while (!folder.isEmpty() && !QFileInfo::exists(folder)) {
    created.FirstMissingFolder = folder;
    const QString parent = QFileInfo(folder).path();
    if (parent == folder)
      break;
    folder = parent;
  }
  if (!QFileInfo::exists(aFile))
    created.File = aFile;
  return created;
}

// Removes the file (with a journal SQLite may have left) and the folders, innermost first,
// that the failed opening made; a folder that is not empty stays.
void TakeBack(const TCreated &aCreated, const QString &aFolder) {
  // Only an empty file: one that holds anything came from another opening meanwhile.
  if (!aCreated.File.isEmpty() && QFileInfo(aCreated.File).size() == 0) {
    QFile::remove(aCreated.File);
    QFile::remove(aCreated.File + QStringLiteral("-journal"));
  }
  if (aCreated.FirstMissingFolder.isEmpty())
    return;
  QString folder = QDir::cleanPath(aFolder);
  const QString last = aCreated.FirstMissingFolder;
  for (;;) {
    if (!QDir().rmdir(folder) || folder == last)
      break;
    folder = QFileInfo(folder).path();
  }
}

// The loads select by date_from: without an index on it the week of Ctrl+D reads the
// whole table. A log made before the index existed gains it at its next opening, as a
// statement of its own (committed alone). It waits for no lock and may fail (a
// read-only file, a log busy elsewhere): the log works without it, only slower, and
// the next opening tries again.
void AddDateIndex(const QSqlDatabase &aDb) {
  QSqlQuery query(aDb);
  if (!query.exec(QStringLiteral("PRAGMA busy_timeout = 0")))
    return;
  query.exec(QStringLiteral(
      "CREATE INDEX IF NOT EXISTS ix_TavlekLog_date_from ON TAVLEKLOG(date_from)"));
  query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kLogBusyTimeoutMs));
}

} // namespace

bool TDatMod::TavlekDB_Ready(bool CreateIfNotExist) {
  fReadyError.clear();
  const QString folder = FolderPath();
  const TCreated created = NotYetThere(folder, FilePath());
  const bool ready = ReadyOrFail(CreateIfNotExist);
  if (!ready) {
    // A first opening that failed (a full disk, a folder without write access) leaves
    // nothing behind, so the next one starts afresh rather than from an empty file.
    {
      QSqlDatabase db = Connection();
      if (db.isOpen())
        db.close();
    }
    TakeBack(created, folder);
  }
  return ready;
}

bool TDatMod::ReadyOrFail(bool CreateIfNotExist) {
  try {
    if (!OpenConnection())
      return false;
    QSqlDatabase db = Connection();
    bool ready = false;
    {
      QSqlQuery query(db);
      // A file that is not a database opens without complaint; this query is where it fails.
      if (query.prepare(QStringLiteral("SELECT count(1) LICZNIK FROM sqlite_master WHERE name "
                                       "= :TableName and type = 'table'"))) {
        query.bindValue(QStringLiteral(":TableName"), kTableName);
        if (query.exec() && query.next()) {
          bool ok = false;
          const int count = query.value(QStringLiteral("LICZNIK")).toInt(&ok);
          // Let go of the result at once: an unfinished read would keep the file locked.
          query.finish();
          if (ok && count == 0 && CreateIfNotExist)
            ready = query.exec(QStringLiteral(
                "CREATE TABLE TAVLEKLOG ("
                "Id INTEGER CONSTRAINT pk_TavlekLog PRIMARY KEY AUTOINCREMENT NOT NULL, "
                "date_from DATETIME, date_to DATETIME, moves INTEGER, duration INTEGER)"));
          else
            ready = ok;
          if (ready && CreateIfNotExist)
            AddDateIndex(db);
        }
      }
      if (!ready && query.lastError().isValid())
        fReadyError = query.lastError().databaseText();
    }
    if (!ready)
      db.close();
    return ready;
  } catch (...) {
    return false;
  }
}

bool TDatMod::Insert_TavlekLog(const QDateTime &date_from, const QDateTime &date_to,
                               std::int32_t moves, std::int32_t duration) {
  try {
    const QString fromText = LogDateTimeText(date_from);
    const QString toText = LogDateTimeText(date_to);
    if (fromText.isEmpty() || toText.isEmpty())
      return false;
    if (!OpenConnection())
      return false;
    QSqlQuery query(Connection());
    if (!query.prepare(QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, moves, "
                                      "duration) VALUES(:date_from, :date_to, :moves, "
                                      ":duration)")))
      return false;
    query.bindValue(QStringLiteral(":date_from"), fromText);
    query.bindValue(QStringLiteral(":date_to"), toText);
    query.bindValue(QStringLiteral(":moves"), moves);
    query.bindValue(QStringLiteral(":duration"), duration);
    NoteWriteFailure(QSqlError());
    if (query.exec())
      return true;
    NoteWriteFailure(query.lastError());
    return false;
  } catch (...) {
    return false;
  }
}

bool TDatMod::Delete_TavlekLog(std::int32_t aID) {
  try {
    if (!OpenConnection())
      return false;
    QSqlQuery query(Connection());
    if (!query.prepare(QStringLiteral("DELETE FROM TAVLEKLOG WHERE ID = :ID")))
      return false;
    query.bindValue(QStringLiteral(":ID"), aID);
    NoteWriteFailure(QSqlError());
    if (query.exec())
      return true;
    NoteWriteFailure(query.lastError());
    return false;
  } catch (...) {
    return false;
  }
}

bool TDatMod::Load_SumArr(TSumArr &aSumArr, const QDateTime &aDateFrom,
                          const QDateTime &aDateTO, bool aSummary,
                          const TLoadProgress &aProgress) {
  try {
    // Whole days: from the start of the first day to the start of the day after the last.
    const QString fromText = DateText(LocalDateOf(aDateFrom));
    const QString toText = DateText(LocalDateOf(aDateTO).addDays(1));
    if (fromText.isEmpty() || toText.isEmpty())
      return false;
    if (!OpenConnection())
      return false;
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    const QString statement =
        aSummary ? QStringLiteral("SELECT MIN(date_from) as date_from, MAX(date_to) as date_to, "
                                  "SUM(moves) as moves, SUM(duration) as duration, 0 as ID  FROM "
                                  "TAVLEKLOG WHERE date_from >= :date_from AND date_to < "
                                  ":date_to group by 5")
                 : QStringLiteral("SELECT CAST(date_from AS BLOB) AS date_from, "
                                  "CAST(date_to AS BLOB) AS date_to, moves, duration, ID  FROM "
                                  "TAVLEKLOG WHERE date_from >= :date_from AND date_to < "
                                  ":date_to");
    if (!query.prepare(statement))
      return false;
    query.bindValue(QStringLiteral(":date_from"), fromText);
    query.bindValue(QStringLiteral(":date_to"), toText);
    if (!query.exec())
      return false;
    // The rows go to a list of their own: a cancelled load leaves aSumArr as it was.
    TSumArr rows;
    TLogDateCache dates;
    qsizetype read = 0;
    bool complete = true;
    while (query.next()) {
      // Read in place at the list's end, and taken back when the row gives no record.
      TSumElem &elem = rows.emplace_back();
      switch (ReadRowValues(query.value(0), query.value(1), query.value(2), query.value(3),
                            query.value(4), aSummary, dates, elem)) {
      case TLogRowRead::Loaded:
        break;
      case TLogRowRead::Skipped:
        rows.removeLast();
        break;
      case TLogRowRead::Unreadable:
        rows.removeLast();
        complete = false;
        break;
      }
      if (!complete)
        break;
      if ((++read % kLoadProgressRows) == 0 && aProgress && !aProgress(read))
        return false;
    }
    if (!aSummary)
      PutInIdOrder(rows);
    aSumArr = std::move(rows);
    return complete && !query.lastError().isValid();
  } catch (...) {
    return false;
  }
}

void TDatMod::NoteWriteFailure(const QSqlError &aError) {
  fLastError = aError.isValid() ? aError.databaseText() : QString();
  // SQLite's primary result codes that concern the whole database rather than a row:
  // busy, locked, read-only, I/O error, corrupt, full, cannot open, not a database.
  const int code = aError.nativeErrorCode().toInt() & 0xFF;
  fWritesRefused = aError.isValid() &&
                   (code == 5 || code == 6 || code == 8 || code == 10 || code == 11 ||
                    code == 13 || code == 14 || code == 26);
}

bool StoreRecordsInLog(const QString &aDbName, TSumArr &aRecords, QString *aReason,
                       const TDatMod::TBatchProgress &aProgress) {
  TDatMod db(aDbName);
  if (!db.TavlekDB_Ready(true))
    return false;
  QList<int> all;
  all.reserve(aRecords.size());
  for (int i = 0; i < aRecords.size(); ++i)
    all.append(i);
  const QList<int> written = db.Insert_TavlekLogBatch(aRecords, all, aProgress);
  if (written.size() == aRecords.size()) {
    aRecords.clear();
    return true;
  }
  if (aReason && !db.LastError().isEmpty())
    *aReason = db.LastError();
  TSumArr left;
  left.reserve(aRecords.size() - written.size());
  qsizetype next = 0;
  for (int i = 0; i < aRecords.size(); ++i) {
    if (next < written.size() && written[next] == i)
      ++next;
    else
      left.append(aRecords[i]);
  }
  aRecords = left;
  return true;
}
