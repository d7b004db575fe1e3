// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Autostart.h"
#include "DBMod.h"
#include "HandOffRecord.h"
#include "Journal.h"
#include "LauncherActions.h"
#include "SettingsStore.h"
#include "StructUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstring>

namespace {

enum class TInfoSwitch { None, Help, Version };

// The scan skips the program name and the first match wins, so "--version --help" gives Version.
// The comparison is exact: "--Help" gives None.
TInfoSwitch FindInfoSwitch(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0)
      return TInfoSwitch::Help;
    if (std::strcmp(argv[i], "--version") == 0)
      return TInfoSwitch::Version;
  }
  return TInfoSwitch::None;
}

// An empty path counts as a failed look-up and gets a placeholder, so its line in the help is
// never blank.
QString Native(const QString &aPath) {
  return aPath.isEmpty() ? QStringLiteral("(no folder available)") : QDir::toNativeSeparators(aPath);
}

QString HelpText() {
  QString text = QStringLiteral(
      "Usage: fenwopaint [/MonitorNum=NN] [/DEFAULT] [/DIAG] [--minimized]\n"
      "       fenwopaint --start [--for hh:mm] | --stop | --toggle | --status\n"
      "       fenwopaint --summary | --statistics\n"
      "       fenwopaint --help | --version\n"
      "\n"
      "Fenwo Paint keeps the computer active: while a run is on, it moves the mouse\n"
      "pointer to random points of its window, can click after each move and paint\n"
      "along the path, and logs each run.\n"
      "\n"
      "  /MonitorNum=NN  when an instance is already running: move its window to\n"
      "                  monitor NN (0-based, two digits, /MonitorNum=01 is the\n"
      "                  second monitor), maximise it there, and end; without a\n"
      "                  running instance the switch is ignored\n"
      "  /DEFAULT        start with the built-in settings; stored ones are not read\n"
      "  /DIAG           show the screen density in the About box\n"
      "  --minimized     start with the window in the tray (shown when there is no tray)\n"
      "  --start         start a run in the running instance, without questions; with\n"
      "                  none running, start the program with a run\n"
      "  --for hh:mm     with --start: stop the run hh:mm from now (sets and checks\n"
      "                  \"Stop Time:\"); without it, a stop time that has passed\n"
      "                  means a run without a limit\n"
      "  --stop          stop the run of the running instance\n"
      "  --toggle        start or stop it\n"
      "  --status        print running or stopped, the run's duration (hh:mm:ss) and\n"
      "                  its moves, tab-separated\n"
      "  --summary       open the Summary window (of the running instance, or of a\n"
      "                  new one); --statistics the Statistics window\n"
      "  --help          show this text and end\n"
      "  --version       show the version and end\n"
      "Other parameters are ignored. An unknown --switch is an error.\n"
      "Exit status: 0 done; 2 wrong switches; 3 (--stop, --toggle, --status) no\n"
      "instance runs; 1 an error, or the instance did not answer within 5 s.\n"
      "\n"
      "Files:\n");
  const TDatMod log(QStringLiteral("FenwoPaint.db"));
  text += QStringLiteral("  log database    %1\n").arg(Native(log.FilePath()));
  text += QStringLiteral("  pending runs    %1\n").arg(Native(DefaultJournalFolder()));
  text += QStringLiteral("  settings        %1\n").arg(Native(DefaultSettingsFilePath()));
  text += QStringLiteral("  launcher entry  %1\n")
              .arg(Native(LauncherEntryPath(QString::fromLatin1(kDesktopFileName))));
  text += QStringLiteral("  autostart entry %1 (while Start at Login is checked)\n")
              .arg(Native(AutostartEntryPath()));
  text += QStringLiteral("  instance lock   %1\n").arg(Native(DefaultInstanceLockPath()));
  return text;
}

} // namespace

// No value means carry on with the normal start; 0 is the exit code once the text is written.
std::optional<int> AnswerInfoSwitches(int argc, char **argv) {
  const TInfoSwitch which = FindInfoSwitch(argc, argv);
  if (which == TInfoSwitch::None)
    return std::nullopt;
  // A core application object (no display) for the standard folders and the database
  // module's connection names.
  QCoreApplication app(argc, argv);
  // Folder look-ups may warn (an unset XDG_RUNTIME_DIR); the answer is the only output.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  const QString text = which == TInfoSwitch::Version
                           ? QStringLiteral("Fenwo Paint %1\n").arg(GetAppVersion())
                           : HelpText();
  // The temporary byte array lives until the end of this statement, so the pointer stays valid
  // throughout the write.
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
  return 0;
}
