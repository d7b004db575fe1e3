/*
 * Keeps one 64-bit Mersenne Twister for the whole process and draws from it; it starts from seed
 * 1, so draws repeat between runs until something reseeds it.
 */
#include "Random.h"

#include <chrono>
#include <random>

namespace {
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
  // The distribution includes both ends, so b - 1 keeps b out: (3, 5) gives 3 or 4.
  std::uniform_int_distribution<long long> dist(a, static_cast<long long>(b) - 1);
  return static_cast<int>(dist(Generator()));
}
