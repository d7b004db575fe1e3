// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileVersion.h"

// An ELF program carries no version of its own: the build's numbers are its version.
bool ProgramFileVersion(quint16 &, quint16 &, quint16 &, quint16 &) { return false; }
