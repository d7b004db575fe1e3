// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a top-level window's content lies in the desktop's layout (logical pixels over
// all outputs), on a Wayland desktop, where that can be known at all: a Wayland client
// is not told its place. It is known
// - on sway (and other compositors that speak its IPC, SWAYSOCK): from the compositor's
//   tree of windows, the one of this process with the window's title;
// - for a full-screen window: its output's place;
// - for a window that is an X11 client (through Xwayland): X's own geometry, which is
//   the layout's.
// Nowhere else (GNOME and KWin tell no client where its window is).

#include <QRect>
#include <optional>

class QWindow;

std::optional<QRect> WindowPlaceInLayout(QWindow *aWindow);

// The content rectangle of the window of process aPid titled aTitle in sway's tree
// (the JSON answer to GET_TREE); a window of that process with another title when none
// has it and the process has only one.
std::optional<QRect> FindInSwayTree(const QByteArray &aTreeJson, qint64 aPid, const QString &aTitle);
