// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstanceLock.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace {

const QString kLocalPrefix = QStringLiteral("Local\\");

// The mutex's name as the system takes it. "Local\" is the session's own namespace, where
// a bare name goes too: the two are one object, so the bare name is used.
std::wstring MutexName(const QString &aPath) {
  return (aPath.startsWith(kLocalPrefix) ? aPath.mid(kLocalPrefix.size()) : aPath).toStdWString();
}

} // namespace

bool TInstanceLock::NamesMutex(const QString &aPath) {
  return aPath.startsWith(kLocalPrefix) || aPath.startsWith(QLatin1String("Global\\"));
}

TInstanceLock::TInstanceLock(const QString &aPath) : fPath(aPath) {
  if (!NamesMutex(aPath)) {
    fLock = std::make_unique<QLockFile>(aPath);
    // Held for the owner's whole life, so age says nothing: only a dead owner makes the
    // lock stale.
    fLock->setStaleLockTime(0);
  }
}

TInstanceLock::~TInstanceLock() { Release(); }

TInstanceLock::TResult TInstanceLock::TryAcquire() {
  if (fLock) {
    if (fLock->isLocked())
      return TResult::Acquired;
    if (!QDir().mkpath(QFileInfo(fPath).absolutePath()))
      return TResult::Failed;
    if (fLock->tryLock(0))
      return TResult::Acquired;
    return fLock->error() == QLockFile::LockFailedError ? TResult::HeldElsewhere
                                                        : TResult::Failed;
  }
  if (fMutex)
    return TResult::Acquired;
  HANDLE mutex = CreateMutexW(nullptr, TRUE, MutexName(fPath).c_str());
  if (!mutex)
    return TResult::Failed;
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    fMutex = mutex;
    return TResult::Acquired;
  }
  // It existed: ours only when nobody owns it now, or its owner ended without letting go.
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    fMutex = mutex;
    return TResult::Acquired;
  }
  CloseHandle(mutex);
  return waited == WAIT_TIMEOUT ? TResult::HeldElsewhere : TResult::Failed;
}

bool TInstanceLock::IsHeld() const { return fLock ? fLock->isLocked() : fMutex != nullptr; }

void TInstanceLock::Release() {
  if (fLock) {
    if (fLock->isLocked())
      fLock->unlock();
    return;
  }
  if (!fMutex)
    return;
  ReleaseMutex(fMutex);
  CloseHandle(fMutex);
  fMutex = nullptr;
}
