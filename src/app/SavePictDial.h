#pragma once
// The save-picture dialog of "Save Canvas Image" and the writing of the canvas to a file.

#include <QString>

class IPrompt;
class QImage;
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

// The formats by the dialog's 1-based filter index.
enum class TPictureFilter { Bmp = 1, Jpeg = 2, Png = 3 };

// Writes aPicture to aFileName in the format of the filter aFilterIndex, whatever the
// name's extension: 1 BMP, 2 JPEG of quality 90, 3 PNG; any other index writes nothing
// and answers true. The file is replaced only once it is completely written. On failure
// answers false with the reason in aError.
bool WriteCanvasImage(const QImage &aPicture, const QString &aFileName, int aFilterIndex,
                      QString &aError);
