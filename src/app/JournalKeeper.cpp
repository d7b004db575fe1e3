// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalKeeper.h"

#include "Clock.h"
#include "InstanceLock.h"
#include "Journal.h"
#include "Prompt.h"
#include "RunSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

namespace {

TJournalKeeper::TKey KeyOf(const TSumElem &aRecord) {
  return {aRecord.Start_time.isValid() ? aRecord.Start_time.toMSecsSinceEpoch() : 0,
          aRecord.End_time.isValid() ? aRecord.End_time.toMSecsSinceEpoch() : 0,
          aRecord.MoveCount, aRecord.Duration, aRecord.DBId};
}

QString LockPathOf(const QString &aJournal) { return aJournal + QStringLiteral(".lock"); }

} // namespace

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
  connect(&fSession, &TRunSession::RunStarted, this, &TJournalKeeper::RunStarted);
  connect(&fSession, &TRunSession::RunStopped, this, &TJournalKeeper::RunStopped);
  // Heard after the session's own handling of the tick.
  if (auto *timer = fSession.findChild<QTimer *>(QStringLiteral("tmrSetPos")))
    connect(timer, &QTimer::timeout, this, &TJournalKeeper::Ticked);
}

TJournalKeeper::~TJournalKeeper() {
  if (fJournal) {
    if (!fBroken && fKeys.isEmpty() && !fRunJournaled)
      fJournal->CloseAndRemove();
    fJournal.reset(); // closed; what it holds waits for the next start
  }
  fLock.reset(); // the lock goes last: the journal is free to be taken from here on
}

bool TJournalKeeper::Ensure() {
  if (fBroken)
    return false;
  if (fJournal)
    return true;
  fLock = std::make_unique<TInstanceLock>(LockPathOf(fOwnPath));
  if (!QDir().mkpath(fFolder)) {
    Failed(QStringLiteral("the folder cannot be made"));
    return false;
  }
  if (fLock->TryAcquire() != TInstanceLock::TResult::Acquired) {
    Failed(QStringLiteral("its lock file cannot be made"));
    return false;
  }
  fJournal = std::make_unique<TPendingJournal>(fOwnPath);
  if (!fJournal->Open()) {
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
  if (reason.isEmpty())
    reason = fJournal && !fJournal->Error().isEmpty() ? fJournal->Error()
                                                      : QStringLiteral("it cannot be written");
  // What it holds may no longer match the list: it must not come back at the next start.
  if (fJournal)
    fJournal->CloseAndRemove();
  if (fLock)
    fLock->Release();
  std::fprintf(stderr, "pending journal not written: %s (%s)\n", qPrintable(fOwnPath),
               qPrintable(reason));
  fPrompt.MessageBox(fWindow, QStringLiteral("Journal"),
                     QStringLiteral("Unsaved runs cannot be kept on disk in case the program "
                                    "is stopped:\r\n") +
                         QDir::toNativeSeparators(fOwnPath) + QStringLiteral("\r\n") + reason +
                         QStringLiteral("\r\nThey stay in memory until saved to data base."),
                     TMsgIcon::Warning, QMessageBox::Ok);
}

int TJournalKeeper::RecoverLeftovers() {
  const QDir folder(fFolder);
  if (!folder.exists())
    return 0;
  const QStringList names =
      folder.entryList({QStringLiteral("pending-*.db")}, QDir::Files, QDir::Name);
  TSumArr recovered;
  for (const QString &name : names) {
    const QString path = folder.filePath(name);
    if (path == fOwnPath)
      continue;
    TInstanceLock lock(LockPathOf(path));
    if (lock.TryAcquire() != TInstanceLock::TResult::Acquired)
      continue; // its instance still runs
    TSumArr records;
    {
      TPendingJournal leftover(path);
      // Held after all (an instance that another host's lock hides), or not a journal:
      // left as it is.
      if (!leftover.Open() || !leftover.ReadAll(records))
        continue;
      if (!records.isEmpty()) {
        if (!Ensure())
          return 0; // left for a start that can keep them safe
        const QList<qint64> keys = fJournal->AddMany(records);
        if (keys.size() != records.size()) {
          Failed();
          return 0;
        }
        for (qsizetype i = 0; i < records.size(); ++i)
          fKeys[KeyOf(records[i])].append(keys[i]);
        recovered += records;
      }
      leftover.CloseAndRemove();
    }
  }
  // Locks of instances that died before their journal was made.
  for (const QString &name :
       folder.entryList({QStringLiteral("pending-*.db.lock")}, QDir::Files | QDir::Hidden)) {
    const QString journal = folder.filePath(name.chopped(5));
    if (journal == fOwnPath || QFileInfo::exists(journal))
      continue;
    TInstanceLock lock(folder.filePath(name));
    if (lock.TryAcquire() == TInstanceLock::TResult::Acquired)
      lock.Release(); // taken from a dead owner and let go: the file goes with it
  }
  if (recovered.isEmpty())
    return 0;
  fSession.SumArrRef().append(recovered);
  const int count = static_cast<int>(recovered.size());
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
  return count;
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
  if (!fJournal->SetCurrent(CurrentSoFar())) {
    Failed();
    return;
  }
  fRunJournaled = true;
}

void TJournalKeeper::Ticked() {
  if (!fRunJournaled || !fSession.RunActive() || fBroken)
    return;
  if (!fJournal->SetCurrent(CurrentSoFar()))
    Failed();
}

void TJournalKeeper::RunStopped() {
  if (fSession.SumArr().isEmpty() || !Ensure())
    return;
  const TSumElem &record = fSession.SumArr().constLast();
  const qint64 key = fRunJournaled ? fJournal->CloseCurrent(record) : fJournal->Add(record);
  fRunJournaled = false;
  if (key == 0) {
    Failed();
    return;
  }
  fKeys[KeyOf(record)].append(key);
}

void TJournalKeeper::Follow(const TSumArr &aList, const TSumArr &aExcluded) {
  if (fBroken || (!fJournal && aList.isEmpty()))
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
    // one statement rather than one per record.
    if (fKeys.isEmpty())
      return;
    fKeys.clear();
    if (Ensure() && !fJournal->RemoveClosed())
      Failed();
    return;
  }
  QList<qint64> gone;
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
      fKeys[key].append(0); // placeholder, filled below
    }
  }
  if (gone.isEmpty() && added.isEmpty())
    return;
  if (!Ensure())
    return;
  if (!fJournal->Remove(gone)) {
    Failed();
    return;
  }
  const QList<qint64> keys = fJournal->AddMany(added);
  if (keys.size() != added.size()) {
    Failed();
    return;
  }
  for (qsizetype i = 0; i < added.size(); ++i) {
    QList<qint64> &journaled = fKeys[KeyOf(added[i])];
    journaled[journaled.indexOf(0)] = keys[i];
  }
  fKeys.removeIf([](const auto &aEntry) { return aEntry.value().isEmpty(); });
}

void TJournalKeeper::DropAll() {
  fKeys.clear();
  fRunJournaled = false;
  if (fJournal && !fBroken && !fJournal->Clear())
    Failed();
}
