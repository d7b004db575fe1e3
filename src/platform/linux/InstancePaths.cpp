// SPDX-License-Identifier: GPL-3.0-or-later
// Where the instance lock and the hand-off socket live: the per-user runtime folder.
#include "HandOffRecord.h"

#include <QStandardPaths>

QString InstanceRuntimeFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString DefaultInstanceLockPath() {
  return InstanceRuntimeFolder() + QLatin1Char('/') + QLatin1String(kInstanceName) +
         QLatin1String(".lock");
}

QString DefaultHandOffSocketPath() {
  return InstanceRuntimeFolder() + QLatin1Char('/') + QLatin1String(kInstanceName) +
         QLatin1String(".sock");
}
