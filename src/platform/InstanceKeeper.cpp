// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstanceKeeper.h"

#include "InstanceLock.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcInstanceKeeper, "fenwo.handoff.instance", QtInfoMsg)

TInstanceKeeper::TInstanceKeeper(TInstanceLock &aLock, QString aSocketPath, QObject *aParent)
    : QObject(aParent), fLock(aLock), fSocketPath(std::move(aSocketPath)) {
  fTimer.setInterval(kDefaultCheckIntervalMs);
  fTimer.setTimerType(Qt::VeryCoarseTimer);
  connect(&fTimer, &QTimer::timeout, this, &TInstanceKeeper::Check);
  connect(&fWatcher, &QFileSystemWatcher::fileChanged, this, &TInstanceKeeper::Check);
  // ListeningStarted emitted during this call reaches nobody, since no one can have connected yet;
  // the creator has to ask IsListening().
  Check();
}

TInstanceKeeper::~TInstanceKeeper() { Stop(); }

void TInstanceKeeper::Stop() {
  fTimer.stop();
  fServer.Close();
}

void TInstanceKeeper::SetHandler(THandOffServer::THandler aHandler) {
  fServer.SetHandler(std::move(aHandler));
}

void TInstanceKeeper::SetReplyHandler(THandOffServer::TReplyHandler aHandler) {
  fServer.SetReplyHandler(std::move(aHandler));
}

bool TInstanceKeeper::IsListening() const { return fServer.IsListening(); }

void TInstanceKeeper::Check() {
  // The timer and the file watch both lead here, so a late signal after listening has begun
  // changes nothing.
  if (fServer.IsListening())
    return;
  // The lock has to come before the socket: Listen removes a socket file that is in use, which
  // only the lock's holder may do.
  if (fLock.TryAcquire() != TInstanceLock::TResult::Acquired) {
    // The watch goes with the file when its holder removes it; watch the next one.
    if (!fWatcher.files().contains(fLock.Path()) && QFileInfo::exists(fLock.Path()))
      fWatcher.addPath(fLock.Path());
    // An active timer is left running, so frequent file changes cannot keep postponing the
    // periodic check.
    if (!fTimer.isActive())
      fTimer.start();
    return;
  }
  fTimer.stop();
  // removePaths warns when given an empty list, hence the test.
  if (!fWatcher.files().isEmpty())
    fWatcher.removePaths(fWatcher.files());
  QString error;
  if (!fServer.Listen(fSocketPath, &error)) {
    qCWarning(lcInstanceKeeper) << "monitor hand-off unavailable:" << error;
    return;
  }
  qCDebug(lcInstanceKeeper) << "instance lock held; listening for hand-offs";
  emit ListeningStarted();
}
