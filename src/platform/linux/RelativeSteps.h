// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Back ends that can only move the pointer by an offset: the compositor keeps the real
// position to itself, so each absolute target becomes the step from the previous one.
// The line walk moves one pixel at a time, so the pointer follows the walk's steps.

#include "PointerBackEnd.h"

#include <cstdint>

struct TRelativeSteps {
  // Answers false (nothing to send) for the first position and for a repeated one.
  bool Step(int aX, int aY, int &aDx, int &aDy) {
    const bool first = !fKnown;
    aDx = aX - fX;
    aDy = aY - fY;
    fX = aX;
    fY = aY;
    fKnown = true;
    return !first && (aDx != 0 || aDy != 0);
  }

  // The pointer stands at (aX, aY): the next step is counted from there.
  void SetOrigin(int aX, int aY) {
    fX = aX;
    fY = aY;
    fKnown = true;
  }

private:
  bool fKnown = false;
  int fX = 0;
  int fY = 0;
};

// Linux input button codes (linux/input-event-codes.h), which every compositor takes.
inline constexpr int kButtonLeft = 0x110;
inline constexpr int kButtonRight = 0x111;

// Calls aEmit(button, pressed) for each button event that mouse_event's flags stand for:
// presses before releases, left before right, as the flags are listed.
template <class TEmit> void ForEachButtonEvent(std::uint32_t aFlags, TEmit &&aEmit) {
  struct {
    std::uint32_t Flag;
    int Button;
    bool Press;
  } const steps[] = {{MOUSEEVENTF_LEFTDOWN, kButtonLeft, true},
                     {MOUSEEVENTF_LEFTUP, kButtonLeft, false},
                     {MOUSEEVENTF_RIGHTDOWN, kButtonRight, true},
                     {MOUSEEVENTF_RIGHTUP, kButtonRight, false}};
  for (const auto &step : steps)
    if (aFlags & step.Flag)
      aEmit(step.Button, step.Press);
}
