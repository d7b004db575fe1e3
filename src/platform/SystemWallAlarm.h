// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's alarm at a wall-clock moment (WallAlarm.h of core). On Linux a timerfd on
// the real-time clock, armed at the absolute moment, which also fires after a sleep of
// the computer that passed the moment, and is cancelled (waking its owner) whenever the
// clock is set. Elsewhere, until a system alarm of its own is written, the event loop's
// timer.

#include "WallAlarm.h"

std::unique_ptr<IWallAlarm> MakeSystemWallAlarm(IClock &aClock);
