// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts are given, like the design, by their height in pixels.

#include <QFont>

inline QFont PixelFont(const QFont &aBase, int aPixels, bool aBold = false) {
  QFont f(aBase);
  f.setPixelSize(aPixels);
  f.setBold(aBold);
  return f;
}
