// SPDX-License-Identifier: GPL-3.0-or-later
// Windows puts the pointer where the program says (SendInput over the virtual desktop):
// no walk starts from a window's place, so none is looked up.
#include "WindowPlace.h"

std::optional<QRect> WindowPlaceInLayout(QWindow *) { return std::nullopt; }
