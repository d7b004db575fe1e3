// SPDX-License-Identifier: GPL-3.0-or-later
#include "Random.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

namespace {
// One shared engine, seeded with 1 until Randomize or RandomSeed reseeds it, feeds RandomRange,
// and SpreadInterval draws through that.
std::mt19937_64 &Generator() {
  static std::mt19937_64 generator(1);
  return generator;
}
std::uint64_t (*gReseedSource)() = nullptr;
} // namespace

void RandomSetReseedSource(std::uint64_t (*aSource)()) { gReseedSource = aSource; }

void Randomize() {
  if (gReseedSource) {
    RandomSeed(gReseedSource());
    return;
  }
  RandomSeed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void RandomSeed(std::uint64_t aSeed) { Generator().seed(aSeed); }

int RandomRange(int a, int b) {
  if (b < a)
    std::swap(a, b);
  if (a == b)
    return a;
  // The distribution includes both ends, so 3 and 7 draw from 3 to 6.
  std::uniform_int_distribution<long long> dist(a, static_cast<long long>(b) - 1);
  return static_cast<int>(dist(Generator()));
}

int SpreadInterval(int aBaseMs, int aSpreadPercent) {
  constexpr int kShortestMs = 1000;
  const long long spread = static_cast<long long>(aBaseMs) * std::clamp(aSpreadPercent, 0, 100) / 100;
  const long long low = std::max<long long>(aBaseMs - spread, 0);
  // The cap leaves room for the + 1 below, which makes the upper end reachable: 80000 with 10
  // percent draws from 72000 to 88000.
  const long long high = std::min<long long>(static_cast<long long>(aBaseMs) + spread, INT32_MAX - 1);
  const int drawn = spread == 0 ? aBaseMs : RandomRange(int(low), int(high) + 1);
  // Raised after the draw, so every result under 1000 becomes exactly 1000.
  return std::max(drawn, kShortestMs);
}
