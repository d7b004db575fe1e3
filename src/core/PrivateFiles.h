// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own folders and files, kept to their user: folders it makes are closed
// to everyone else (0700), files it makes are readable and writable by the owner alone
// (0600). And a path is looked at without following a link: a journal, a lock or a
// socket that someone replaced by a link (to another database, to a sibling journal) is
// told apart from a file the program made, and left alone.

#include <QString>

enum class TOwnFile {
  Missing,   // nothing at the path
  Regular,   // a regular file of this user, with one name
  Link,      // a symbolic link (never followed)
  Socket,    // a local socket of this user
  NotAFile,  // a folder, a socket, a device...
  Foreign,   // a regular file of another user, or with more than one name (a hard link)
  Unknown    // the path could not be looked at
};

// What lies at aPath itself, a link not followed.
TOwnFile ExamineOwnFile(const QString &aPath);
// A word for the kind, for messages ("a symbolic link").
QString OwnFileKindText(TOwnFile aKind);

// Makes aPath with any missing parents; the folders made are owner-only. The last one
// (the program's own folder) is also made owner-only when it exists already and is this
// user's. False, with aError saying why, when it is not a folder afterwards.
bool MakePrivateFolder(const QString &aPath, QString *aError = nullptr);

// Makes an empty file at aPath (owner-only) when nothing is there; a regular file of this
// user already there is made owner-only. Never follows a link. False, with aError saying
// why, for anything else at the path.
bool MakePrivateFile(const QString &aPath, QString *aError = nullptr);

// Makes a regular file of this user owner-only, without following a link; true when
// there is nothing at aPath too.
bool RestrictToOwner(const QString &aPath);
