// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace {

// Returns the folder with forward slashes, as Qt expects, or an empty string when Windows does not
// supply it.
QString KnownFolder(const KNOWNFOLDERID &aId) {
  PWSTR path = nullptr;
  QString folder;
  if (SUCCEEDED(SHGetKnownFolderPath(aId, KF_FLAG_DEFAULT, nullptr, &path)) && path)
    folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
  // The call's buffer has to be freed even when it failed; a null pointer is accepted, and the
  // text has already been copied.
  CoTaskMemFree(path);
  return folder;
}

} // namespace

QString UserDataFolder() {
  // Tests ask for a folder of their own, as QStandardPaths' test mode gives one.
  if (QStandardPaths::isTestModeEnabled())
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return KnownFolder(FOLDERID_RoamingAppData);
}

QString UserStateFolder() {
  // Test mode is looked at first here too, so tests do not touch the user's real folder.
  if (QStandardPaths::isTestModeEnabled())
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return KnownFolder(FOLDERID_LocalAppData);
}
