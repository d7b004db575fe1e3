// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks that an instance of the program runs: a lock file in the per-user runtime folder,
// held by the first instance for its whole life. The lock of a process that died without
// releasing it is recognised by its process id and taken over.

#include <QLockFile>
#include <QString>

class TInstanceLock {
public:
  enum class TResult {
    Acquired,      // this process is the first instance
    HeldElsewhere, // another live process holds it
    Failed         // the lock could not be made (no runtime folder, no permission...)
  };

  explicit TInstanceLock(const QString &aPath);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock &) = delete;
  TInstanceLock &operator=(const TInstanceLock &) = delete;

  TResult TryAcquire();
  bool IsHeld() const;
  void Release();
  QString Path() const { return fPath; }

private:
  QString fPath;
  QLockFile fLock;
};
