// SPDX-License-Identifier: GPL-3.0-or-later
// The words for what stands at a path, the same on every system.
#include "PrivateFiles.h"

QString OwnFileKindText(TOwnFile aKind) {
  switch (aKind) {
  case TOwnFile::Missing:
    return QStringLiteral("missing");
  case TOwnFile::Regular:
    return QStringLiteral("a file");
  case TOwnFile::Link:
    return QStringLiteral("a symbolic link");
  case TOwnFile::Socket:
    return QStringLiteral("a socket");
  case TOwnFile::NotAFile:
    return QStringLiteral("not a regular file");
  case TOwnFile::Foreign:
    return QStringLiteral("a file of another user or with a second name");
  case TOwnFile::Unknown:
    break;
  }
  return QStringLiteral("not readable");
}
