// SPDX-License-Identifier: GPL-3.0-or-later
#include "Journal.h"

#include "PrivateFiles.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <atomic>
#include <utility>

namespace {

// Ticks go through to the disk at least this often; a kill needs no sync at all (what
// was written is in the system's hands), only a power cut does.
constexpr qint64 kDurableEveryMs = 60'000;

// An invalid time becomes a typed NULL rather than a number, so the column can tell "no time" from
// the epoch itself, which is 0. FromMs is the way back.
QVariant Ms(const QDateTime &aValue) {
  return aValue.isValid() ? QVariant(aValue.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

// SQLite's own words where it said something ("file is not a database").
QString ErrorText(const QSqlError &aError) {
  // databaseText() is empty when the error did not come from SQLite itself; text() then still
  // gives the caller something to show.
  return aError.databaseText().isEmpty() ? aError.text() : aError.databaseText();
}

// NULL comes back as DaysToDateTime(0), not as a default-made QDateTime.
QDateTime FromMs(const QVariant &aValue) {
  return aValue.isNull() ? DaysToDateTime(0) : QDateTime::fromMSecsSinceEpoch(aValue.toLongLong());
}

} // namespace

QString DefaultJournalFolder() {
  const QString base = UserStateFolder();
  // Without this check the result would be "/FenwoPaint", a folder at the root of the disk.
  // Callers must take an empty string as "no place for a journal".
  if (base.isEmpty())
    return QString();
  return base + QStringLiteral("/FenwoPaint");
}

// Registers a connection but opens no file; Open or OpenLeftover does that. Qt keeps connections
// in one table by name, so each object takes its own number, and the counter is atomic so that
// objects made on different threads cannot share one.
TPendingJournal::TPendingJournal(QString aPath) : fPath(std::move(aPath)) {
  static std::atomic<quint64> counter{0};
  fConnectionName = QStringLiteral("FenwoPaintJournal-%1").arg(++counter);
  QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fConnectionName);
  fSinceDurable.start();
}

TPendingJournal::~TPendingJournal() {
  {
    // The inner block ends the life of this handle before removeDatabase, which warns and leaves
    // queries unusable when a handle to the connection still exists.
    QSqlDatabase db = Connection();
    if (db.isOpen())
      db.close();
  }
  QSqlDatabase::removeDatabase(fConnectionName);
}

QSqlDatabase TPendingJournal::Connection() const {
  // The false keeps Qt from opening the database as a side effect of asking for it; otherwise
  // IsOpen would open the file by looking.
  return QSqlDatabase::database(fConnectionName, false);
}

bool TPendingJournal::IsOpen() const { return Connection().isOpen(); }

// Always false, so a bool method can fail in one return. Methods that return a key or an enum call
// it for the text and then return their own failure value. Success does not reset fError, so read
// it only right after a failure.
bool TPendingJournal::Fail(const QString &aWhat) {
  fError = aWhat;
  return false;
}

bool TPendingJournal::Exec(const QString &aSql) {
  QSqlQuery query(Connection());
  if (query.exec(aSql))
    return true;
  return Fail(ErrorText(query.lastError()));
}

namespace {

// SQLite builds these names by adding to the whole file name, so "a.db" has "a.db-wal". The
// checks, the move aside and the removal below all go through this one list.
const QStringList kSideSuffixes = {QStringLiteral("-wal"), QStringLiteral("-journal"),
                                   QStringLiteral("-shm")};

// The file and the side files SQLite would open beside it are this user's regular files,
// or missing; never links, which SQLite would follow.
TOwnFile FirstStranger(const QString &aPath, bool aFileMayBeMissing, QString &aWhich) {
  // The empty suffix stands for the journal file itself, which is therefore examined first.
  for (const QString &suffix : QStringList{QString()} + kSideSuffixes) {
    const TOwnFile kind = ExamineOwnFile(aPath + suffix);
    if (kind == TOwnFile::Regular || (kind == TOwnFile::Missing && (!suffix.isEmpty() || aFileMayBeMissing)))
      continue;
    aWhich = aPath + suffix;
    return kind;
  }
  // Regular means that nothing objectionable was found. With aFileMayBeMissing the journal itself
  // may still not exist, and aWhich is left untouched.
  return TOwnFile::Regular;
}

bool IsBusy(const QSqlError &aError) {
  // The low byte is the primary code; extended codes put detail above it. SQLITE_BUSY_SNAPSHOT is
  // 517, and 517 & 0xFF is 5. A missing code converts to 0 and does not count as busy.
  const int code = aError.nativeErrorCode().toInt() & 0xFF;
  return code == 5 || code == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

} // namespace

bool TPendingJournal::Connect() {
  // Name and options are read when the connection opens, so both are set before open(). SQLite
  // reads the file lazily: success here does not yet prove that it is a database or free, which
  // the first statement that touches it shows.
  QSqlDatabase db = Connection();
  db.setDatabaseName(fPath);
  // Held by another process: answer at once rather than wait.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
  if (!db.open())
    return Fail(ErrorText(db.lastError()));
  // Exclusive: the file is this process's from the first statement on (and no shared
  // memory file is made beside it).
  if (!Exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))) {
    // Closed again so that IsOpen stays false and a later attempt starts from the beginning
    // instead of returning early.
    db.close();
    return false;
  }
  return true;
}

