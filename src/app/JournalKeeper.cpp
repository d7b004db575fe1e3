// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalKeeper.h"

#include "Clock.h"
#include "InstanceLock.h"
#include "Journal.h"
#include "PrivateFiles.h"
#include "Prompt.h"
#include "RunSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {

const QString kLogName = QStringLiteral("FenwoPaint.db");

// A date-time as it reads (its day and time of day): unlike the moment since the epoch,
// which asks the system's time zone rules for every local date-time, it costs nothing,
// and a list of millions of records is keyed in a moment.
qint64 WallMs(const QDateTime &aValue) {
  if (!aValue.isValid())
    return 0;
  return aValue.date().toJulianDay() * 86'400'000LL + aValue.time().msecsSinceStartOfDay();
}

TJournalKeeper::TKey KeyOf(const TSumElem &aRecord) {
  return {WallMs(aRecord.Start_time), WallMs(aRecord.End_time), aRecord.MoveCount,
          aRecord.Duration, aRecord.DBId};
}

QString LockPathOf(const QString &aJournal) { return aJournal + QStringLiteral(".lock"); }

QString Native(const QString &aPath) { return QDir::toNativeSeparators(aPath); }

} // namespace

size_t qHash(const TJournalKeeper::TKey &aKey, size_t aSeed) noexcept {
  return qHashMulti(aSeed, aKey.Start, aKey.End, aKey.Moves, aKey.Duration, aKey.DBId);
}

// A journal left behind on its way in: claimed on the main thread, read on the
// recovery's own, taken in on the main thread again.
struct TJournalKeeper::TRecovery {
  struct TItem {
    QString Path;
    int File = 0; // its place in fFiles
    std::unique_ptr<TInstanceLock> Lock;
    // Found by the reading thread:
    TPendingJournal::TLeftover Outcome = TPendingJournal::TLeftover::Failed;
    QString Error;
    QString Id;
    TSumArr Records;
  };
  std::vector<TItem> Items;
  QHash<TKey, QList<TRow>> Keys;
  QStringList Problems;
  std::atomic<bool> Stop{false};
  std::unique_ptr<QThread> Thread;

  // On the reading thread, with connections of its own.
  void Read() {
    for (TItem &item : Items) {
      if (Stop)
        return;
      TPendingJournal journal(item.Path);
      item.Outcome = journal.OpenLeftover();
      item.Error = journal.Error();
      if (item.Outcome != TPendingJournal::TLeftover::Opened)
        continue;
      // Rows that a store had put in the log before it was cut off (the log books them
      // in the same transaction): they leave the journal, then the books of them go. A
      // log that cannot be read now leaves them in; a store looks at the books again.
      {
        TDatMod log(kLogName);
        QList<QPair<qint64, qint64>> stored;
        if (log.Load_JournalStored(journal.Id(), stored) && !stored.isEmpty() &&
            journal.RemoveRanges(stored))
          log.Forget_JournalStored(journal.Id());
      }
      QList<qint64> keys;
      if (!journal.ReadAll(item.Records, &keys, &Stop)) {
        item.Outcome = Stop ? TPendingJournal::TLeftover::Failed : TPendingJournal::TLeftover::Unreadable;
        item.Error = journal.Error();
        item.Records.clear();
        continue;
      }
      item.Id = journal.Id();
      Keys.reserve(Keys.size() + item.Records.size());
      for (qsizetype i = 0; i < item.Records.size(); ++i) {
        item.Records[i].DBId = 0;
        Keys[KeyOf(item.Records[i])].append({item.File, keys[i]});
      }
    }
  }
};

TJournalKeeper::TJournalKeeper(QString aFolder, TRunSession &aSession, IClock &aClock,
                               IPrompt &aPrompt, QWidget *aWindow)
    : QObject(aWindow), fFolder(std::move(aFolder)), fSession(aSession), fClock(aClock),
      fPrompt(aPrompt), fWindow(aWindow) {
  setObjectName(QStringLiteral("JournalKeeper"));
  fOwnPath = fFolder + QStringLiteral("/pending-%1-%2.db")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
  fFiles.emplace_back(); // this instance's own, made at its first use
  connect(&fSession, &TRunSession::RunStarted, this, &TJournalKeeper::RunStarted);
  connect(&fSession, &TRunSession::RunStopped, this, &TJournalKeeper::RunStopped);
  // Heard after the session's own handling of the tick.
  if (auto *timer = fSession.findChild<QTimer *>(QStringLiteral("tmrSetPos")))
    connect(timer, &QTimer::timeout, this, &TJournalKeeper::Ticked);
}

