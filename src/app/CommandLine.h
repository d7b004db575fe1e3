// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The informational switches --help and --version, answered before anything else runs.

#include <optional>

// When the command line asks for help or the version, prints the answer to standard
// output and answers the exit code; nothing when the program is to start normally.
// Needs no display, no application object and touches no lock.
std::optional<int> AnswerInfoSwitches(int argc, char **argv);
