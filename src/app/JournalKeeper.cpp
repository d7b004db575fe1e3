// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalKeeper.h"

#include "Clock.h"
#include "JournalKeeperParts.h"
#include "PrivateFiles.h"
#include "Prompt.h"
#include "RunSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

using namespace journalkeeper;

size_t qHash(const TJournalKeeper::TKey &aKey, size_t aSeed) noexcept {
  return qHashMulti(aSeed, aKey.Start, aKey.End, aKey.Moves, aKey.Duration, aKey.DBId);
}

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
