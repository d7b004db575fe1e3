// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pen of the drawing mode: three colour channels and a size, each with a range,
// a direction and a change flag. IncColor steps them like triangle waves.

#include "StructUnit.h"

#include <cstdint>

class TChangeColor {
public:
  TChangeColor();

  // One step of every channel, and of the size, whose change flag is set.
  // Constant time: no allocation and no system call.
  void IncColor();
  // Random channel values and size; ranges, directions and flags stay.
  void SetRandomColor();
  // Random ranges, values, change flags and directions of the three colour channels.
  void SetRandomColorExt();
  // Recomposes CurrentColor from the low bytes of Red, Green and Blue.
  void SetCurrenColor();
  // Takes a colour (a system colour resolved first) and widens each range to hold it.
  void SetColor(TColor AColor);

  TColor CurrentColor() const { return fCurrCol; }
  void SetCurrentColor(TColor aValue) { fCurrCol = aValue; }
  bool RInc() const { return fRInc; }
  void SetRInc(bool aValue) { fRInc = aValue; }
  bool GInc() const { return fGInc; }
  void SetGInc(bool aValue) { fGInc = aValue; }
  bool BInc() const { return fBInc; }
  void SetBInc(bool aValue) { fBInc = aValue; }
  bool SInc() const { return fSInc; }
  void SetSInc(bool aValue) { fSInc = aValue; }
  std::int16_t Red() const { return fRed; }
  void SetRed(std::int16_t aValue) { fRed = aValue; }
  std::int16_t Green() const { return fGreen; }
  void SetGreen(std::int16_t aValue) { fGreen = aValue; }
  std::int16_t Blue() const { return fBlue; }
  void SetBlue(std::int16_t aValue) { fBlue = aValue; }
  std::int16_t Size() const { return fSize; }
  void SetSize(std::int16_t aValue) { fSize = aValue; }

private:
  TColor fCurrCol = 0;
  bool fRInc = true;
  bool fGInc = true;
  bool fBInc = true;
  bool fSInc = true;
  std::int16_t fRed = 0;
  std::int16_t fGreen = 0;
  std::int16_t fBlue = 0;
  std::int16_t fSize = 1;

public:
  std::int16_t RedFrom = 0;
  std::int16_t GreenFrom = 0;
  std::int16_t BlueFrom = 0;
  std::int16_t SizeFrom = 1;
  std::int16_t RedTo = 255;
  std::int16_t GreenTo = 255;
  std::int16_t BlueTo = 255;
  std::int16_t SizeTo = 255;
  bool RedChange = true;
  bool GreenChange = true;
  bool BlueChange = true;
  bool SizeChange = true;
};

// True with probability 4/9: an even draw from 1..9.
bool RandomIncFlag();
// True with probability 8/11: a draw from 1..11 that is not a multiple of 3.
bool RandomChangeFlag();
