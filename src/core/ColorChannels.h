// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pen's channels one at a time, named by the colour of their row: clRed, clGreen,
// clBlue, and clBlack for the size.

#include "ChangeColor.h"

// The range and change flag of a channel; all null for a colour that names none.
struct TChannelFields {
  std::int16_t *From = nullptr;
  std::int16_t *To = nullptr;
  bool *Change = nullptr;
};
TChannelFields FieldsOf(TChangeColor &aCC, TColor aChannel);
int ValueOf(const TChangeColor &aCC, TColor aChannel);
bool IncOf(const TChangeColor &aCC, TColor aChannel);
void SetIncOf(TChangeColor &aCC, TColor aChannel, bool aInc);
// Sets a channel's value; a colour channel recomposes the current colour, the size
// takes no part in it.
void SetValueOf(TChangeColor &aCC, TColor aChannel, quint8 aValue);

// Copies every range, flag, direction, value and the current colour.
void CopyChangeColor(const TChangeColor &aFrom, TChangeColor &aTo);

// The value that a place aX on a bar stands for, aFactor pixels per unit: rounded half
// to even and kept within aLower..255. A bar without width gives aLower everywhere.
int ValueAtPixel(int aX, float aFactor, int aLower);