TJournalKeeper::~TJournalKeeper() {
  if (fRecovery) {
    // Ended with the program: what it had not taken in stays in its journals.
    fRecovery->Stop = true;
    if (fRecovery->Thread)
      fRecovery->Thread->wait();
    fRecovery.reset();
  }
  std::vector<bool> used(fFiles.size(), false);
  for (const QList<TRow> &rows : std::as_const(fKeys))
    for (const TRow &row : rows)
      used[static_cast<std::size_t>(row.File)] = true;
  if (fRunJournaled)
    used[0] = true;
  for (std::size_t i = 0; i < fFiles.size(); ++i) {
    TFile &file = fFiles[i];
    if (file.Journal) {
      if (!fBroken && !used[i])
        file.Journal->CloseAndRemove();
      file.Journal.reset(); // closed; what it holds waits for the next start
    }
    file.Lock.reset(); // the lock goes last: the journal is free to be taken from here on
  }
}

TPendingJournal *TJournalKeeper::Own() const { return fFiles[0].Journal.get(); }

qsizetype TJournalKeeper::Held() const {
  qsizetype held = 0;
  for (const QList<TRow> &rows : fKeys)
    held += rows.size();
  return held;
}

bool TJournalKeeper::Ensure() {
  if (fBroken)
    return false;
  TFile &own = fFiles[0];
  if (own.Journal)
    return true;
  own.Lock = std::make_unique<TInstanceLock>(LockPathOf(fOwnPath));
  QString error;
  if (!MakePrivateFolder(fFolder, &error)) {
    Failed(QStringLiteral("the folder cannot be made: %1").arg(error));
    return false;
  }
  const TOwnFile lockKind = ExamineOwnFile(own.Lock->Path());
  if (lockKind != TOwnFile::Missing ||
      own.Lock->TryAcquire() != TInstanceLock::TResult::Acquired) {
    Failed(lockKind == TOwnFile::Missing
               ? QStringLiteral("its lock file cannot be made")
               : QStringLiteral("%1 is %2").arg(Native(own.Lock->Path()), OwnFileKindText(lockKind)));
    return false;
  }
  RestrictToOwner(own.Lock->Path());
  own.Journal = std::make_unique<TPendingJournal>(fOwnPath);
  if (!own.Journal->Open()) {
    Failed();
    return false;
  }
  return true;
}

void TJournalKeeper::Failed(const QString &aReason) {
  if (fBroken)
    return;
  fBroken = true;
  QString reason = aReason;
  TPendingJournal *own = Own();
  if (reason.isEmpty()) {
    for (const TFile &file : fFiles)
      if (file.Journal && !file.Journal->Error().isEmpty())
        reason = file.Journal->Error();
    if (reason.isEmpty())
      reason = QStringLiteral("it cannot be written");
  }
  // What they hold may no longer match the list: it must not come back at the next start.
  // (Our own journal's file is only removed when we made it: a name taken by something
  // else is left alone.)
  for (TFile &file : fFiles) {
    if (file.Journal && (file.Journal.get() != own || own->IsOpen()))
      file.Journal->CloseAndRemove();
    if (file.Lock)
      file.Lock->Release();
  }
  fKeys.clear();
  std::fprintf(stderr, "pending journal not written: %s (%s)\n", qPrintable(fOwnPath),
               qPrintable(reason));
  fPrompt.MessageBox(fWindow, QStringLiteral("Journal"),
                     QStringLiteral("Unsaved runs cannot be kept on disk in case the program "
                                    "is stopped:\r\n") +
                         Native(fOwnPath) + QStringLiteral("\r\n") + reason +
                         QStringLiteral("\r\nThey stay in memory until saved to data base."),
                     TMsgIcon::Warning, QMessageBox::Ok);
}

