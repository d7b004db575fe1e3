// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartingConsole.h"

// The terminal's streams are the process's own from its start.
void UseStartingConsole(int, char **) {}