// Starts a new journal and refuses a path that already has a file; OpenLeftover is the way into an
// existing one. Calling it on an open journal does nothing and succeeds.
bool TPendingJournal::Open() {
  if (IsOpen())
    return true;
  const QString folder = QFileInfo(fPath).absolutePath();
  QString error;
  if (!MakePrivateFolder(folder, &error))
    return Fail(QStringLiteral("the folder cannot be made: %1").arg(error));
  QString which;
  const TOwnFile kind = FirstStranger(fPath, true, which);
  if (kind != TOwnFile::Regular)
    return Fail(QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(which), OwnFileKindText(kind)));
  // FirstStranger lets both a missing and a regular file through, so the existing file has to be
  // ruled out separately.
  if (ExamineOwnFile(fPath) != TOwnFile::Missing)
    return Fail(QStringLiteral("%1 is there already").arg(QDir::toNativeSeparators(fPath)));
  // Made owner-only before SQLite opens it: its side files take the file's mode.
  if (!MakePrivateFile(fPath, &error))
    return Fail(error);
  if (!Connect())
    return false;
  QSqlDatabase db = Connection();
  // WAL with synchronous NORMAL: a tick is one append to the write-ahead file, without a
  // sync. Keys are never given twice (AUTOINCREMENT): the log's books of stored journal
  // rows name them.
  const bool ready =
      Exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
      Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pending (key INTEGER PRIMARY KEY "
                          "AUTOINCREMENT, running INTEGER NOT NULL, start_ms INTEGER, "
                          "end_ms INTEGER, moves INTEGER NOT NULL, duration INTEGER NOT NULL)")) &&
      Exec(QStringLiteral("PRAGMA synchronous=FULL")) && ReadOrMakeId();
  if (!ready) {
    db.close();
    return false;
  }
  fDurable = true;
  return true;
}

