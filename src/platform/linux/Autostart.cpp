// SPDX-License-Identifier: GPL-3.0-or-later
#include "Autostart.h"

#include "LauncherActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// Manages the desktop entry that starts the program at login, in the autostart folder under the
// user's configuration directory. Writing, removing and the existence test all take the path from
// here, so they agree on one file. WriteAutostartEntry() gets its content from
// AutostartEntryText().
QString AutostartEntryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1String("/autostart/") + QLatin1String(kDesktopFileName) +
         QLatin1String(".desktop");
}

// Gives nullopt when DesktopExecArgument() cannot express the path; no partial entry is returned.
std::optional<QString> AutostartEntryText(const QString &aExecutable) {
  const std::optional<QString> exec = DesktopExecArgument(aExecutable);
  if (!exec)
    return std::nullopt;
  QString text;
  text += QLatin1String("[Desktop Entry]\n");
  text += QLatin1String("Type=Application\n");
  text += QLatin1String("Version=1.4\n");
  text += QLatin1String("Name=Fenwo Paint\n");
  text += QLatin1String("Comment=Application for mouse moving and random painting.\n");
  // Both values are filled in by one arg() call, so a "%2" inside the path is not mistaken for the
  // second placeholder.
  text += QStringLiteral("Exec=%1 %2\n").arg(*exec, QLatin1String(kMinimizedSwitch));
  text += QLatin1String("Terminal=false\n");
  text += QLatin1String("X-GNOME-Autostart-enabled=true\n");
  // Started with --minimized, the window waits in the tray: the desktops that know these
  // keys start the program after their panel (and its tray) is up.
  text += QLatin1String("X-GNOME-Autostart-Delay=5\n");
  text += QLatin1String("X-KDE-autostart-after=panel\n");
  text += QLatin1String("X-LXQt-Need-Tray=true\n");
  return text;
}

bool WriteAutostartEntry(const QString &aExecutable, QString *aError) {
  const std::optional<QString> text = AutostartEntryText(aExecutable);
  if (!text) {
    if (aError)
      *aError = QStringLiteral("the program's path cannot be written into a desktop entry");
    return false;
  }
  const QString path = AutostartEntryPath();
  QFile current(path);
  // An entry that already has the same bytes is left untouched; a missing one fails to open and is
  // written below.
  if (current.open(QIODevice::ReadOnly) && current.readAll() == text->toUtf8())
    return true;
  current.close();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    if (aError)
      *aError = QStringLiteral("cannot create the folder of %1").arg(path);
    return false;
  }
  QSaveFile file(path);
  // The steps run in order and stop at the first failure. The file is replaced only by commit(),
  // so a failed write keeps the earlier entry.
  if (!file.open(QIODevice::WriteOnly) || file.write(text->toUtf8()) < 0 || !file.commit()) {
    if (aError)
      *aError = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

bool RemoveAutostartEntry(QString *aError) {
  QFile file(AutostartEntryPath());
  // An entry that does not exist counts as removed, so calling this twice succeeds.
  if (!file.exists() || file.remove())
    return true;
  if (aError)
    *aError = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
  return false;
}

bool AutostartEntryExists() { return QFileInfo::exists(AutostartEntryPath()); }
