// The eleven built-in samples that "se&T" writes into the window: gears, hole and three options.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One row, in the order the controls are set. The options are item indexes of their radio
// groups, not the texts shown.
struct SamplePreset {
  int32_t g1;
  int32_t g2;
  int32_t hole;
  int32_t colorStepIndex;
  int32_t sideIndex;
  int32_t movementIndex;
};

inline constexpr int32_t kSampleCount = 11;

extern const std::array<SamplePreset, kSampleCount> kSamplePresets;

// The row for sample number n, or nullptr when n is not a sample number.
const SamplePreset* FindSamplePreset(int32_t n);
