// Start-up: one instance holds the instance lock for its whole life and listens for hand-offs;
// a later start that names a monitor hands the number to it and ends, any other start
// runs as an instance of its own.
#include "CommandLine.h"
#include "HandOffClient.h"
#include "HandOffRecord.h"
#include "HandOffServer.h"
#include "InfoForm.h"
#include "InstanceLock.h"
#include "LauncherActions.h"
#include "MainForm.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace {

// Answers the exit code when this start handed the monitor over (or failed to read it)
// and must end; nothing when it goes on as an instance.
std::optional<int> HandOffToRunningInstance(const QStringList &aArgs) {
  const TMonitorRequest request = MonitorIndexFromArgs(aArgs);
  if (!request.Ok) {
    const QString text = MonitorRequestErrorText(request);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    QMessageBox::critical(nullptr, QStringLiteral("Error"), text);
    return 1;
  }
  if (request.Index < 0)
    return std::nullopt;
  const THandOffSendResult sent = SendHandOff(DefaultHandOffSocketPath(), kHandOffKindMonitor,
                                              EncodeMonitorIndex(request.Index));
  if (!sent.Connected)
    return std::nullopt; // no instance listens: run as one
  if (!sent.Answer)
    std::fprintf(stderr, "monitor hand-off: no answer from the running instance (%s)\n",
                 qPrintable(sent.Error));
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (const std::optional<int> answered = AnswerInfoSwitches(argc, argv))
    return *answered;
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  const QStringList args = app.arguments().mid(1);

  TInstanceLock lock(DefaultInstanceLockPath());
  const TInstanceLock::TResult locked = lock.TryAcquire();
  if (locked == TInstanceLock::TResult::HeldElsewhere) {
    if (const std::optional<int> exitCode = HandOffToRunningInstance(args))
      return *exitCode;
  }

  int exitCode = 0;
  try {
    TMainFormDeps deps;
    deps.Args = args;
    TMainFormTavlek mainForm(std::move(deps));
    TForm1 form1;
    mainForm.Form1 = &form1;

    THandOffServer handOff([&mainForm](quint64 aKind, const QByteArray &aPayload) {
      return mainForm.HandOffReceived(aKind, aPayload);
    });
    if (lock.IsHeld()) {
      QString error;
      if (!handOff.Listen(DefaultHandOffSocketPath(), &error))
        std::fprintf(stderr, "monitor hand-off unavailable: %s\n", qPrintable(error));
    }

    mainForm.show();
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