std::unique_ptr<TInstanceLock> TJournalKeeper::ClaimLeftover(const QString &aPath,
                                                             QStringList &aProblems) {
  // Only files that this program made: a link (to another database, to a sibling
  // journal) or anything else planted at a journal's name is told and left alone.
  const TOwnFile kind = ExamineOwnFile(aPath);
  if (kind != TOwnFile::Regular) {
    aProblems.append(QStringLiteral("%1 is %2, not a journal of this program; it was left alone.")
                         .arg(Native(aPath), OwnFileKindText(kind)));
    return nullptr;
  }
  const QString lockPath = LockPathOf(aPath);
  const TOwnFile lockKind = ExamineOwnFile(lockPath);
  if (lockKind != TOwnFile::Missing && lockKind != TOwnFile::Regular) {
    // No instance of ours holds a lock of that kind: nobody owns the journal.
    aProblems.append(PutAside(aPath, QStringLiteral("its lock %1 is %2")
                                         .arg(Native(lockPath), OwnFileKindText(lockKind))));
    return nullptr;
  }
  auto lock = std::make_unique<TInstanceLock>(lockPath);
  if (lock->TryAcquire() != TInstanceLock::TResult::Acquired)
    return nullptr; // its instance still runs
  RestrictToOwner(lockPath);
  return lock;
}

