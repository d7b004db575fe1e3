// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayHostWatch.h"

// The taskbar's notification area is always there on Windows; when Explorer restarts, Qt
// puts the icon back by itself (the TaskbarCreated message). Nothing to watch.
TTrayHostWatch::TTrayHostWatch(QObject *aParent) : QObject(aParent) {}
