// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's run switches: --start [--for hh:mm], --stop, --toggle, --status
// talk to the running instance over the hand-off channel; --minimized starts with the
// window in the tray.

#include "HandOffRecord.h"

#include <QString>
#include <QStringList>
#include <optional>

struct TRunSwitches {
  std::optional<TRunCommand> Command;
  qint32 ForMinutes = -1; // --for, in minutes; -1: none
  bool Minimized = false;
  // --summary or --statistics: the window to open ("summary", "statistics"), in the
  // running instance (asked over the session bus) or in this start.
  QString Window;
  QString Error; // not empty: the switches cannot be taken, and why
};

// Reads the switches (program name excluded). Parameters that do not begin with "--"
// are not looked at; an unknown "--" switch is an error.
TRunSwitches ParseRunSwitches(const QStringList &aArgs);

// The exit statuses of a start that carries a run command.
inline constexpr int kExitBadSwitches = 2;
inline constexpr int kExitNoInstance = 3;
// The running instance did not answer in time, or refused what it was sent.
inline constexpr int kExitNoAnswer = 1;
// How long a command waits for the running instance at most.
inline constexpr int kRunCommandPatienceMs = 5000;

// A start with a run command hands it to the running instance and ends: answers the
// exit code (and has printed what there is to print). Nothing when this start is to go
// on as the instance itself: "--start" when none runs. Makes its own core application
// object (no display).
std::optional<int> SendRunCommand(int argc, char **argv, const TRunSwitches &aSwitches);

// --summary, --statistics: the running instance opens the window (org.freedesktop.
// Application's ActivateAction) and this start ends with its exit code. Nothing when
// no instance runs: this start goes on as the instance and opens it itself.
std::optional<int> SendWindowAction(int argc, char **argv, const TRunSwitches &aSwitches);
