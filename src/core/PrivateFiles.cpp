// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Looks at, makes and tightens files and folders through direct POSIX calls, so that a link shows
// up as a link and errno gives the reason for a failure. MakePrivateFile first tries an exclusive
// create; only when the name is taken does it ask ExamineOwnFile for the kind and pass a regular
// file to RestrictToOwner. MakePrivateFolder works by itself, from the outermost missing folder
// inwards.
QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

void Tell(QString *aError, const QString &aText) {
  if (aError)
    *aError = aText;
}

TOwnFile KindOf(const struct stat &aInfo) {
  if (S_ISLNK(aInfo.st_mode))
    return TOwnFile::Link;
  if (S_ISSOCK(aInfo.st_mode) && aInfo.st_uid == ::geteuid())
    return TOwnFile::Socket;
  if (!S_ISREG(aInfo.st_mode))
    return TOwnFile::NotAFile;
  // A second hard link means the same file is reachable under another name, so it does not count
  // as the program's own.
  if (aInfo.st_uid != ::geteuid() || aInfo.st_nlink != 1)
    return TOwnFile::Foreign;
  return TOwnFile::Regular;
}

} // namespace

TOwnFile ExamineOwnFile(const QString &aPath) {
  struct stat info {};
  // ENOTDIR means a parent is no folder, so nothing can lie at the path; other errors, such as a
  // denied search, prove nothing.
  if (::lstat(QFile::encodeName(aPath).constData(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TOwnFile::Missing : TOwnFile::Unknown;
  return KindOf(info);
}

bool MakePrivateFolder(const QString &aPath, QString *aError) {
  const QString path = QDir::cleanPath(QDir::isAbsolutePath(aPath) ? aPath
                                                                   : QDir::current().absoluteFilePath(aPath));
  // The missing part, outermost first.
  QStringList missing;
  QString folder = path;
  // With only /a present, /a/b/c leaves /a/b and /a/b/c in the list.
  for (;;) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) == 0)
      break;
    missing.prepend(folder);
    const QString parent = QFileInfo(folder).path();
    // The root is its own parent, which ends the climb.
    if (parent == folder)
      break;
    folder = parent;
  }
  for (const QString &each : std::as_const(missing)) {
    // EEXIST is accepted because another process may have made the folder since the climb; the
    // stat below decides whether it is one.
    if (::mkdir(QFile::encodeName(each).constData(), S_IRWXU) != 0 && errno != EEXIST) {
      Tell(aError, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(each), SystemError()));
      return false;
    }
  }
  struct stat info {};
  const QByteArray name = QFile::encodeName(path);
  if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    Tell(aError, QStringLiteral("%1: not a folder").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  // The program's own folder, made by an earlier version with the usual 0755.
  if (missing.isEmpty() && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    ::chmod(name.constData(), S_IRWXU);
  return true;
}

bool MakePrivateFile(const QString &aPath, QString *aError) {
  const QByteArray name = QFile::encodeName(aPath);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != EEXIST) {
    Tell(aError, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(aPath), SystemError()));
    return false;
  }
  const TOwnFile kind = ExamineOwnFile(aPath);
  if (kind != TOwnFile::Regular) {
    Tell(aError, QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(aPath), OwnFileKindText(kind)));
    return false;
  }
  RestrictToOwner(aPath);
  return true;
}

bool RestrictToOwner(const QString &aPath) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer. Check and chmod then use
  // one descriptor, hence the same file.
  const int fd = ::open(QFile::encodeName(aPath).constData(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
  if (ok && (info.st_mode & 07777) != (S_IRUSR | S_IWUSR))
    ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  ::close(fd);
  return ok;
}
