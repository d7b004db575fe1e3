// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher actions of the program: a per-user desktop entry
// ($XDG_DATA_HOME/applications/<desktop file name>.desktop) whose actions start the
// program with "/MonitorNum=NN", one per monitor, so that the desktop's launcher offers
// "show the running window maximised on this monitor".

#include "AppId.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// The desktop file name the windows announce (QGuiApplication::setDesktopFileName) and
// the base name of the entry: the application ID, as for the installed entry.
inline constexpr const char *kDesktopFileName = kApplicationId;

// The title of the group of monitor actions. Desktop entries have no place for it in the
// launcher's menu, so it is kept in the entry under an X- key.
inline constexpr char kLauncherActionsCategory[] = "Maximize App on:";

// One argument of an Exec line, quoted and escaped as desktop entries require (quoting
// rule, "%%" for a percent sign, then the escapes of a string value). Nothing when the
// argument holds a control character that an Exec line cannot carry.
std::optional<QString> DesktopExecArgument(const QString &aArg);

// Whether the session bus can start the program by its name (its service file is in
// one of the data folders): only then does the entry let launchers activate it so.
bool BusServiceInstalled();

// The text of the entry for this executable and these monitor sizes (in the order of
// the screen list). Nothing when the executable path cannot be written into an Exec line.
std::optional<QString> LauncherEntryText(const QString &aExecutable, const QList<QSize> &aMonitors);

// $XDG_DATA_HOME/applications/<aDesktopFileName>.desktop
QString LauncherEntryPath(const QString &aDesktopFileName);

// Writes the entry in one step (the old one stays whole if writing fails).
bool WriteLauncherEntry(const QString &aPath, const QString &aExecutable,
                        const QList<QSize> &aMonitors, QString *aError = nullptr);

// Writes the entry of this program for the monitors there are now, in device pixels.
// False, with the reason in aError, when it could not be written.
bool PublishLauncherEntry(QString *aPath, QString *aError);

// The entry an earlier version wrote under its former name
// ($XDG_DATA_HOME/applications/fenwopaint.desktop).
QString FormerLauncherEntryPath();

// Removes the former entry when this program wrote it (it carries the program's own key);
// a file of that name that the user made is left alone. True when none is left of ours.
bool RemoveFormerLauncherEntry(QString *aError = nullptr);

// Writes the entry before the program connects to the display, without monitor actions
// (no screens are known yet): KWin decides from the entry, when a program connects,
// whether to offer it the fake-input protocol the Plasma pointer back end needs. An
// entry that already names this executable with that line is left as it is, monitor
// actions and all. The entry of the former name goes first. Needs no application object.
// The path written (or kept) is aPath.
bool PublishLauncherEntryBeforeDisplay(QString *aPath, QString *aError);
