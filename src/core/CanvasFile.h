// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the canvas picture to an image file.

#include <QString>

class QImage;

// The formats by the dialog's 1-based filter index.
enum class TPictureFilter { Bmp = 1, Jpeg = 2, Png = 3 };

// Why aFileName cannot take a picture, or nothing when it can: an existing target must
// be a regular file (not a folder, a pipe, a device or a socket), and places of the
// system (/proc, /sys, /dev) are never written. Nothing is opened or read to tell.
QString CanvasTargetProblem(const QString &aFileName);

// Writes aPicture to aFileName in the format of the filter aFilterIndex, whatever the
// name's extension: 1 BMP, 2 JPEG of quality 90, 3 PNG; any other index writes nothing
// and answers true. The file is replaced only once it is completely written; a target that
// CanvasTargetProblem refuses is not touched. On failure
// answers false with the reason in aError.
bool WriteCanvasImage(const QImage &aPicture, const QString &aFileName, int aFilterIndex,
                      QString &aError);
