// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayHostWatch.h"

// The taskbar's notification area is always there while the shell runs, and when the
// shell (explorer) starts again it announces "TaskbarCreated", on which Qt's Windows
// platform puts its icons back by itself: there is nothing to tell.
TTrayHostWatch::TTrayHostWatch(QObject *aParent) : QObject(aParent) {}
