// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the program's folders lie in the user's profile (%APPDATA%, %LOCALAPPDATA%),
// whose access lists already keep other users out, and what is made in them inherits
// that list; so nothing is narrowed here. Links (symbolic links and junctions) are told
// apart all the same, and never followed on purpose.
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TOwnFile ExamineOwnFile(const QString &aPath) {
  const QFileInfo info(aPath);
  if (info.isSymLink() || info.isJunction())
    return TOwnFile::Link;
  if (!info.exists())
    return TOwnFile::Missing;
  return info.isFile() ? TOwnFile::Regular : TOwnFile::NotAFile;
}

bool MakePrivateFolder(const QString &aPath, QString *aError) {
  if (QDir().mkpath(aPath) && QFileInfo(aPath).isDir())
    return true;
  if (aError)
    *aError = QStringLiteral("%1: not a folder").arg(QDir::toNativeSeparators(aPath));
  return false;
}

bool MakePrivateFile(const QString &aPath, QString *aError) {
  QFile file(aPath);
  if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return true;
  const TOwnFile kind = ExamineOwnFile(aPath);
  if (kind == TOwnFile::Regular)
    return true;
  if (aError)
    *aError = QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(aPath), OwnFileKindText(kind));
  return false;
}

bool RestrictToOwner(const QString &aPath) {
  const TOwnFile kind = ExamineOwnFile(aPath);
  return kind == TOwnFile::Regular || kind == TOwnFile::Missing;
}
