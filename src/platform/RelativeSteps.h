#pragma once
// Back ends that can only move the pointer by an offset: the compositor keeps the real
// position to itself, so each absolute target becomes the step from the previous one.
// The line walk moves one pixel at a time, so the pointer follows the walk's steps.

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

private:
  bool fKnown = false;
  int fX = 0;
  int fY = 0;
};

// Linux input button codes (linux/input-event-codes.h), which every compositor takes.
inline constexpr int kButtonLeft = 0x110;
inline constexpr int kButtonRight = 0x111;
