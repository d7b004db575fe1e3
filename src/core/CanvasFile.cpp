// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanvasFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

bool UnderSystemPlace(const QString &aPath) {
  for (const char *place : {"/proc", "/sys", "/dev"}) {
    const QString root = QLatin1String(place);
    // The added slash makes whole folder names count: "/dev/x" matches, "/development/x" does not.
    if (aPath == root || aPath.startsWith(root + QLatin1Char('/')))
      return true;
  }
  return false;
}

} // namespace

QString CanvasTargetProblem(const QString &aFileName) {
  const QFileInfo target(aFileName);
  // The folder as the system finds it (through any links), and the name in it.
  const QString folder = target.absoluteDir().canonicalPath();
  // canonicalPath is empty for a folder that does not exist; joining it anyway would give a wrong
  // path directly under the root.
  const QString resolved =
      folder.isEmpty() ? QString() : folder + QLatin1Char('/') + target.fileName();
  // Three views of the target: as named with ".." removed, through linked folders, and through a
  // link that is the target itself.
  if (UnderSystemPlace(QDir::cleanPath(target.absoluteFilePath())) || UnderSystemPlace(resolved) ||
      UnderSystemPlace(target.canonicalFilePath()))
    return QStringLiteral("this is a place of the system, not a file for pictures");
  if (target.exists() && !target.isFile())
    return QStringLiteral("it is not a regular file");
  return {};
}

bool WriteCanvasImage(const QImage &aPicture, const QString &aFileName, int aFilterIndex,
                      QString &aError) {
  QByteArray format;
  int quality = -1; // the encoder's default
  switch (aFilterIndex) {
  case int(TPictureFilter::Bmp): format = "bmp"; break;
  case int(TPictureFilter::Jpeg): format = "jpeg"; quality = 90; break;
  case int(TPictureFilter::Png): format = "png"; break;
  default: return true;
  }

  if (const QString problem = CanvasTargetProblem(aFileName); !problem.isEmpty()) {
    aError = problem;
    return false;
  }
  QSaveFile file(aFileName);
  // In a folder where no new file can be made, an existing writable file is still
  // written in place.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) {
    aError = file.errorString();
    return false;
  }
  QImageWriter writer(&file, format);
  writer.setQuality(quality);
  if (!writer.write(aPicture)) {
    aError = writer.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    aError = file.errorString();
    return false;
  }
  return true;
}
