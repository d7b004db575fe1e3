// SPDX-License-Identifier: GPL-3.0-or-later
#include "LastInputIdleReader.h"

#include <windows.h>

// Measures idle time as the distance between two 32-bit tick counts: a last input at 0xFFFFFFF0
// and a present tick of 0x10 give 32 ms.
qint64 TicksSince(quint32 aLastInputTick, quint32 aNowTick) {
  // Unsigned subtraction carries the count over its wrap-around.
  return qint64(quint32(aNowTick - aLastInputTick));
}

std::optional<qint64> TLastInputIdleReader::IdleMs() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof(info);
  if (!GetLastInputInfo(&info))
    return std::nullopt;
  return TicksSince(info.dwTime, quint32(GetTickCount()));
}

TIdleReaderChoice CreateIdleReader() {
  TIdleReaderChoice choice;
  choice.Reader = std::make_unique<TLastInputIdleReader>();
  return choice;
}
