// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangeColor.h"

#include "Random.h"

namespace {

// One step of a channel. A value that reaches or has passed the end it is heading for
// turns back into the range at once, so a value left outside the range (or a range
// with From > To) never wanders through the whole 16-bit span.
void StepChannel(std::int16_t &aValue, bool &aInc, std::int16_t aFrom, std::int16_t aTo,
                 bool aChange) {
  // Equal ends hold the value still. Stepping with both at 10 would swing between 9 and 11.
  if (!aChange || aFrom == aTo)
    return;
  if (aInc) {
    // Turning steps straight back inside, so an end is held for one step only: 254, 255, 254. A
    // rising 300 with aTo at 255 becomes 254.
    if (aValue >= aTo) {
      aInc = false;
      aValue = static_cast<std::int16_t>(aTo - 1);
    } else {
      aValue = static_cast<std::int16_t>(aValue + 1);
    }
  } else {
    if (aValue <= aFrom) {
      aInc = true;
      aValue = static_cast<std::int16_t>(aFrom + 1);
    } else {
      aValue = static_cast<std::int16_t>(aValue - 1);
    }
  }
}

// Stretches the range to take in a colour set from outside. With 20 to 200 and a value of 230, aTo
// becomes 230; otherwise the next rising step would jump to 199.
void Widen(std::int16_t aValue, std::int16_t &aFrom, std::int16_t &aTo) {
  if (aValue < aFrom)
    aFrom = aValue;
  if (aValue > aTo)
    aTo = aValue;
}

} // namespace

TChangeColor::TChangeColor() {
  SetRandomColor();
  RedFrom = GreenFrom = BlueFrom = 0;
  SizeFrom = 1;
  RedTo = GreenTo = BlueTo = SizeTo = 255;
  fRInc = fGInc = fBInc = fSInc = true;
  RedChange = GreenChange = BlueChange = SizeChange = true;
}

void TChangeColor::IncColor() {
  StepChannel(fRed, fRInc, RedFrom, RedTo, RedChange);
  StepChannel(fGreen, fGInc, GreenFrom, GreenTo, GreenChange);
  StepChannel(fBlue, fBInc, BlueFrom, BlueTo, BlueChange);
  // Packed after all three channels have moved, so the colour never mixes old and new ones; the
  // size is no part of it.
  SetCurrenColor();
  StepChannel(fSize, fSInc, SizeFrom, SizeTo, SizeChange);
}

// Draws from the full span and leaves ranges and directions alone, so a value may lie outside a
// narrowed range until later steps bring it in.
void TChangeColor::SetRandomColor() {
  Randomize();
  fRed = static_cast<std::int16_t>(RandomRange(0, 255));
  fGreen = static_cast<std::int16_t>(RandomRange(0, 255));
  fBlue = static_cast<std::int16_t>(RandomRange(0, 255));
  fSize = static_cast<std::int16_t>(RandomRange(1, 255));
  SetCurrenColor();
}

// Draws new ranges, values, change flags and directions for the three colours; the size keeps its
// own.
void TChangeColor::SetRandomColorExt() {
  Randomize();
  auto drawChannel = [](std::int16_t &aFrom, std::int16_t &aTo, std::int16_t &aValue) {
    aFrom = static_cast<std::int16_t>(RandomRange(0, 230));
    // aFrom is at most 230, so the lower bound here is at most 240 and stays below 255. The gap of
    // 10 leaves room for a value strictly between the ends.
    aTo = static_cast<std::int16_t>(RandomRange(aFrom + 10, 255));
    aValue = static_cast<std::int16_t>(RandomRange(aFrom + 1, aTo - 1));
  };
  drawChannel(RedFrom, RedTo, fRed);
  drawChannel(GreenFrom, GreenTo, fGreen);
  drawChannel(BlueFrom, BlueTo, fBlue);
  RedChange = RandomChangeFlag();
  GreenChange = RandomChangeFlag();
  BlueChange = RandomChangeFlag();
  fRInc = RandomIncFlag();
  fGInc = RandomIncFlag();
  fBInc = RandomIncFlag();
  SetCurrenColor();
}

void TChangeColor::SetCurrenColor() {
  // Red goes in the lowest byte: red 255, green 128, blue 0 give 0x0080FF. The masks keep a
  // channel outside 0 to 255 from spilling into its neighbours.
  fCurrCol = (fRed & 0xFF) | ((fGreen & 0xFF) << 8) | ((fBlue & 0xFF) << 16);
}

void TChangeColor::SetColor(TColor AColor) {
  const TColor c = ColorToRGB(AColor);
  fCurrCol = c;
  fRed = static_cast<std::int16_t>(c & 0xFF);
  Widen(fRed, RedFrom, RedTo);
  fGreen = static_cast<std::int16_t>((c >> 8) & 0xFF);
  Widen(fGreen, GreenFrom, GreenTo);
  fBlue = static_cast<std::int16_t>((c >> 16) & 0xFF);
  Widen(fBlue, BlueFrom, BlueTo);
}

bool RandomIncFlag() { return RandomRange(1, 10) % 2 == 0; }

// False only for multiples of 3, so a channel is more likely to change than to stand still.
bool RandomChangeFlag() { return RandomRange(1, 12) % 3 != 0; }
