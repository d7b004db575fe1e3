// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <cstdio>

namespace {

bool ReservedInExec(QChar c) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  return reserved.contains(c);
}

// The escapes of a string value: a backslash doubled, line breaks and tabs as \n \r \t.
QString EscapeStringValue(const QString &aText) {
  QString out;
  out.reserve(aText.size());
  for (QChar c : aText) {
    if (c == QLatin1Char('\\'))
      out += QLatin1String("\\\\");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else if (c == QLatin1Char('\t'))
      out += QLatin1String("\\t");
    else
      out += c;
  }
  return out;
}

// KWin offers its fake-input protocol only to a program whose entry (found by the
// absolute path in Exec) asks for it: the Wayland pointer back end of Plasma needs it.
constexpr char kKWinInterfacesLine[] = "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";

// The key that marks an entry as written by this program.
constexpr char kActionsCategoryKey[] = "X-FenwoPaint-ActionsCategory";

} // namespace

std::optional<QString> DesktopExecArgument(const QString &aArg) {
  bool quote = aArg.isEmpty();
  for (QChar c : aArg) {
    if (c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
      return std::nullopt;
    if (ReservedInExec(c))
      quote = true;
  }
  QString arg;
  if (quote) {
    arg += QLatin1Char('"');
    for (QChar c : aArg) {
      if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
          c == QLatin1Char('\\'))
        arg += QLatin1Char('\\');
      arg += c;
    }
    arg += QLatin1Char('"');
  } else {
    arg = aArg;
  }
  arg.replace(QLatin1String("%"), QLatin1String("%%"));
  return EscapeStringValue(arg);
}

bool BusServiceInstalled() {
  const QString name = QStringLiteral("dbus-1/services/%1.service").arg(QLatin1String(kApplicationId));
  return !QStandardPaths::locate(QStandardPaths::GenericDataLocation, name).isEmpty();
}

std::optional<QString> LauncherEntryText(const QString &aExecutable,
                                         const QList<QSize> &aMonitors) {
  const std::optional<QString> exec = DesktopExecArgument(aExecutable);
  if (!exec)
    return std::nullopt;

  QStringList actionIds;
  QString actions;
  // The run's commands, as in the installed entry.
  const struct {
    const char *Id;
    const char *Name;
    const char *Switch;
  } commands[] = {{"start", "Start a Run", "--start"},
                  {"stop", "Stop the Run", "--stop"},
                  {"toggle", "Start or Stop a Run", "--toggle"},
                  {"summary", "Summary", "--summary"},
                  {"statistics", "Statistics", "--statistics"}};
  for (const auto &command : commands) {
    actionIds << QLatin1String(command.Id);
    actions += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3 %4\n")
                   .arg(QLatin1String(command.Id), QLatin1String(command.Name), *exec,
                        QLatin1String(command.Switch));
  }
  for (int i = 0; i < aMonitors.size(); ++i) {
    const QString id = QStringLiteral("Monitor%1").arg(i, 2, 10, QLatin1Char('0'));
    actionIds << id;
    actions += QStringLiteral("\n[Desktop Action %1]\n").arg(id);
    actions += QStringLiteral("Name=Monitor %1 (%2x%3)\n")
                   .arg(i + 1)
                   .arg(aMonitors[i].width())
                   .arg(aMonitors[i].height());
    actions += QStringLiteral("Exec=%1 /MonitorNum=%2\n")
                   .arg(*exec)
                   .arg(i, 2, 10, QLatin1Char('0'));
  }

  QString text;
  text += QLatin1String("[Desktop Entry]\n");
  text += QLatin1String("Type=Application\n");
  text += QLatin1String("Version=1.4\n");
  text += QLatin1String("Name=Fenwo Paint\n");
  text += QLatin1String("GenericName=PC activity simulator\n");
  text += QLatin1String("Comment=Application for mouse moving and random painting.\n");
  text += QStringLiteral("Exec=%1\n").arg(*exec);
  text += QLatin1String("Terminal=false\n");
  text += QStringLiteral("Icon=%1\n").arg(QLatin1String(kApplicationId));
  text += QLatin1String("Categories=Utility;\n");
  text += QLatin1String("Keywords=mouse;pointer;mover;jiggler;activity;idle;awake;paint;\n");
  text += QLatin1String("StartupWMClass=fenwopaint\n");
  text += QLatin1String(kKWinInterfacesLine);
  // Launchers then start it over the session bus, which needs the bus's service file.
  if (BusServiceInstalled())
    text += QLatin1String("DBusActivatable=true\n");
  text += QStringLiteral("%1=%2\n")
              .arg(QLatin1String(kActionsCategoryKey), QLatin1String(kLauncherActionsCategory));
  if (!actionIds.isEmpty())
    text += QStringLiteral("Actions=%1;\n").arg(actionIds.join(QLatin1Char(';')));
  text += actions;
  return text;
}

