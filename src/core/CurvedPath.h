// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The curved path of a move: a quadratic Bézier curve from the start to the end point,
// pulled towards a control point, walked pixel by pixel like the straight line: each
// point is one of the eight neighbours of the one before, and the last is the end point.

#include "StructUnit.h"

#include <vector>

std::vector<TPoint> CurvedPathPoints(TPoint aStart, TPoint aControl, TPoint aEnd);

// A control point for a move from aStart to aEnd: off the straight line to one side by
// a part of its length (aBend, -1..1: the side and how far, 1 being half the length),
// then kept within the rectangle [aLeft, aRight) x [aTop, aBottom), so the whole curve,
// which stays inside the triangle of its three points, stays there as well.
TPoint CurveControlPoint(TPoint aStart, TPoint aEnd, double aBend, int aLeft, int aTop,
                         int aRight, int aBottom);