// Only reads. aHeld separates a file that another process has locked from one that is no journal;
// both return false.
bool TPendingJournal::HasSchema(bool &aHeld, bool aCheck) {
  aHeld = false;
  QSqlQuery query(Connection());
  if (!query.exec(QStringLiteral("PRAGMA table_info(pending)"))) {
    aHeld = IsBusy(query.lastError());
    return Fail(ErrorText(query.lastError()));
  }
  QStringList columns;
  // Column 1 of table_info is the column's name, lowered because SQLite ignores case in names. A
  // table that does not exist gives no rows and no error, hence the separate message for an empty
  // list below.
  while (query.next())
    columns.append(query.value(1).toString().toLower());
  // next() returns false at the end of the rows and on an error alike; only lastError tells them
  // apart.
  if (query.lastError().isValid()) {
    aHeld = IsBusy(query.lastError());
    return Fail(ErrorText(query.lastError()));
  }
  for (const char *wanted : {"key", "running", "start_ms", "end_ms", "moves", "duration"})
    if (!columns.contains(QLatin1String(wanted)))
      return Fail(columns.isEmpty() ? QStringLiteral("it has no table of unsaved runs")
                                    : QStringLiteral("its table has no column %1").arg(QLatin1String(wanted)));
  // Every row must be readable too: a damaged file fails here, not half-way through.
  if (!aCheck)
    return true;
  // quick_check answers with the single row "ok" or with rows describing the damage, of which the
  // first goes into the message. It reads through the whole file, so its time grows with the
  // journal.
  if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next() ||
      query.value(0).toString() != QLatin1String("ok")) {
    aHeld = IsBusy(query.lastError());
    return Fail(query.lastError().isValid() ? ErrorText(query.lastError())
                                            : QStringLiteral("it is damaged: %1").arg(query.value(0).toString()));
  }
  return true;
}

// The id lives in the file, so a journal taken over later keeps the one it was given. HasSchema
// does not ask for this table, so a journal without it gets one here.
bool TPendingJournal::ReadOrMakeId() {
  QSqlQuery query(Connection());
  if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS journal_id (id TEXT NOT NULL)")) ||
      !query.exec(QStringLiteral("SELECT id FROM journal_id LIMIT 1")))
    return Fail(ErrorText(query.lastError()));
  if (query.next()) {
    fId = query.value(0).toString();
    return true;
  }
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (!query.prepare(QStringLiteral("INSERT INTO journal_id (id) VALUES (?)")))
    return Fail(ErrorText(query.lastError()));
  query.bindValue(0, id);
  if (!query.exec())
    return Fail(ErrorText(query.lastError()));
  // Set only once the row is stored, so fId never names an id that the file does not hold.
  fId = id;
  return true;
}

// Takes over an existing journal: examine the files, connect, check the table, and only then
// write. Each failure after connecting closes the database, which also gives up the exclusive
// lock.
TPendingJournal::TLeftover TPendingJournal::OpenLeftover(bool aCheck) {
  if (IsOpen())
    return TLeftover::Opened;
  QString which;
  const TOwnFile kind = FirstStranger(fPath, false, which);
  if (kind != TOwnFile::Regular) {
    Fail(QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(which), OwnFileKindText(kind)));
    // Unknown means the file could not be judged, so it counts as a failure; a missing file or one
    // of another kind is NotAFile.
    return kind == TOwnFile::Unknown ? TLeftover::Failed : TLeftover::NotAFile;
  }
  if (!Connect())
    return TLeftover::Failed;
  QSqlDatabase db = Connection();
  bool held = false;
  // Looked at before anything is written: a file that is not a journal stays as it was.
  if (!HasSchema(held, aCheck)) {
    db.close();
    return held ? TLeftover::Held : TLeftover::Unreadable;
  }
  if (!Exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
      !Exec(QStringLiteral("PRAGMA synchronous=FULL")) || !ReadOrMakeId()) {
    db.close();
    return TLeftover::Failed;
  }
  RestrictToOwner(fPath);
  RestrictToOwner(fPath + QStringLiteral("-wal"));
  fDurable = true;
  // A journal taken over gets no run of its own: its dead instance's run in progress is
  // one of its records.
  fCurrentKey = 0;
  return TLeftover::Opened;
}

// -1 for a closed journal or a failed query, as 0 is a true answer for an empty one. A running row
// is counted too.
qint64 TPendingJournal::Count() {
  QSqlQuery query(Connection());
  if (!IsOpen() || !query.exec(QStringLiteral("SELECT count(*) FROM pending")) || !query.next())
    return -1;
  return query.value(0).toLongLong();
}

