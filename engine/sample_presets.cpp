/*
 * Keeps a constant table of layer settings, looked up by number from 0 and copied into a layer.
 */
#include "engine/sample_presets.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<SamplePreset, kSampleCount> kSamplePresets = {{
    {130, 44, 8, 5, 0, 1},
    {128, 21, 10, 2, 0, 1},
    {124, 34, 10, 1, 1, 1},
    {48, 98, 9, 5, 0, 1},
    {30, 144, 10, 4, 0, 1},
    {106, 75, 10, 2, 1, 1},
    // 6 to 9 repeat 1 to 4 with slipping in place of real rolling.
    {128, 21, 10, 2, 0, 0},
    {124, 34, 10, 1, 1, 0},
    {48, 98, 9, 5, 0, 0},
    {30, 144, 10, 4, 0, 0},
    {120, 41, 7, 3, 0, 0},
}};

}  // namespace

const SamplePreset* FindSamplePreset(int32_t n) {
  // Checked before the cast, which would turn a negative number into a huge index.
  if (n < 0 || n >= kSampleCount) return nullptr;
  return &kSamplePresets[static_cast<std::size_t>(n)];
}

// Overwrites six settings and leaves the layer's others, such as colours and copies, as they were.
void ApplySamplePreset(const SamplePreset& sample, DesignLayer& layer) {
  layer.g1 = sample.g1;
  layer.g2 = sample.g2;
  layer.hole = sample.hole;
  layer.colorStepIndex = sample.colorStepIndex;
  layer.side = sample.sideIndex;
  layer.movement = sample.movementIndex;
}
