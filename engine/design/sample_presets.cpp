#include "engine/design/sample_presets.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<SamplePreset, kSampleCount> kSamplePresets = {{
    {.g1 = 130, .g2 = 44, .hole = 8, .slow = {}, .colorStepIndex = 5, .side = 0, .movement = 1},
    {.g1 = 128, .g2 = 21, .hole = 10, .slow = {}, .colorStepIndex = 2, .side = 0, .movement = 1},
    {.g1 = 124, .g2 = 34, .hole = 10, .slow = {}, .colorStepIndex = 1, .side = 1, .movement = 1},
    {.g1 = 48, .g2 = 98, .hole = 9, .slow = {}, .colorStepIndex = 5, .side = 0, .movement = 1},
    {.g1 = 30, .g2 = 144, .hole = 10, .slow = {}, .colorStepIndex = 4, .side = 0, .movement = 1},
    {.g1 = 106, .g2 = 75, .hole = 10, .slow = {}, .colorStepIndex = 2, .side = 1, .movement = 1},
    // 6 to 9 repeat 1 to 4 with slipping in place of real rolling.
    {.g1 = 128, .g2 = 21, .hole = 10, .slow = {}, .colorStepIndex = 2, .side = 0, .movement = 0},
    {.g1 = 124, .g2 = 34, .hole = 10, .slow = {}, .colorStepIndex = 1, .side = 1, .movement = 0},
    {.g1 = 48, .g2 = 98, .hole = 9, .slow = {}, .colorStepIndex = 5, .side = 0, .movement = 0},
    {.g1 = 30, .g2 = 144, .hole = 10, .slow = {}, .colorStepIndex = 4, .side = 0, .movement = 0},
    {.g1 = 120, .g2 = 41, .hole = 7, .slow = {}, .colorStepIndex = 3, .side = 0, .movement = 0},
}};

}  // namespace

const SamplePreset* FindSamplePreset(int32_t n) {
  if (n < 0 || n >= kSampleCount) return nullptr;
  return &kSamplePresets[static_cast<std::size_t>(n)];
}

void ApplySamplePreset(const SamplePreset& sample, DesignLayer& layer) {
  ApplyFigureOverrides(sample, layer);
}