void TJournalKeeper::RecoverLeftovers() {
  const QDir folder(fFolder);
  if (!folder.exists() || fBroken || fRecovery) {
    emit Recovered(0);
    return;
  }
  MakePrivateFolder(fFolder); // one an earlier version made open to everyone is closed now
  auto recovery = std::make_unique<TRecovery>();
  // Links and other strange entries too (QDir::System), to tell them.
  const QStringList names = folder.entryList({QStringLiteral("pending-*.db")},
                                             QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
  for (const QString &name : names) {
    const QString path = folder.filePath(name);
    if (path == fOwnPath)
      continue;
    if (std::unique_ptr<TInstanceLock> lock = ClaimLeftover(path, recovery->Problems)) {
      TRecovery::TItem item;
      item.Path = path;
      item.File = static_cast<int>(fFiles.size());
      item.Lock = std::move(lock);
      fFiles.emplace_back(); // filled once the journal is taken in
      recovery->Items.push_back(std::move(item));
    }
  }
  // Locks of instances that died before their journal was made.
  for (const QString &name :
       folder.entryList({QStringLiteral("pending-*.db.lock")}, QDir::Files | QDir::Hidden)) {
    const QString journal = folder.filePath(name.chopped(5));
    if (journal == fOwnPath || QFileInfo::exists(journal) || QFileInfo(journal).isSymLink() ||
        ExamineOwnFile(folder.filePath(name)) != TOwnFile::Regular)
      continue;
    TInstanceLock lock(folder.filePath(name));
    if (lock.TryAcquire() == TInstanceLock::TResult::Acquired)
      lock.Release(); // taken from a dead owner and let go: the file goes with it
  }
  fRecovery = std::move(recovery);
  if (fRecovery->Items.empty()) {
    FinishRecovery();
    return;
  }
  TRecovery *work = fRecovery.get();
  fRecovery->Thread.reset(QThread::create([this, work] {
    work->Read();
    QMetaObject::invokeMethod(this, [this] { FinishRecovery(); }, Qt::QueuedConnection);
  }));
  fRecovery->Thread->setObjectName(QStringLiteral("JournalRecovery"));
  fRecovery->Thread->start();
}

QString TJournalKeeper::PutAside(const QString &aPath, const QString &aWhy) {
  QString error;
  const QString target = PutJournalAside(aPath, &error);
  return target.isEmpty()
             ? QStringLiteral("%1 could not be read (%2), and it could not be put aside: %3.")
                   .arg(Native(aPath), aWhy, error)
             : QStringLiteral("%1 could not be read (%2); it was put aside as %3.")
                   .arg(Native(aPath), aWhy, Native(target));
}

void TJournalKeeper::FinishRecovery() {
  std::unique_ptr<TRecovery> recovery = std::move(fRecovery);
  if (!recovery)
    return;
  if (recovery->Thread)
    recovery->Thread->wait();
  TSumArr recovered;
  QStringList &problems = recovery->Problems;
  QHash<TKey, QList<TRow>> &keys = recovery->Keys;
  const auto dropKeysOf = [&keys](int aFile) {
    for (auto it = keys.begin(); it != keys.end(); ++it)
      it.value().removeIf([aFile](const TRow &aRow) { return aRow.File == aFile; });
    keys.removeIf([](const auto &aEntry) { return aEntry.value().isEmpty(); });
  };
  for (TRecovery::TItem &item : recovery->Items) {
    switch (item.Outcome) {
    case TPendingJournal::TLeftover::Opened:
      break;
    case TPendingJournal::TLeftover::Held:
      continue; // an instance that another host's lock hides
    case TPendingJournal::TLeftover::Unreadable:
      problems.append(PutAside(item.Path, item.Error));
      continue;
    case TPendingJournal::TLeftover::NotAFile:
    case TPendingJournal::TLeftover::Failed:
      problems.append(QStringLiteral("%1 could not be opened (%2); it was left as it is.")
                          .arg(Native(item.Path), item.Error));
      continue;
    }
    auto journal = std::make_unique<TPendingJournal>(item.Path);
    if (item.Records.isEmpty()) {
      journal->CloseAndRemove();
      continue; // the lock file goes with the lock
    }
    // Read whole by the other thread already: only opened here.
    if (fBroken || journal->OpenLeftover(false) != TPendingJournal::TLeftover::Opened ||
        journal->Id() != item.Id) {
      if (!fBroken)
        problems.append(QStringLiteral("%1 could not be opened (%2); it was left as it is.")
                            .arg(Native(item.Path), journal->Error()));
      dropKeysOf(item.File);
      continue;
    }
    recovered += item.Records;
    fFiles[static_cast<std::size_t>(item.File)] = {std::move(item.Lock), std::move(journal)};
  }
  // The larger of the two books takes the other in.
  if (fKeys.size() < keys.size())
    std::swap(fKeys, keys);
  for (auto it = keys.begin(); it != keys.end(); ++it)
    fKeys[it.key()] += it.value();
  if (!problems.isEmpty()) {
    for (const QString &problem : std::as_const(problems))
      std::fprintf(stderr, "pending journal: %s\n", qPrintable(problem));
    fPrompt.MessageBox(fWindow, QStringLiteral("Journal"), problems.join(QStringLiteral("\r\n")),
                       TMsgIcon::Warning, QMessageBox::Ok);
  }
  const int count = static_cast<int>(recovered.size());
  if (count > 0) {
    fSession.SumArrRef().append(recovered);
    std::fprintf(stderr, "unsaved runs recovered: %d\n", count);
    fPrompt.MessageBox(fWindow, QStringLiteral("Recovered"),
                       (count == 1 ? QStringLiteral("1 unsaved run of a session that did not "
                                                    "close was recovered.")
                                   : QStringLiteral("%1 unsaved runs of a session that did not "
                                                    "close were recovered.")
                                         .arg(count)) +
                           QStringLiteral("\r\n\r\nThey are in the Summary now (Options > "
                                          "Summary, Ctrl+D) with the runs of this session: move "
                                          "them to the data base there, or answer Yes to "
                                          "\"Save it to data base?\" when you close the window."),
                       TMsgIcon::Information, QMessageBox::Ok);
  }
  emit Recovered(count);
}

TSumElem TJournalKeeper::CurrentSoFar() const {
  TSumElem record = fSession.SumCurrent();
  record.End_time = fClock.Now();
  record.Duration = WholeSecondsBetween(record.Start_time, record.End_time);
  record.DBId = 0;
  return record;
}

void TJournalKeeper::RunStarted() {
  if (!Ensure())
    return;
  if (!Own()->SetCurrent(CurrentSoFar())) {
    Failed();
    return;
  }
  fRunJournaled = true;
}

void TJournalKeeper::Ticked() {
  if (!fRunJournaled || !fSession.RunActive() || fBroken)
    return;
  if (!Own()->SetCurrent(CurrentSoFar()))
    Failed();
}

void TJournalKeeper::RunStopped() {
  if (fSession.SumArr().isEmpty() || !Ensure())
    return;
  const TSumElem &record = fSession.SumArr().constLast();
  const qint64 key = fRunJournaled ? Own()->CloseCurrent(record) : Own()->Add(record);
  fRunJournaled = false;
  if (key == 0) {
    Failed();
    return;
  }
  fKeys[KeyOf(record)].append({0, key});
}

bool TJournalKeeper::RemoveRows(const QList<TRow> &aRows) {
  QHash<int, QList<qint64>> byFile;
  for (const TRow &row : aRows)
    byFile[row.File].append(row.Key);
  for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
    TPendingJournal *journal = fFiles[static_cast<std::size_t>(it.key())].Journal.get();
    if (!journal || !journal->Remove(it.value())) {
      Failed();
      return false;
    }
  }
  return true;
}

