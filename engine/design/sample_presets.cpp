#include "engine/design/sample_presets.h"

#include <array>
#include <cstddef>

namespace {

// Every sample rolls a round wheel with its hole unturned on a ring, whatever track and wheel the
// layer had, and leaves the speed alone.
constexpr SamplePreset Sample(int32_t g1, int32_t g2, int32_t hole, int32_t colorStepIndex,
                              int32_t side, int32_t movement) {
  SamplePreset sample;
  sample.g1 = g1;
  sample.g2 = g2;
  sample.hole = hole;
  sample.colorStepIndex = colorStepIndex;
  sample.side = side;
  sample.movement = movement;
  sample.track = 0;
  sample.wheel = 0;
  sample.holeAngle = 0;
  return sample;
}

constexpr std::array<SamplePreset, kSampleCount> kSamplePresets = {
    Sample(130, 44, 8, 5, 0, 1),
    Sample(128, 21, 10, 2, 0, 1),
    Sample(124, 34, 10, 1, 1, 1),
    Sample(48, 98, 9, 5, 0, 1),
    Sample(30, 144, 10, 4, 0, 1),
    Sample(106, 75, 10, 2, 1, 1),
    // 6 to 9 repeat 1 to 4 with slipping in place of real rolling.
    Sample(128, 21, 10, 2, 0, 0),
    Sample(124, 34, 10, 1, 1, 0),
    Sample(48, 98, 9, 5, 0, 0),
    Sample(30, 144, 10, 4, 0, 0),
    Sample(120, 41, 7, 3, 0, 0),
};

}  // namespace

const SamplePreset* FindSamplePreset(int32_t n) {
  if (n < 0 || n >= kSampleCount) return nullptr;
  return &kSamplePresets[static_cast<std::size_t>(n)];
}

void ApplySamplePreset(const SamplePreset& sample, DesignLayer& layer) {
  ApplyFigureOverrides(sample, layer);
}
