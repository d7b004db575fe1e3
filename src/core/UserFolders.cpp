// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserFolders.h"

#include <QDir>
#include <QStandardPaths>

QString UserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString UserStateFolder() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  // Relative paths are to be ignored, as the XDG base directory rules say.
  if (!base.isEmpty() && !QDir::isRelativePath(base))
    return base;
  const QString home = QDir::homePath();
  if (home.isEmpty())
    return QString();
  return home + QStringLiteral("/.local/state");
}
