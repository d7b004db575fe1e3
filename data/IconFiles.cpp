// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon as PNG files, one per size, for the icon theme folders:
//   fenwo_icons <folder> <name> <size>...  ->  <folder>/<size>/<name>.png
// Drawn by the same code as the window icon, so the installed icon is the same picture.
#include "Pictures.h"

#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <folder> <name> <size>...\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    if (side < 8 || side > 1024) {
      std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
      return 2;
    }
    const QString dir = folder + QLatin1Char('/') + QString::number(side);
    const QString file = dir + QLatin1Char('/') + name + QLatin1String(".png");
    if (!QDir().mkpath(dir) || !ProgramIconImage(side).save(file, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
      return 1;
    }
  }
  return 0;
}