QString PutJournalAside(const QString &aPath, QString *aError) {
  const QFileInfo info(aPath);
  const QString folder = info.absolutePath() + QStringLiteral("/put-aside");
  QString error;
  if (!MakePrivateFolder(folder, &error)) {
    if (aError)
      *aError = error;
    return QString();
  }
  QString target = folder + QLatin1Char('/') + info.fileName();
  // exists() follows links and is false for a dangling one, so isSymLink is asked as well. With
  // "a.db" and "a.db.1" taken, the target is "a.db.2", and its side file "a.db.2-wal", the name
  // SQLite will look for.
  for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
    target = folder + QLatin1Char('/') + info.fileName() + QStringLiteral(".%1").arg(n);
  // The side files first: a journal without its write-ahead file would lose the rest.
  for (const QString &suffix : kSideSuffixes)
    if (ExamineOwnFile(aPath + suffix) == TOwnFile::Regular)
      QFile::rename(aPath + suffix, target + suffix);
  // QFile::rename does not overwrite, so a file that took the name since the loop above makes this
  // fail rather than be lost.
  if (!QFile::rename(aPath, target)) {
    if (aError)
      *aError = QStringLiteral("it cannot be moved to %1").arg(QDir::toNativeSeparators(folder));
    return QString();
  }
  return target;
}

// Call it before BEGIN: SQLite refuses to change synchronous inside a transaction. A request for
// false is raised to true once 60 s have passed: a tick at 59,999 ms goes unsynced, one at 60,000
// ms is synced. That sync of the write-ahead file covers the earlier ticks in it too.
bool TPendingJournal::SetDurable(bool aDurable) {
  if (!aDurable && fSinceDurable.elapsed() >= kDurableEveryMs)
    aDurable = true;
  if (aDurable != fDurable) {
    if (!Exec(aDurable ? QStringLiteral("PRAGMA synchronous=FULL")
                       : QStringLiteral("PRAGMA synchronous=NORMAL")))
      return false;
    fDurable = aDurable;
  }
  // Durable writes of any kind restart the clock, so the ticks' interval counts from the latest of
  // them.
  if (aDurable)
    fSinceDurable.restart();
  return true;
}

// Returns the new key, or 0 on failure. AUTOINCREMENT keys start at 1, so 0 is free to mean
// "none", here and in fCurrentKey. Durability and any transaction are the caller's to set up
// first.
qint64 TPendingJournal::InsertRow(const TSumElem &aRecord, bool aRunning) {
  QSqlQuery query(Connection());
  if (!query.prepare(QStringLiteral("INSERT INTO pending (running, start_ms, end_ms, moves, "
                                    "duration) VALUES (?, ?, ?, ?, ?)"))) {
    Fail(ErrorText(query.lastError()));
    return 0;
  }
  query.bindValue(0, aRunning ? 1 : 0);
  query.bindValue(1, Ms(aRecord.Start_time));
  query.bindValue(2, Ms(aRecord.End_time));
  query.bindValue(3, aRecord.MoveCount);
  query.bindValue(4, aRecord.Duration);
  if (!query.exec()) {
    Fail(ErrorText(query.lastError()));
    return 0;
  }
  // key is an INTEGER PRIMARY KEY, SQLite's alias for the row id, so the last insert id is the key
  // itself.
  return query.lastInsertId().toLongLong();
}

qint64 TPendingJournal::Add(const TSumElem &aRecord) {
  if (!IsOpen() || !SetDurable(true))
    return 0;
  return InsertRow(aRecord, false);
}

// All or nothing: keys in the order of aRecords, or an empty list. One transaction means one sync
// for the whole batch instead of one per row.
QList<qint64> TPendingJournal::AddMany(const TSumArr &aRecords) {
  QList<qint64> keys;
  if (aRecords.isEmpty())
    return keys;
  if (!IsOpen() || !SetDurable(true) || !Exec(QStringLiteral("BEGIN")))
    return keys;
  keys.reserve(aRecords.size());
  for (const TSumElem &record : aRecords) {
    const qint64 key = InsertRow(record, false);
    if (key == 0) {
      Exec(QStringLiteral("ROLLBACK"));
      // The keys gathered so far name rows that the rollback took back, so they must not reach the
      // caller.
      return {};
    }
    keys.append(key);
  }
  if (!Exec(QStringLiteral("COMMIT"))) {
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    Exec(QStringLiteral("ROLLBACK"));
    return {};
  }
  return keys;
}

