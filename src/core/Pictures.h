// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures the program draws in code rather than ships as files: the markers and arrows
// of the panels, the random-colour button and the program's icon.

#include <QIcon>
#include <QImage>
#include <QPixmap>

enum class TMarkerKind {
  From,        // closes a range on the left: a bar at its right edge, pointing right
  To,          // closes a range on the right: a bar at its left edge, pointing left
  Position,    // a triangle pointing up at the indicator line
  ArrowLeft,   // grey triangle pointing left (collapse)
  ArrowRight,  // grey triangle pointing right (expand)
};

// A marker or arrow at aSize for the given device pixel ratio.
QPixmap MarkerPicture(TMarkerKind aKind, const QSize &aSize, qreal aPixelRatio = 1.0);
// Three overlapping discs in the primary colours; disabled, the same discs in greys.
QPixmap RandomColorPicture(bool aEnabled, qreal aRatio);
// A sheet with a coloured stroke; while running, a green "play" badge in its corner.
QIcon ProgramIcon(bool aRunning);
// The same picture as one image of aSide pixels (no application object needed): the
// installed icon files are made of it.
QImage ProgramIconImage(int aSide, bool aRunning = false);
