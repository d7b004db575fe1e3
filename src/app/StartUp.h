// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps of a start before the main window exists.

#include <QStringList>
#include <optional>

class TInstanceLock;

// Takes the instance lock, or, when another instance holds it and the command line names
// a monitor, hands the number over. Answers the exit code when this start must end (the
// number was handed over: 0; it could not be read or delivered: non-zero, with a
// message), and nothing when it goes on as an instance (holding the lock or not).
std::optional<int> TakeInstanceOrHandOff(TInstanceLock &aLock, const QStringList &aArgs);

// Writes the launcher entry before QApplication connects to the display (KWin decides
// from it, when the program connects, whether to offer the fake input the Plasma pointer
// back end needs), except for a start that names a monitor: that one hands the number
// over and ends, or was made from the entry's own actions. Reports a failure on the
// error output; the window writes the entry again with its monitors.
void WriteLauncherEntryEarly(int argc, char **argv);
