#include "CanvasFile.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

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
