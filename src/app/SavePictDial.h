// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save-picture dialog of "Save Canvas Image"; CanvasFile.h writes the picture.

#include "CanvasFile.h"

#include <QString>

class IPrompt;
class QWidget;

// What the dialog keeps between uses: its filter, default extension, the filter chosen
// last (the first one, "Bitmaps", when it opens for the first time) and the last name.
struct TSavePictDial {
  // Qt reads a filter's patterns from its parentheses, separated by spaces.
  QString Filter = QStringLiteral("Bitmaps (*.bmp);;"
                                  "JPEG Image File (*.jpeg *.jpg);;"
                                  "Portable Network Graphics (*.png)");
  QString DefaultExt = QStringLiteral("jpeg");
  int FilterIndex = 1; // 1-based
  QString FileName;

  // Shows the dialog; answers false when it was cancelled.
  bool Execute(IPrompt &aPrompt, QWidget *aParent);
};
