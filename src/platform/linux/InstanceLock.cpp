// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstanceLock.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

TInstanceLock::TInstanceLock(const QString &aPath) : fPath(aPath), fLock(aPath) {
  // Held for the instance's whole life, so age says nothing: only a dead owner makes the
  // lock stale.
  fLock.setStaleLockTime(0);
}

TInstanceLock::~TInstanceLock() { Release(); }

TInstanceLock::TResult TInstanceLock::TryAcquire() {
  if (fLock.isLocked())
    return TResult::Acquired;
  const QString folder = QFileInfo(fPath).absolutePath();
  if (!QDir().mkpath(folder))
    return TResult::Failed;
  if (fLock.tryLock(0)) {
    RestrictToOwner(fPath); // made with the usual mode; nobody else needs to read it
    return TResult::Acquired;
  }
  return fLock.error() == QLockFile::LockFailedError ? TResult::HeldElsewhere : TResult::Failed;
}

bool TInstanceLock::IsHeld() const { return fLock.isLocked(); }

void TInstanceLock::Release() {
  if (fLock.isLocked())
    fLock.unlock();
}
