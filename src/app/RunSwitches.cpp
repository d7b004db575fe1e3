// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunSwitches.h"

#include "HandOffClient.h"
#include "InstanceLock.h"

#include <QCoreApplication>
#include <cstdio>

#ifdef FENWO_SESSION_BUS
#include "AppId.h"
#include "BusControl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace {

// "hh:mm" as minutes from 00:01 to 23:59; nothing otherwise.
std::optional<qint32> ForMinutes(const QString &aText) {
  // "1:30" gives 90 minutes. Exactly one colon is required, so "90" and "1:30:00" are refused.
  const QStringList parts = aText.split(QLatin1Char(':'));
  if (parts.size() != 2)
    return std::nullopt;
  bool hourOk = false;
  bool minuteOk = false;
  const int hours = parts[0].toInt(&hourOk);
  const int minutes = parts[1].toInt(&minuteOk);
  // Minutes need two characters, so "1:5" is refused. toInt accepts a leading sign, hence the
  // digit check that turns "+1:30" away; the emptiness test comes earlier because front() must not
  // be called on an empty string.
  if (!hourOk || !minuteOk || parts[0].isEmpty() || parts[1].size() != 2 || hours < 0 ||
      hours > 23 || minutes < 0 || minutes > 59 || !parts[0].front().isDigit())
    return std::nullopt;
  const qint32 total = hours * 60 + minutes;
  // "0:00" is refused here, since zero minutes is no time limit.
  return total > 0 ? std::optional<qint32>(total) : std::nullopt;
}

} // namespace

TRunSwitches ParseRunSwitches(const QStringList &aArgs) {
  TRunSwitches switches;
  std::optional<QString> forText;
  const auto setCommand = [&switches](TRunCommand aCommand, const QString &aArg) {
    // Repeating the same switch is accepted; only two different commands conflict.
    if (switches.Command && *switches.Command != aCommand)
      switches.Error = QStringLiteral("%1 cannot be given together with another of --start, "
                                      "--stop, --toggle, --status")
                           .arg(aArg);
    switches.Command = aCommand;
  };
  // Stops at the first error, so that is the one reported.
  for (int i = 0; i < aArgs.size() && switches.Error.isEmpty(); ++i) {
    const QString &arg = aArgs[i];
    if (!arg.startsWith(QLatin1String("--")))
      continue;
    if (arg == QLatin1String("--start"))
      setCommand(TRunCommand::Start, arg);
    else if (arg == QLatin1String("--stop"))
      setCommand(TRunCommand::Stop, arg);
    else if (arg == QLatin1String("--toggle"))
      setCommand(TRunCommand::Toggle, arg);
    else if (arg == QLatin1String("--status"))
      setCommand(TRunCommand::Status, arg);
    else if (arg == QLatin1String("--minimized"))
      switches.Minimized = true;
    else if (arg == QLatin1String("--summary") || arg == QLatin1String("--statistics")) {
      // mid(2) cuts off the dashes: "--summary" is stored as "summary", the form SendWindowAction
      // passes on.
      if (!switches.Window.isEmpty() && switches.Window != arg.mid(2))
        switches.Error = QStringLiteral("--summary and --statistics cannot be given together");
      switches.Window = arg.mid(2);
    }
    else if (arg == QLatin1String("--help") || arg == QLatin1String("--version"))
      continue;
    else if (arg.startsWith(QLatin1String("--for=")))
      forText = arg.mid(6);
    else if (arg == QLatin1String("--for")) {
      // The two-word form takes the next argument whatever it is, and ++i keeps the loop from
      // reading it again. In "--start --for --stop" the text "--stop" becomes the time and is
      // refused below.
      if (i + 1 >= aArgs.size()) {
        switches.Error = QStringLiteral("--for needs a time as hh:mm");
        break;
      }
      forText = aArgs[++i];
    } else
      switches.Error = QStringLiteral("unknown switch %1").arg(arg);
  }
  // The time is judged only after the loop, so --for may stand before --start.
  if (!switches.Error.isEmpty() || !forText)
    return switches;
  // An empty Command also differs from Start, so --for on its own is an error too.
  if (switches.Command != TRunCommand::Start) {
    switches.Error = QStringLiteral("--for goes only with --start");
    return switches;
  }
  if (const std::optional<qint32> minutes = ForMinutes(*forText))
    switches.ForMinutes = *minutes;
  else
    switches.Error = QStringLiteral("--for takes a time from now as hh:mm, from 00:01 to 23:59, "
                                    "not '%1'")
                         .arg(*forText);
  return switches;
}

