// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running instance's side of the instance lock and the hand-off socket. Only the
// holder of the lock listens. An instance that started while another held the lock looks
// again about once a second, and whenever the lock file changes; when the holder has gone
// it takes the lock and listens in its place. Since the lock admits one holder, two
// instances never listen at once.

#include "HandOffServer.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class TInstanceLock;

class TInstanceKeeper : public QObject {
  Q_OBJECT

public:
  static constexpr int kDefaultCheckIntervalMs = 1000;

  // Takes the lock now if it is free (or already ours) and listens; otherwise starts
  // waiting for it. The lock must outlive the keeper: its owner releases it after the
  // keeper has stopped listening.
  TInstanceKeeper(TInstanceLock &aLock, QString aSocketPath, QObject *aParent = nullptr);
  ~TInstanceKeeper() override;

  // Records that arrive before a handler is set wait in the queue.
  void SetHandler(THandOffServer::THandler aHandler);
  void SetReplyHandler(THandOffServer::TReplyHandler aHandler);
  bool IsListening() const;
  // Stops listening (and waiting for the lock) for good, as the destructor does.
  void Stop();

signals:
  void ListeningStarted();

private:
  void Check();

  TInstanceLock &fLock;
  QString fSocketPath;
  THandOffServer fServer;
  QTimer fTimer;
  QFileSystemWatcher fWatcher;
};