// All keys go or none do. A key that is not in the table is no error, so removing the same keys
// twice succeeds.
bool TPendingJournal::Remove(const QList<qint64> &aKeys) {
  if (aKeys.isEmpty())
    return true;
  if (!IsOpen() || !SetDurable(true) || !Exec(QStringLiteral("BEGIN")))
    return false;
  QSqlQuery query(Connection());
  bool ok = query.prepare(QStringLiteral("DELETE FROM pending WHERE key = ?"));
  // One prepared statement is bound anew for each key; a failed prepare skips the loop and shares
  // the error path below.
  for (qsizetype i = 0; ok && i < aKeys.size(); ++i) {
    query.bindValue(0, aKeys[i]);
    ok = query.exec();
  }
  if (!ok) {
    Fail(ErrorText(query.lastError()));
    Exec(QStringLiteral("ROLLBACK"));
    return false;
  }
  if (!Exec(QStringLiteral("COMMIT"))) {
    Exec(QStringLiteral("ROLLBACK"));
    return false;
  }
  return true;
}

bool TPendingJournal::RemoveRanges(const QList<QPair<qint64, qint64>> &aRanges) {
  if (aRanges.isEmpty())
    return true;
  if (!IsOpen() || !SetDurable(true) || !Exec(QStringLiteral("BEGIN")))
    return false;
  QSqlQuery query(Connection());
  // BETWEEN includes both ends: (3, 7) deletes keys 3 to 7, (5, 5) just one, and a pair with its
  // first above its second nothing.
  bool ok = query.prepare(QStringLiteral("DELETE FROM pending WHERE key BETWEEN ? AND ?"));
  for (qsizetype i = 0; ok && i < aRanges.size(); ++i) {
    query.bindValue(0, aRanges[i].first);
    query.bindValue(1, aRanges[i].second);
    ok = query.exec();
  }
  if (!ok) {
    Fail(ErrorText(query.lastError()));
    Exec(QStringLiteral("ROLLBACK"));
    return false;
  }
  if (!Exec(QStringLiteral("COMMIT"))) {
    Exec(QStringLiteral("ROLLBACK"));
    return false;
  }
  // A range may have covered the running row. An UPDATE on a deleted key succeeds without storing
  // anything, so the key is forgotten and the next SetCurrent inserts a new row. Asked after
  // COMMIT, since a rollback would have kept the row.
  if (fCurrentKey != 0) {
    QSqlQuery still(Connection());
    if (!still.exec(QStringLiteral("SELECT 1 FROM pending WHERE running = 1")) || !still.next())
      fCurrentKey = 0;
  }
  return true;
}

bool TPendingJournal::SetCurrent(const TSumElem &aRecord) {
  if (!IsOpen())
    return Fail(QStringLiteral("not open"));
  if (fCurrentKey == 0) {
    // The run's first row goes through to the disk; the ticks after it need not.
    if (!SetDurable(true))
      return false;
    // On failure this stays 0, so the next tick tries the insert again.
    fCurrentKey = InsertRow(aRecord, true);
    return fCurrentKey != 0;
  }
  if (!SetDurable(false))
    return false;
  QSqlQuery query(Connection());
  if (!query.prepare(QStringLiteral(
          "UPDATE pending SET start_ms = ?, end_ms = ?, moves = ?, duration = ? WHERE key = ?")))
    return Fail(ErrorText(query.lastError()));
  query.bindValue(0, Ms(aRecord.Start_time));
  query.bindValue(1, Ms(aRecord.End_time));
  query.bindValue(2, aRecord.MoveCount);
  query.bindValue(3, aRecord.Duration);
  query.bindValue(4, fCurrentKey);
  if (!query.exec())
    return Fail(ErrorText(query.lastError()));
  return true;
}