QString LauncherEntryPath(const QString &aDesktopFileName) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QLatin1String("/applications/") + aDesktopFileName + QLatin1String(".desktop");
}

bool WriteLauncherEntry(const QString &aPath, const QString &aExecutable,
                        const QList<QSize> &aMonitors, QString *aError) {
  const std::optional<QString> text = LauncherEntryText(aExecutable, aMonitors);
  if (!text) {
    if (aError)
      *aError = QStringLiteral("the program's path cannot be written into a desktop entry");
    return false;
  }
  if (!QDir().mkpath(QFileInfo(aPath).absolutePath())) {
    if (aError)
      *aError = QStringLiteral("cannot create the folder of %1").arg(aPath);
    return false;
  }
  QSaveFile file(aPath);
  if (!file.open(QIODevice::WriteOnly) || file.write(text->toUtf8()) < 0 || !file.commit()) {
    if (aError)
      *aError = file.errorString();
    return false;
  }
  return true;
}

bool PublishLauncherEntry(QString *aPath, QString *aError) {
  QList<QSize> monitors;
  for (QScreen *screen : QGuiApplication::screens())
    monitors << screen->geometry().size() * screen->devicePixelRatio();
  const QString name = QGuiApplication::desktopFileName();
  *aPath = LauncherEntryPath(name.isEmpty() ? QString::fromLatin1(kDesktopFileName) : name);
  return WriteLauncherEntry(*aPath, QCoreApplication::applicationFilePath(), monitors, aError);
}

QString FormerLauncherEntryPath() {
  return LauncherEntryPath(QString::fromLatin1(kFormerDesktopFileName));
}

bool RemoveFormerLauncherEntry(QString *aError) {
  QFile former(FormerLauncherEntryPath());
  if (!former.exists())
    return true;
  if (!former.open(QIODevice::ReadOnly)) {
    if (aError)
      *aError = former.errorString();
    return false;
  }
  const bool ours = former.readAll().contains('\n' + QByteArray(kActionsCategoryKey) + '=');
  former.close();
  if (!ours)
    return true;
  if (!former.remove()) {
    if (aError)
      *aError = former.errorString();
    return false;
  }
  return true;
}

bool PublishLauncherEntryBeforeDisplay(QString *aPath, QString *aError) {
  QString formerError;
  if (!RemoveFormerLauncherEntry(&formerError))
    std::fprintf(stderr, "former launcher entry not removed: %s %s\n",
                 qPrintable(FormerLauncherEntryPath()), qPrintable(formerError));
  *aPath = LauncherEntryPath(QString::fromLatin1(kDesktopFileName));
  // What QCoreApplication::applicationFilePath() reads, and the path KWin matches Exec with.
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (executable.isEmpty()) {
    if (aError)
      *aError = QStringLiteral("the program's own path cannot be read");
    return false;
  }
  const std::optional<QString> exec = DesktopExecArgument(executable);
  QFile current(*aPath);
  if (exec && current.open(QIODevice::ReadOnly)) {
    const QString text = QString::fromUtf8(current.readAll());
    if (text.contains(QStringLiteral("\nExec=%1\n").arg(*exec)) &&
        text.contains(QLatin1Char('\n') + QLatin1String(kKWinInterfacesLine)))
      return true;
  }
  return WriteLauncherEntry(*aPath, executable, {}, aError);
}
