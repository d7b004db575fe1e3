// SPDX-License-Identifier: GPL-3.0-or-later
// The instance lock between real processes: held by one, refused to the other, taken
// over once its holder has died.
#include "InstanceKeeper.h"
#include "InstanceLock.h"
#include "TestEnv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that takes the lock and then waits to be killed. Answers its pid once
// the child has reported the result of its attempt (true: it holds the lock).
pid_t StartHolder(const QString &aPath, bool &aHolds) {
  int fds[2];
  if (::pipe(fds) != 0)
    return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    auto *lock = new TInstanceLock(aPath); // never freed: the process is killed holding it
    const char held = lock->TryAcquire() == TInstanceLock::TResult::Acquired ? 'y' : 'n';
    (void)!::write(fds[1], &held, 1);
    for (;;)
      ::pause();
  }
  ::close(fds[1]);
  char held = 'n';
  aHolds = ::read(fds[0], &held, 1) == 1 && held == 'y';
  ::close(fds[0]);
  return pid;
}

void Kill(pid_t aPid) {
  ::kill(aPid, SIGKILL);
  int status = 0;
  ::waitpid(aPid, &status, 0);
}

} // namespace

class TestInstanceLock : public QObject {
  Q_OBJECT

private slots:
  void heldByAnotherProcessThenStale() {
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    bool childHolds = false;
    const pid_t holder = StartHolder(path, childHolds);
    QVERIFY(holder > 0);
    QVERIFY(childHolds);

    TInstanceLock mine(path);
    QCOMPARE(mine.TryAcquire(), TInstanceLock::TResult::HeldElsewhere);
    QVERIFY(!mine.IsHeld());

    // The holder dies without releasing: its lock file stays behind.
    Kill(holder);
    QVERIFY(QFile::exists(path));
    QCOMPARE(mine.TryAcquire(), TInstanceLock::TResult::Acquired);
    QVERIFY(mine.IsHeld());

    // Now we hold it, a new process is refused.
    bool secondHolds = true;
    const pid_t second = StartHolder(path, secondHolds);
    QVERIFY(second > 0);
    QVERIFY(!secondHolds);
    Kill(second);
  }

  void releaseLetsTheNextOneIn() {
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    TInstanceLock first(path);
    QCOMPARE(first.TryAcquire(), TInstanceLock::TResult::Acquired);
    {
      TInstanceLock second(path);
      QCOMPARE(second.TryAcquire(), TInstanceLock::TResult::HeldElsewhere);
    }
    first.Release();
    QVERIFY(!QFile::exists(path));
    TInstanceLock third(path);
    QCOMPARE(third.TryAcquire(), TInstanceLock::TResult::Acquired);
  }

  // Two instances wait while a third process holds the lock; when it dies, exactly one of
  // them takes the lock and listens, and the other goes on waiting.
  void waitingInstanceTakesOverAndListens() {
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    bool childHolds = false;
    const pid_t holder = StartHolder(path, childHolds);
    QVERIFY(holder > 0);
    QVERIFY(childHolds);

    TInstanceLock lockA(path), lockB(path);
    TInstanceKeeper keeperA(lockA, dir.filePath("a.sock"));
    TInstanceKeeper keeperB(lockB, dir.filePath("b.sock"));
    QSignalSpy startedA(&keeperA, &TInstanceKeeper::ListeningStarted);
    QSignalSpy startedB(&keeperB, &TInstanceKeeper::ListeningStarted);
    QTest::qWait(1500); // a check or more while the holder lives
    QVERIFY(!keeperA.IsListening());
    QVERIFY(!keeperB.IsListening());

    Kill(holder);
    QTRY_VERIFY_WITH_TIMEOUT(keeperA.IsListening() || keeperB.IsListening(), 10000);
    QTest::qWait(2500); // the other one looks again meanwhile
    QCOMPARE(startedA.size() + startedB.size(), 1);
    QVERIFY(keeperA.IsListening() != keeperB.IsListening());
    QVERIFY(lockA.IsHeld() != lockB.IsHeld());
    QCOMPARE(keeperA.IsListening(), lockA.IsHeld());
  }

  void lockIsLeftOnDestruction() {
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    {
      TInstanceLock lock(path);
      QCOMPARE(lock.TryAcquire(), TInstanceLock::TResult::Acquired);
      QVERIFY(QFile::exists(path));
    }
    QVERIFY(!QFile::exists(path));
  }

  void missingFolderIsMade() {
    QTemporaryDir dir;
    TInstanceLock lock(dir.filePath("a/b/instance.lock"));
    QCOMPARE(lock.TryAcquire(), TInstanceLock::TResult::Acquired);
  }

  void impossiblePathFails() {
    QTemporaryDir dir;
    QFile file(dir.filePath("plain-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TInstanceLock lock(dir.filePath("plain-file/instance.lock"));
    QCOMPARE(lock.TryAcquire(), TInstanceLock::TResult::Failed);
    QVERIFY(!lock.IsHeld());
  }
};

FENWO_TEST_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
