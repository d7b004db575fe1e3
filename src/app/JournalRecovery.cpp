// SPDX-License-Identifier: GPL-3.0-or-later
// Journals left behind by instances that ended without storing their runs: claimed and
// read at start, on a thread of their own, and taken into this instance's records.
#include "JournalKeeperParts.h"

#include "DBMod.h"
#include "PrivateFiles.h"
#include "Prompt.h"
#include "RunSession.h"

#include <QFileInfo>

#include <cstdio>

using namespace journalkeeper;

// On the reading thread, with connections of its own.
void TJournalKeeper::TRecovery::Read() {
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
