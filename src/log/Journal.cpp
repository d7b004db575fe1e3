// SPDX-License-Identifier: GPL-3.0-or-later
#include "Journal.h"

#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <utility>

namespace {

// Ticks go through to the disk at least this often; a kill needs no sync at all (what
// was written is in the system's hands), only a power cut does.
constexpr qint64 kDurableEveryMs = 60'000;

QVariant Ms(const QDateTime &aValue) {
  return aValue.isValid() ? QVariant(aValue.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

QDateTime FromMs(const QVariant &aValue) {
  return aValue.isNull() ? DaysToDateTime(0) : QDateTime::fromMSecsSinceEpoch(aValue.toLongLong());
}

} // namespace

QString DefaultJournalFolder() {
  const QString base = UserStateFolder();
  if (base.isEmpty())
    return QString();
  return base + QStringLiteral("/FenwoPaint");
}

TPendingJournal::TPendingJournal(QString aPath) : fPath(std::move(aPath)) {
  static std::atomic<quint64> counter{0};
  fConnectionName = QStringLiteral("FenwoPaintJournal-%1").arg(++counter);
  QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fConnectionName);
  fSinceDurable.start();
}

TPendingJournal::~TPendingJournal() {
  {
    QSqlDatabase db = Connection();
    if (db.isOpen())
      db.close();
  }
  QSqlDatabase::removeDatabase(fConnectionName);
}

QSqlDatabase TPendingJournal::Connection() const {
  return QSqlDatabase::database(fConnectionName, false);
}

bool TPendingJournal::IsOpen() const { return Connection().isOpen(); }

bool TPendingJournal::Fail(const QString &aWhat) {
  fError = aWhat;
  return false;
}

bool TPendingJournal::Exec(const QString &aSql) {
  QSqlQuery query(Connection());
  if (query.exec(aSql))
    return true;
  return Fail(query.lastError().text());
}

bool TPendingJournal::Open() {
  if (IsOpen())
    return true;
  const QString folder = QFileInfo(fPath).absolutePath();
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
    return Fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
  QSqlDatabase db = Connection();
  db.setDatabaseName(fPath);
  // Held by another process: answer at once rather than wait.
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
  if (!db.open())
    return Fail(db.lastError().text());
  // Exclusive: the file is this process's from the first statement on. WAL with
  // synchronous NORMAL: a tick is one append to the write-ahead file, without a sync.
  const bool ready =
      Exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) &&
      Exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
      Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pending (key INTEGER PRIMARY KEY, "
                          "running INTEGER NOT NULL, start_ms INTEGER, end_ms INTEGER, "
                          "moves INTEGER NOT NULL, duration INTEGER NOT NULL)")) &&
      Exec(QStringLiteral("PRAGMA synchronous=FULL"));
  if (!ready) {
    db.close();
    return false;
  }
  fDurable = true;
  QSqlQuery query(db);
  if (query.exec(QStringLiteral("SELECT key FROM pending WHERE running = 1")) && query.next())
    fCurrentKey = query.value(0).toLongLong();
  return true;
}

bool TPendingJournal::SetDurable(bool aDurable) {
  if (!aDurable && fSinceDurable.elapsed() >= kDurableEveryMs)
    aDurable = true;
  if (aDurable != fDurable) {
    if (!Exec(aDurable ? QStringLiteral("PRAGMA synchronous=FULL")
                       : QStringLiteral("PRAGMA synchronous=NORMAL")))
      return false;
    fDurable = aDurable;
  }
  if (aDurable)
    fSinceDurable.restart();
  return true;
}

qint64 TPendingJournal::InsertRow(const TSumElem &aRecord, bool aRunning) {
  QSqlQuery query(Connection());
  if (!query.prepare(QStringLiteral("INSERT INTO pending (running, start_ms, end_ms, moves, "
                                    "duration) VALUES (?, ?, ?, ?, ?)"))) {
    Fail(query.lastError().text());
    return 0;
  }
  query.bindValue(0, aRunning ? 1 : 0);
  query.bindValue(1, Ms(aRecord.Start_time));
  query.bindValue(2, Ms(aRecord.End_time));
  query.bindValue(3, aRecord.MoveCount);
  query.bindValue(4, aRecord.Duration);
  if (!query.exec()) {
    Fail(query.lastError().text());
    return 0;
  }
  return query.lastInsertId().toLongLong();
}

