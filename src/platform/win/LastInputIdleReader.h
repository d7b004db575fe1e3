// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session's idle time on Windows: the tick of the last input event the system took
// (GetLastInputInfo). SendInput events count as input, so the program's own moves reset it.

#include "IdleReader.h"

// The milliseconds from aLastInputTick to aNowTick, both 32-bit tick counts that wrap
// around about every 49.7 days.
qint64 TicksSince(quint32 aLastInputTick, quint32 aNowTick);

class TLastInputIdleReader : public IIdleReader {
public:
  std::optional<qint64> IdleMs() override;
  QString Name() const override { return QStringLiteral("Windows GetLastInputInfo"); }
};