std::optional<int> SendRunCommand(int argc, char **argv, const TRunSwitches &aSwitches) {
  if (!aSwitches.Command)
    return std::nullopt;
  const TRunCommand command = *aSwitches.Command;
  QCoreApplication app(argc, argv);
  // Folder look-ups may warn (an unset XDG_RUNTIME_DIR); what is printed is the answer.
  // Put back when this start goes on as the instance, whose messages count.
  struct TQuiet {
    // The destructor puts the previous handler back on every way out of the function.
    QtMessageHandler Previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    ~TQuiet() { qInstallMessageHandler(Previous); }
  } quiet;
  // Shared by the two places that find no instance. Only --start may go on from there; for the
  // other commands this is a failure with its own exit code.
  const auto noneRuns = [command]() -> std::optional<int> {
    if (command == TRunCommand::Start)
      return std::nullopt; // this start becomes the instance, with a run
    std::fputs("Fenwo Paint is not running.\n", stderr);
    return kExitNoInstance;
  };

  TInstanceLock lock(DefaultInstanceLockPath());
  // The lock serves as a probe: if it is not held elsewhere, no instance is there to talk to. It
  // is released at once, not kept by this function.
  if (lock.TryAcquire() != TInstanceLock::TResult::HeldElsewhere) {
    lock.Release();
    return noneRuns();
  }
  TRunCommandRecord record;
  record.Command = command;
  record.ForMinutes = aSwitches.ForMinutes;
  THandOffPatience patience;
  patience.ListenWaitMs = 2000;
  patience.AnswerWaitMs = kRunCommandPatienceMs;
  // The callback tells the delivery whether another process still holds the lock. Asking means
  // trying to take it, so this start can end up as the holder.
  const THandOffDelivery delivery = DeliverHandOff(
      DefaultHandOffSocketPath(), kHandOffKindRunCommand, EncodeRunCommand(record),
      [&lock] { return lock.TryAcquire() == TInstanceLock::TResult::HeldElsewhere; }, patience,
      kRunCommandAnswerSize);
  // A lock taken above (its holder had gone) is not kept by a start that ends here.
  switch (delivery.Outcome) {
  case THandOffOutcome::Delivered:
    if (const std::optional<TRunState> state = DecodeRunCommandAnswer(delivery.Reply)) {
      // Only --status prints the state; the other commands succeed silently.
      if (command == TRunCommand::Status)
        std::printf("%s\n", qPrintable(RunStateLine(*state)));
      std::fflush(stdout);
      return 0;
    }
    // A reply that cannot be decoded ends in the same message and exit code as a refusal.
    break;
  case THandOffOutcome::NobodyListens:
    // The callback may have taken the lock, so it is given back before a --start goes on as the
    // instance.
    lock.Release();
    return noneRuns();
  case THandOffOutcome::Refused:
    break;
  case THandOffOutcome::NoAnswer:
    std::fprintf(stderr, "Fenwo Paint did not answer in time (%s).\n",
                 qPrintable(delivery.Error));
    return kExitNoAnswer;
  }
  std::fputs("The running Fenwo Paint did not take the command (is it an older version?).\n",
             stderr);
  return kExitNoAnswer;
}

std::optional<int> SendWindowAction(int argc, char **argv, const TRunSwitches &aSwitches) {
  if (aSwitches.Window.isEmpty())
    return std::nullopt;
  QCoreApplication app(argc, argv);
  TInstanceLock lock(DefaultInstanceLockPath());
  if (lock.TryAcquire() != TInstanceLock::TResult::HeldElsewhere) {
    lock.Release();
    return std::nullopt; // this start becomes the instance and opens the window
  }
#ifdef FENWO_SESSION_BUS
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kApplicationId), TBusControl::ObjectPath(),
      QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
  // ActivateAction expects the action name, an array of parameters and a map of platform data; the
  // last two are empty but must be there for the signature to match.
  call << aSwitches.Window << QVariantList() << QVariantMap();
  // Otherwise the bus could launch the program to deliver the call, though only an instance
  // already running is meant.
  call.setAutoStartService(false);
  // Blocks for at most 5000 ms. A timeout comes back as an error message, not a reply, and so
  // takes the failure path below.
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kRunCommandPatienceMs);
  if (reply.type() == QDBusMessage::ReplyMessage)
    return 0;
  std::fprintf(stderr, "The running Fenwo Paint did not open the %s (%s).\n",
               qPrintable(aSwitches.Window), qPrintable(reply.errorMessage()));
  return 1;
#else
  std::fprintf(stderr, "--%s reaches a running Fenwo Paint only over the session bus, which "
                       "this system does not have.\n",
               qPrintable(aSwitches.Window));
  return 1;
#endif
}
