// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real pointer of the X server the test runs on (DISPLAY), read and moved through a
// connection of the test's own.

#include <QPoint>

namespace fenwo::test {

// Where the pointer stands, in root window pixels; (-1, -1) without a display.
QPoint XPointerPos();
// Puts the pointer at aAt (root window pixels), as the user's hand would; false without
// a display.
bool XWarpPointerTo(const QPoint &aAt);
// Moves the pointer by an offset from wherever it stands; false without a display.
bool XMovePointerBy(const QPoint &aBy);

} // namespace fenwo::test
