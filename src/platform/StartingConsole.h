// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers on the command line go to the console the program was started from. A
// Windows program with a window has none of its own: one started with a command-line
// switch (an argument beginning with "--") joins its parent's console, unless its output
// already goes elsewhere (a pipe, a file). Elsewhere the standard streams are there already.
void UseStartingConsole(int argc, char **argv);
