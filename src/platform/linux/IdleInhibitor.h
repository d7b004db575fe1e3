// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keep-awake hold of this system: on Linux the session's D-Bus services (and the
// compositor's inhibitor on Wayland).
#include "dbus/IdleInhibitor.h"
