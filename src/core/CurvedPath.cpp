// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvedPath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Appends the pixels from the last point of aPoints to aTo (aTo included), one
// neighbour at a time, the way the straight line is walked.
void StepTo(std::vector<TPoint> &aPoints, TPoint aTo) {
  TPoint at = aPoints.back();
  const int dx = std::abs(aTo.X - at.X);
  const int dy = -std::abs(aTo.Y - at.Y);
  const int sx = at.X < aTo.X ? 1 : -1;
  const int sy = at.Y < aTo.Y ? 1 : -1;
  int error = dx + dy;
  while (!(at == aTo)) {
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      at.X += sx;
    }
    if (doubled <= dx) {
      error += dx;
      at.Y += sy;
    }
    aPoints.push_back(at);
  }
}

double Distance(TPoint a, TPoint b) { return std::hypot(double(b.X - a.X), double(b.Y - a.Y)); }

} // namespace

std::vector<TPoint> CurvedPathPoints(TPoint aStart, TPoint aControl, TPoint aEnd) {
  std::vector<TPoint> points{aStart};
  // The curve is no longer than its control polygon: that many samples lie at most
  // about a pixel apart; the steps between them fill any gap.
  const int samples = std::max(1, int(std::ceil(Distance(aStart, aControl) +
                                                Distance(aControl, aEnd))));
  points.reserve(size_t(samples) + 1);
  for (int i = 1; i <= samples; ++i) {
    const double t = double(i) / samples;
    const double u = 1.0 - t;
    const TPoint sample =
        i == samples
            ? aEnd // exactly, whatever the rounding
            : TPoint{int(std::lround(u * u * aStart.X + 2 * u * t * aControl.X + t * t * aEnd.X)),
                     int(std::lround(u * u * aStart.Y + 2 * u * t * aControl.Y + t * t * aEnd.Y))};
    if (!(sample == points.back()))
      StepTo(points, sample);
  }
  return points;
}

TPoint CurveControlPoint(TPoint aStart, TPoint aEnd, double aBend, int aLeft, int aTop,
                         int aRight, int aBottom) {
  const double midX = (aStart.X + aEnd.X) / 2.0;
  const double midY = (aStart.Y + aEnd.Y) / 2.0;
  // The perpendicular of the line, scaled by half its length and the bend.
  const double offX = -(aEnd.Y - aStart.Y) / 2.0 * aBend;
  const double offY = (aEnd.X - aStart.X) / 2.0 * aBend;
  const auto keep = [](double aValue, int aLow, int aHigh) {
    if (aHigh <= aLow)
      return aLow;
    return std::clamp(int(std::lround(aValue)), aLow, aHigh - 1);
  };
  return TPoint{keep(midX + offX, aLeft, aRight), keep(midY + offY, aTop, aBottom)};
}
