// The eleven built-in samples: gears, hole and three options, which "se&T" writes into the window
// and gyrel-render's --sample takes.
#pragma once

#include <cstdint>

#include "engine/design/design.h"
#include "engine/design/figure_model.h"

// One row: every field of a figure but the speed, which a sample leaves as it is. The options are
// item indexes of their radio groups, not the texts shown.
using SamplePreset = FigureOverrides;

inline constexpr int32_t kSampleCount = 11;

// The row for sample number n, or nullptr when n is not a sample number.
const SamplePreset* FindSamplePreset(int32_t n);

// Sets the layer's gears, hole, step, side and movement to the sample's.
void ApplySamplePreset(const SamplePreset& sample, DesignLayer& layer);
