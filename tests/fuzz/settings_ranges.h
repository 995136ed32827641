// The documented range of every setting a picture carries, checked on what the readers and the
// command line give.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "output/design/picture_settings.h"
#include "tests/fuzz/fuzz_require.h"

inline bool InRange(int32_t value, int32_t lo, int32_t hi) {
  return value >= lo && value <= hi;
}

// Every field that is there lies in its range, and a version is a short word of digits,
// letters, dots, dashes and pluses.
inline void RequireCarriedInRange(const CarriedSettings& s) {
  const auto in = [](const std::optional<int32_t>& value, int32_t lo, int32_t hi) {
    return !value || InRange(*value, lo, hi);
  };
  // A polygon or lobed track takes more teeth all round than a ring.
  const bool ring = !s.track || *s.track == 0;
  Require(in(s.g1, 10, ring ? 144 : 999) && in(s.g2, 10, 144), "a gear out of range");
  Require(in(s.track, 0, 2) && in(s.sides, 2, 12) && in(s.corner, 1, 999) && in(s.bulge, 1, 9999),
          "a track field out of range");
  Require(in(s.hole, 0, 10), "hole out of range");
  Require(in(s.slow, 1, 100), "slow out of range");
  Require(in(s.colorStepIndex, 0, 5), "step index out of range");
  Require(in(s.side, 0, 1) && in(s.movement, 0, 1) && in(s.background, 0, 1),
          "a choice out of range");
  Require(in(s.width, 16, 16384) && in(s.height, 16, 16384), "size out of range");
  Require(s.version.size() <= 32 && std::all_of(s.version.begin(), s.version.end(),
                                                [](char c) {
                                                  return (c >= '0' && c <= '9') ||
                                                         (c >= 'a' && c <= 'z') ||
                                                         (c >= 'A' && c <= 'Z') || c == '.' ||
                                                         c == '-' || c == '+';
                                                }),
          "a version that is not a short word");
}

inline void RequireSettingsInRange(const PictureSettings& s) {
  CarriedSettings all;
  all.g1 = s.g1, all.g2 = s.g2, all.hole = s.hole, all.slow = s.slow;
  all.colorStepIndex = s.colorStepIndex, all.side = s.side, all.movement = s.movement;
  all.background = s.background, all.width = s.width, all.height = s.height;
  RequireCarriedInRange(all);
}
