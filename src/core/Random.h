// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide pseudo-random generator.

#include <cstdint>

// Reseed from the high-resolution clock (or from the source set below).
void Randomize();
// Tests replace the clock as the reseed source so that reseeding operations repeat;
// nullptr restores the clock.
void RandomSetReseedSource(std::uint64_t (*aSource)());
// Reseed with a fixed value, so that a test can repeat a sequence.
void RandomSeed(std::uint64_t aSeed);
// A whole number r with a <= r < b. With b < a the draw is from [b, a); a = b gives a.
int RandomRange(int a, int b);

// One tick's interval with a random spread: a whole number of milliseconds drawn
// uniformly from aBaseMs x (1 - aSpreadPercent/100) to aBaseMs x (1 + aSpreadPercent/100),
// both ends included, and never below one second.
int SpreadInterval(int aBaseMs, int aSpreadPercent);