qint64 TPendingJournal::Add(const TSumElem &aRecord) {
  if (!IsOpen() || !SetDurable(true))
    return 0;
  return InsertRow(aRecord, false);
}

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
      return {};
    }
    keys.append(key);
  }
  if (!Exec(QStringLiteral("COMMIT"))) {
    Exec(QStringLiteral("ROLLBACK"));
    return {};
  }
  return keys;
}

bool TPendingJournal::Remove(const QList<qint64> &aKeys) {
  if (aKeys.isEmpty())
    return true;
  if (!IsOpen() || !SetDurable(true) || !Exec(QStringLiteral("BEGIN")))
    return false;
  QSqlQuery query(Connection());
  bool ok = query.prepare(QStringLiteral("DELETE FROM pending WHERE key = ?"));
  for (qsizetype i = 0; ok && i < aKeys.size(); ++i) {
    query.bindValue(0, aKeys[i]);
    ok = query.exec();
  }
  if (!ok) {
    Fail(query.lastError().text());
    Exec(QStringLiteral("ROLLBACK"));
    return false;
  }
  if (!Exec(QStringLiteral("COMMIT"))) {
    Exec(QStringLiteral("ROLLBACK"));
    return false;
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
    fCurrentKey = InsertRow(aRecord, true);
    return fCurrentKey != 0;
  }
  if (!SetDurable(false))
    return false;
  QSqlQuery query(Connection());
  if (!query.prepare(QStringLiteral(
          "UPDATE pending SET start_ms = ?, end_ms = ?, moves = ?, duration = ? WHERE key = ?")))
    return Fail(query.lastError().text());
  query.bindValue(0, Ms(aRecord.Start_time));
  query.bindValue(1, Ms(aRecord.End_time));
  query.bindValue(2, aRecord.MoveCount);
  query.bindValue(3, aRecord.Duration);
  query.bindValue(4, fCurrentKey);
  if (!query.exec())
    return Fail(query.lastError().text());
  return true;
}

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
    Fail(query.lastError().text());
    return 0;
  }
  query.bindValue(0, Ms(aRecord.Start_time));
  query.bindValue(1, Ms(aRecord.End_time));
  query.bindValue(2, aRecord.MoveCount);
  query.bindValue(3, aRecord.Duration);
  query.bindValue(4, fCurrentKey);
  if (!query.exec()) {
    Fail(query.lastError().text());
    return 0;
  }
  return std::exchange(fCurrentKey, 0);
}

bool TPendingJournal::RemoveClosed() {
  return IsOpen() && SetDurable(true) &&
         Exec(QStringLiteral("DELETE FROM pending WHERE running = 0"));
}

bool TPendingJournal::Clear() {
  if (!IsOpen() || !SetDurable(true) || !Exec(QStringLiteral("DELETE FROM pending")))
    return false;
  fCurrentKey = 0;
  return true;
}

bool TPendingJournal::ReadAll(TSumArr &aRecords, QList<qint64> *aKeys) {
  if (!IsOpen())
    return Fail(QStringLiteral("not open"));
  QSqlQuery query(Connection());
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral("SELECT key, start_ms, end_ms, moves, duration FROM pending "
                                 "ORDER BY running, key")))
    return Fail(query.lastError().text());
  TSumArr records;
  QList<qint64> keys;
  while (query.next()) {
    TSumElem record;
    record.Start_time = FromMs(query.value(1));
    record.End_time = FromMs(query.value(2));
    record.MoveCount = query.value(3).toInt();
    record.Duration = query.value(4).toInt();
    records.append(record);
    keys.append(query.value(0).toLongLong());
  }
  if (query.lastError().isValid())
    return Fail(query.lastError().text());
  aRecords = records;
  if (aKeys)
    *aKeys = keys;
  return true;
}

bool TPendingJournal::CloseAndRemove() {
  {
    QSqlDatabase db = Connection();
    if (db.isOpen())
      db.close();
  }
  fCurrentKey = 0;
  bool removed = true;
  for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                QStringLiteral("-journal")})
    if (QFileInfo::exists(fPath + suffix) && !QFile::remove(fPath + suffix))
      removed = false;
  return removed;
}
