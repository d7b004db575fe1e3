// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartingConsole.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

namespace {

bool HasHandle(DWORD aWhich) {
  const HANDLE handle = GetStdHandle(aWhich);
  return handle && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void UseStartingConsole(int argc, char **argv) {
  bool switches = false;
  for (int i = 1; i < argc && !switches; ++i)
    switches = std::strncmp(argv[i], "--", 2) == 0;
  if (!switches)
    return;
  // Output already led somewhere (a pipe of the caller, a file) stays there.
  const bool hasOut = HasHandle(STD_OUTPUT_HANDLE);
  const bool hasErr = HasHandle(STD_ERROR_HANDLE);
  if (hasOut && hasErr)
    return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS))
    return; // started from no console: nothing to print to
  if (!hasOut)
    std::freopen("CONOUT$", "w", stdout);
  if (!hasErr)
    std::freopen("CONOUT$", "w", stderr);
}
