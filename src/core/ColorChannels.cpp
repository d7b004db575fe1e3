// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorChannels.h"

#include <algorithm>

// Maps the colour that names a row to the matching members of a pen, so that callers can handle
// the three colours and the size alike. FieldsOf gives pointers into aCC itself: writing through
// them changes that pen, and they last no longer than it does. For a colour outside the four, the
// readers give null, 0 or false, and no channel is set.
TChannelFields FieldsOf(TChangeColor &aCC, TColor aChannel) {
  switch (aChannel) {
  case clRed: return {&aCC.RedFrom, &aCC.RedTo, &aCC.RedChange};
  case clGreen: return {&aCC.GreenFrom, &aCC.GreenTo, &aCC.GreenChange};
  case clBlue: return {&aCC.BlueFrom, &aCC.BlueTo, &aCC.BlueChange};
  case clBlack: return {&aCC.SizeFrom, &aCC.SizeTo, &aCC.SizeChange};
  default: return {};
  }
}

int ValueOf(const TChangeColor &aCC, TColor aChannel) {
  switch (aChannel) {
  case clRed: return aCC.Red();
  case clGreen: return aCC.Green();
  case clBlue: return aCC.Blue();
  case clBlack: return aCC.Size();
  default: return 0;
  }
}

bool IncOf(const TChangeColor &aCC, TColor aChannel) {
  switch (aChannel) {
  case clRed: return aCC.RInc();
  case clGreen: return aCC.GInc();
  case clBlue: return aCC.BInc();
  case clBlack: return aCC.SInc();
  default: return false;
  }
}

void SetIncOf(TChangeColor &aCC, TColor aChannel, bool aInc) {
  switch (aChannel) {
  case clRed: aCC.SetRInc(aInc); break;
  case clGreen: aCC.SetGInc(aInc); break;
  case clBlue: aCC.SetBInc(aInc); break;
  case clBlack: aCC.SetSInc(aInc); break;
  default: break;
  }
}

void SetValueOf(TChangeColor &aCC, TColor aChannel, quint8 aValue) {
  switch (aChannel) {
  case clRed: aCC.SetRed(aValue); break;
  case clGreen: aCC.SetGreen(aValue); break;
  case clBlue: aCC.SetBlue(aValue); break;
  case clBlack: aCC.SetSize(aValue); return;
  default: break;
  }
  aCC.SetCurrenColor();
}

void CopyChangeColor(const TChangeColor &aFrom, TChangeColor &aTo) {
  if (&aFrom == &aTo)
    return;
  aTo = aFrom;
}

// With two pixels per unit, aX 5 is 2.5 and gives 2, while aX 7 is 3.5 and gives 4. aLower must
// not exceed 255, or the clamp has no valid range.
int ValueAtPixel(int aX, float aFactor, int aLower) {
  if (aFactor <= 0.0f)
    return aLower;
  const int v = RoundHalfEven(static_cast<double>(aX) / static_cast<double>(aFactor));
  return std::clamp(v, aLower, 255);
}
