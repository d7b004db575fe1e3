// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "HandOffClient.h"
#include "HandOffRecord.h"
#include "InstanceLock.h"
#include "LauncherActions.h"
#include "RunSwitches.h"

#include <QMessageBox>
#include <cstdio>

// Settles whether a new process goes on as an instance or ends at once: it tries the instance lock
// and, if another process holds it and the arguments name a monitor, sends that index to the
// holder. A returned value is the exit code to end with; an empty one means carry on, with or
// without the lock. The launcher entry is written by a separate step that parses the same
// arguments and skips its work when they name a monitor or cannot be read.
std::optional<int> TakeInstanceOrHandOff(TInstanceLock &aLock, const QStringList &aArgs) {
  if (aLock.TryAcquire() != TInstanceLock::TResult::HeldElsewhere)
    return std::nullopt;
  const TMonitorRequest request = MonitorIndexFromArgs(aArgs);
  if (!request.Ok) {
    const QString text = MonitorRequestErrorText(request);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    QMessageBox::critical(nullptr, QStringLiteral("Error"), text);
    return 1;
  }
  if (request.Index < 0)
    return std::nullopt;
  // An instance that has just taken the lock listens a moment later; one whose holder has
  // gone meanwhile leaves the lock to us.
  const THandOffDelivery delivery =
      DeliverHandOff(DefaultHandOffSocketPath(), kHandOffKindMonitor,
                     EncodeMonitorIndex(request.Index), [&aLock] {
                       // This tries the lock again, so an answer of false can mean that this
                       // process has just taken it.
                       return aLock.TryAcquire() == TInstanceLock::TResult::HeldElsewhere;
                     });
  switch (delivery.Outcome) {
  case THandOffOutcome::Delivered:
    return 0;
  case THandOffOutcome::NobodyListens:
    return std::nullopt;
  case THandOffOutcome::Refused:
    std::fprintf(stderr, "monitor hand-off: the running instance refused the record\n");
    return kExitNoAnswer;
  case THandOffOutcome::NoAnswer:
    break;
  }
  std::fprintf(stderr, "monitor hand-off: no answer from the running instance (%s)\n",
               qPrintable(delivery.Error));
  return kExitNoAnswer;
}

void WriteLauncherEntryEarly(int argc, char **argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  const TMonitorRequest request = MonitorIndexFromArgs(args);
  if (request.Index >= 0 || !request.Ok)
    return;
  QString path;
  QString error;
  if (!PublishLauncherEntryBeforeDisplay(&path, &error))
    std::fprintf(stderr, "launcher entry not written: %s %s\n", qPrintable(path),
                 qPrintable(error));
}
