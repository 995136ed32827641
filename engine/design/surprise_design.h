// "Surprise me": a design chosen at random from a seed, but one worth looking at. The choice is
// made with integer arithmetic alone and a generator of our own, so that a seed gives the same
// design on every machine and with every library.
#pragma once

#include <cstdint>

#include "engine/design/design.h"

// splitmix64: small, fast and fully defined by its few lines.
class SurpriseRandom {
 public:
  explicit SurpriseRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A number in lo..hi, both included (lo <= hi). The modulo's bias is far below anything seen.
  int32_t Between(int32_t lo, int32_t hi);

 private:
  uint64_t state_;
};

// One to three layers, each with a pen hole other than 0, G1 ≠ G2, a figure that takes more than
// one lap to close and no more than a few dozen, colours from a palette that goes together, and
// a few copies now and then; now and then a polygon or lobed track that can take its wheel. The
// design's fields (size, background, legend) are left at their defaults.
Design SurpriseDesign(uint64_t seed);
