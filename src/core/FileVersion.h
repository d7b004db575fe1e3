// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version the program's own file carries, where the system gives files one (on
// Windows the version resource, which Explorer and the installer show too). Each system
// has its own definition (FileVersion.cpp, win/FileVersion.cpp).

#include <QtGlobal>

// The four numbers of the running program's file version; false where the file has none
// (then the build's own numbers stand).
bool ProgramFileVersion(quint16 &aMajor, quint16 &aMinor, quint16 &aRelease, quint16 &aBuild);