void TJournalKeeper::Follow(const TSumArr &aList, const TSumArr &aExcluded) {
  if (fBroken || (!Own() && fKeys.isEmpty() && aList.isEmpty()))
    return;
  QHash<TKey, qsizetype> wanted;
  wanted.reserve(aList.size());
  for (const TSumElem &record : aList)
    ++wanted[KeyOf(record)];
  for (const TSumElem &record : aExcluded) {
    const auto it = wanted.find(KeyOf(record));
    if (it != wanted.end() && --it.value() <= 0)
      wanted.erase(it);
  }
  if (wanted.isEmpty()) {
    // Everything was stored or dropped (the usual end of a close or a Summary's move):
    // one statement per file rather than one per record.
    if (fKeys.isEmpty())
      return;
    fKeys.clear();
    for (std::size_t i = 0; i < fFiles.size(); ++i) {
      TPendingJournal *journal = fFiles[i].Journal.get();
      // A file taken over may still hold its dead instance's run as running: it goes too.
      if (journal && !(i == 0 ? journal->RemoveClosed() : journal->Clear())) {
        Failed();
        return;
      }
    }
    return;
  }
  QList<TRow> gone;
  for (auto it = fKeys.begin(); it != fKeys.end(); ++it) {
    const qsizetype keep = wanted.value(it.key(), 0);
    while (it.value().size() > keep)
      gone.append(it.value().takeLast());
  }
  TSumArr added;
  for (const TSumElem &record : aList) {
    const TKey key = KeyOf(record);
    const auto want = wanted.find(key);
    if (want == wanted.end())
      continue;
    // Records beyond those already journaled under this key are new.
    if (want.value() > fKeys.value(key).size()) {
      added.append(record);
      fKeys[key].append({0, 0}); // placeholder, filled below
    }
  }
  fKeys.removeIf([](const auto &aEntry) { return aEntry.value().isEmpty(); });
  if (gone.isEmpty() && added.isEmpty())
    return;
  if (!RemoveRows(gone))
    return;
  if (added.isEmpty())
    return;
  if (!Ensure())
    return;
  const QList<qint64> keys = Own()->AddMany(added);
  if (keys.size() != added.size()) {
    Failed();
    return;
  }
  for (qsizetype i = 0; i < added.size(); ++i) {
    QList<TRow> &journaled = fKeys[KeyOf(added[i])];
    for (TRow &row : journaled)
      if (row.File == 0 && row.Key == 0) {
        row.Key = keys[i];
        break;
      }
  }
}

QList<TJournalRef> TJournalKeeper::RefsFor(const TSumArr &aList, const QList<int> &aWhich) const {
  QList<TJournalRef> refs;
  refs.reserve(aWhich.size());
  QHash<TKey, qsizetype> taken; // records of equal content take distinct rows
  for (const int index : aWhich) {
    const TKey key = KeyOf(aList[index]);
    const auto it = fKeys.constFind(key);
    qsizetype &next = taken[key];
    if (fBroken || it == fKeys.cend() || next >= it.value().size()) {
      refs.append(TJournalRef());
      continue;
    }
    const TRow &row = it.value()[next++];
    const TPendingJournal *journal = fFiles[static_cast<std::size_t>(row.File)].Journal.get();
    refs.append(journal && row.Key != 0 ? TJournalRef{journal->Id(), row.Key} : TJournalRef{});
  }
  return refs;
}

void TJournalKeeper::Stored(const QList<TJournalRef> &aRefs, const TSumArr &aRecords) {
  if (fBroken || aRefs.isEmpty() || aRefs.size() != aRecords.size())
    return;
  QHash<QString, int> fileOf;
  for (std::size_t i = 0; i < fFiles.size(); ++i)
    if (fFiles[i].Journal)
      fileOf.insert(fFiles[i].Journal->Id(), static_cast<int>(i));
  QList<TRow> rows;
  rows.reserve(aRefs.size());
  for (qsizetype i = 0; i < aRefs.size(); ++i) {
    const TJournalRef &ref = aRefs[i];
    const auto file = fileOf.constFind(ref.Journal);
    if (ref.Journal.isEmpty() || file == fileOf.cend())
      continue;
    // Found by the record's own key: a store of many records costs what they cost.
    const auto it = fKeys.find(KeyOf(aRecords[i]));
    if (it == fKeys.end())
      continue;
    const qsizetype at = it.value().indexOf(TRow{file.value(), ref.Key});
    if (at < 0)
      continue;
    it.value().remove(at);
    if (it.value().isEmpty())
      fKeys.erase(it);
    rows.append({file.value(), ref.Key});
  }
  if (!rows.isEmpty())
    RemoveRows(rows);
}

void TJournalKeeper::DropAll() {
  fKeys.clear();
  fRunJournaled = false;
  if (fBroken)
    return;
  for (const TFile &file : fFiles)
    if (file.Journal && !file.Journal->Clear()) {
      Failed();
      return;
    }
}
