// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks that something is held by a live process. A name in the kernel's object
// namespace ("Local\..." or "Global\...") is a named mutex, as the instance mutex is:
// taken with initial ownership, and taken over when its owner ended without releasing it
// (the system then hands it on as abandoned). Any other name is a lock file (the pending
// journals' locks), recognised as stale by its owner's process id.

#include <QLockFile>
#include <QString>
#include <memory>

class TInstanceLock {
public:
  enum class TResult {
    Acquired,      // this process holds it
    HeldElsewhere, // another live process holds it
    Failed         // it could not be made (no folder, no permission, a name refused)
  };

  explicit TInstanceLock(const QString &aPath);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock &) = delete;
  TInstanceLock &operator=(const TInstanceLock &) = delete;

  TResult TryAcquire();
  bool IsHeld() const;
  void Release();
  QString Path() const { return fPath; }

  // Whether aPath names a mutex rather than a file.
  static bool NamesMutex(const QString &aPath);

private:
  QString fPath;
  std::unique_ptr<QLockFile> fLock; // a lock file
  void *fMutex = nullptr;           // a mutex: its handle, while held
};
