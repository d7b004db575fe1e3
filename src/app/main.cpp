// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: one instance holds the instance lock for its whole life and listens for hand-offs;
// a later start that names a monitor hands the number to it and ends, any other start
// runs as an instance of its own.
#include "CommandLine.h"
#include "DisplayLoss.h"
#include "HandOffRecord.h"
#include "InfoForm.h"
#include "InstanceKeeper.h"
#include "InstanceLock.h"
#include "Journal.h"
#include "LauncherActions.h"
#include "MainForm.h"
#include "ProgramStyle.h"
#include "RemoteControl.h"
#include "RunSwitches.h"
#include "StartingConsole.h"
#include "TerminationSignals.h"
#include "StartUp.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
  // Before anything is printed: the answers to switches go to the console they came from.
  UseStartingConsole(argc, argv);
  if (const std::optional<int> answered = AnswerInfoSwitches(argc, argv))
    return *answered;
  QStringList rawArgs;
  for (int i = 1; i < argc; ++i)
    rawArgs << QString::fromLocal8Bit(argv[i]);
  const TRunSwitches runSwitches = ParseRunSwitches(rawArgs);
  if (!runSwitches.Error.isEmpty()) {
    std::fprintf(stderr, "fenwopaint: %s\nSee 'fenwopaint --help' for the switches.\n",
                 qPrintable(runSwitches.Error));
    return kExitBadSwitches;
  }
  // --stop, --toggle, --status (and --start when an instance runs) end here.
  if (const std::optional<int> sent = SendRunCommand(argc, argv, runSwitches))
    return *sent;
  // --summary, --statistics with an instance running end here.
  if (const std::optional<int> sent = SendWindowAction(argc, argv, runSwitches))
    return *sent;
  // Before the display connection: KWin reads the launcher entry when the program connects.
  WriteLauncherEntryEarly(argc, argv);
  QApplication app(argc, argv);
  QApplication::setStyle(new TProgramStyle);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  const QStringList args = app.arguments().mid(1);

  // A name in the runtime folder that something else has taken is told, and left alone.
  for (const QString &note : InstancePathNotes())
    std::fprintf(stderr, "instance lock: %s\n", qPrintable(note));
  TInstanceLock lock(DefaultInstanceLockPath());
  if (const std::optional<int> exitCode = TakeInstanceOrHandOff(lock, args))
    return *exitCode;

  int exitCode = 0;
  try {
    // A termination signal closes the window through its close path (from the main loop).
    TTerminationSignals terminationSignals;
    // Listens from now on when this start holds the lock (records wait until the window
    // exists), or once the instance that holds it has ended.
    TInstanceKeeper keeper(lock, DefaultHandOffSocketPath());
    TMainFormDeps deps;
    deps.Args = args;
    deps.JournalFolder = DefaultJournalFolder();
    TMainFormTavlek mainForm(std::move(deps));
    TForm1 form1;
    mainForm.SetInfoForm(&form1);

    keeper.SetReplyHandler([form = QPointer<TMainFormTavlek>(&mainForm)](
                               quint64 aKind, const QByteArray &aPayload) {
      return AnswerHandOffRecord(form.data(), aKind, aPayload);
    });

    QObject::connect(&terminationSignals, &TTerminationSignals::Received, &mainForm,
                     &TMainFormTavlek::CloseBySignal);
    // A compositor that drops the program ends it inside Qt: the runs are stored first,
    // and the instance's lock and socket go, as a termination signal's close leaves it.
    TLostDisplayWatch lostDisplay([&mainForm, &keeper, &lock] {
      mainForm.CloseForLostDisplay();
      keeper.Stop();
      lock.Release();
    });
    QObject::connect(&mainForm, &TMainFormTavlek::Closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainForm.ShowAtStart(runSwitches.Minimized);
    if (runSwitches.Command == TRunCommand::Start) {
      // No instance ran: this one starts with a run, once its window is up.
      QTimer::singleShot(0, &mainForm, [&mainForm, &runSwitches] {
        mainForm.Remote().Start(runSwitches.ForMinutes);
      });
    }
    if (!runSwitches.Window.isEmpty()) {
      // No instance ran: this one opens the window asked for, once it is up.
      const bool summary = runSwitches.Window == QLatin1String("summary");
      QTimer::singleShot(0, &mainForm, [&mainForm, summary] {
        if (summary)
          mainForm.mniSummaryClick();
        else
          mainForm.mniStatisticsClick();
      });
    }
    exitCode = app.exec();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "Fenwo Paint stopped: %s\n", e.what());
    exitCode = 1;
  } catch (...) {
    std::fprintf(stderr, "Fenwo Paint stopped by an unknown error\n");
    exitCode = 1;
  }
  lock.Release();
  return exitCode;
}
