// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user folders the program keeps its files in. Each system has its own places;
// the build picks the definitions (UserFolders.cpp, win/UserFolders.cpp).

#include <QString>

// Where the log database's folder goes: the data home ($XDG_DATA_HOME, ~/.local/share),
// on Windows the roaming application data (%APPDATA%), which follows the user from
// machine to machine. Empty when the system names none.
QString UserDataFolder();

// Where state that belongs to this machine goes (the pending journal): $XDG_STATE_HOME
// (~/.local/state), on Windows the local application data (%LOCALAPPDATA%). Empty when
// the system names none.
QString UserStateFolder();
