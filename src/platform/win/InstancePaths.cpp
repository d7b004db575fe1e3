// SPDX-License-Identifier: GPL-3.0-or-later
// The names the instance mutex and the run-command pipe go by on Windows.
#include "HandOffRecord.h"
#include "UserIdentity.h"

#include <QStandardPaths>

QString InstanceRuntimeFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString DefaultInstanceLockPath() {
  // The session's own namespace: the bare name that other starts ask for.
  return QStringLiteral("Local\\") + QLatin1String(kInstanceName);
}

QString DefaultHandOffSocketPath() {
  // Pipe names are machine-wide: the user and the session make the name this user's in
  // this session; the pipe's access list lets no other user open it.
  return QStringLiteral("\\\\.\\pipe\\") + QLatin1String(kInstanceName) + QLatin1Char('-') +
         CurrentUserSid() + QLatin1Char('-') + QString::number(CurrentSessionId());
}

// A mutex and a pipe have no file a link could take.
QStringList InstancePathNotes() { return {}; }