// Turns the running row into a finished one and returns its key, or 0. The flag and the final
// values change in one statement, so a kill leaves either the last tick or the complete run.
// Without a running row the record is added as a finished one.
qint64 TPendingJournal::CloseCurrent(const TSumElem &aRecord) {
  if (!IsOpen())
    return 0;
  if (fCurrentKey == 0)
    return Add(aRecord);
  if (!SetDurable(true))
    return 0;
  QSqlQuery query(Connection());
  if (!query.prepare(QStringLiteral("UPDATE pending SET running = 0, start_ms = ?, end_ms = ?, "
                                    "moves = ?, duration = ? WHERE key = ?"))) {
    Fail(ErrorText(query.lastError()));
    return 0;
  }
  query.bindValue(0, Ms(aRecord.Start_time));
  query.bindValue(1, Ms(aRecord.End_time));
  query.bindValue(2, aRecord.MoveCount);
  query.bindValue(3, aRecord.Duration);
  query.bindValue(4, fCurrentKey);
  if (!query.exec()) {
    Fail(ErrorText(query.lastError()));
    return 0;
  }
  // Forgotten only after the update succeeded: a failed call can be repeated on the same row, and
  // after success the next SetCurrent starts a new one.
  return std::exchange(fCurrentKey, 0);
}

// Leaves the running row alone, so fCurrentKey stays valid.
bool TPendingJournal::RemoveClosed() {
  return IsOpen() && SetDurable(true) &&
         Exec(QStringLiteral("DELETE FROM pending WHERE running = 0"));
}

bool TPendingJournal::Clear() {
  if (!IsOpen() || !SetDurable(true) || !Exec(QStringLiteral("DELETE FROM pending")))
    return false;
  // The running row went too, so the next SetCurrent must insert. Keys still go on from the
  // highest given, as DELETE does not reset the AUTOINCREMENT count.
  fCurrentKey = 0;
  return true;
}

// Finished runs come first in key order, then the running one, as running sorts 0 before 1.
// (*aKeys)[i] belongs to aRecords[i]. Both are filled only after every row was read; a failure or
// a stop leaves them as they were.
bool TPendingJournal::ReadAll(TSumArr &aRecords, QList<qint64> *aKeys,
                              const std::atomic<bool> *aStop) {
  if (!IsOpen())
    return Fail(QStringLiteral("not open"));
  QSqlQuery query(Connection());
  // Rows are read once in order, so Qt need not cache them all beside the copy made here.
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral("SELECT key, start_ms, end_ms, moves, duration FROM pending "
                                 "ORDER BY running, key")))
    return Fail(ErrorText(query.lastError()));
  TSumArr records;
  QList<qint64> keys;
  while (query.next()) {
    // The flag is looked at before rows 0, 10,000, 20,000 and so on, so a stop can take up to
    // 10,000 rows to be noticed.
    if (aStop && records.size() % 10'000 == 0 && *aStop)
      return Fail(QStringLiteral("stopped"));
    TSumElem record;
    record.Start_time = FromMs(query.value(1));
    record.End_time = FromMs(query.value(2));
    record.MoveCount = query.value(3).toInt();
    record.Duration = query.value(4).toInt();
    records.append(record);
    keys.append(query.value(0).toLongLong());
  }
  if (query.lastError().isValid())
    return Fail(ErrorText(query.lastError()));
  aRecords = records;
  if (aKeys)
    *aKeys = keys;
  return true;
}

// Closes first, as an open file cannot be deleted on Windows and SQLite may itself remove the
// write-ahead file on closing. Files already gone count as removed, and one that cannot be deleted
// does not keep the others from being tried. The connection stays registered until the destructor.
bool TPendingJournal::CloseAndRemove() {
  {
    QSqlDatabase db = Connection();
    if (db.isOpen())
      db.close();
  }
  fCurrentKey = 0;
  bool removed = true;
  // Only files of its own: a link planted beside it since is not this journal's.
  for (const QString &suffix : QStringList{QString()} + kSideSuffixes)
    if (ExamineOwnFile(fPath + suffix) == TOwnFile::Regular && !QFile::remove(fPath + suffix))
      removed = false;
  return removed;
}
