// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Start at Login": a desktop entry in the per-user autostart folder
// ($XDG_CONFIG_HOME/autostart/) that starts the program with its window in the tray.
// Its file name is the launcher entry's (kDesktopFileName), so the two stay one name.

#include <QString>
#include <optional>

// The switch the autostart entry starts the program with.
inline constexpr char kMinimizedSwitch[] = "--minimized";

// $XDG_CONFIG_HOME/autostart/<desktop file name>.desktop
QString AutostartEntryPath();
// The entry's text for this executable; nothing when its path cannot be written into an
// Exec line.
std::optional<QString> AutostartEntryText(const QString &aExecutable);
// Writes the entry for aExecutable in one step (an old one stays whole if writing fails);
// an entry that already reads so is left untouched.
bool WriteAutostartEntry(const QString &aExecutable, QString *aError = nullptr);
// Removes the entry; true when none is left.
bool RemoveAutostartEntry(QString *aError = nullptr);
bool AutostartEntryExists();
