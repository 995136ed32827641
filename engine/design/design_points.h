// How many curve points a design's layers draw: what reading a design holds against
// kMaxDesignPoints, and what the painter's budget is counted in.
#pragma once

#include <cstdint>

#include "engine/design/design.h"

// Points of one copy of the layer's figure times its copies, as the painter walks them: the
// 32-bit point index of a figure whose count wraps draws no curve, so it counts 0. Throws
// GyrelError where the painter would (a zero divisor in the cycle count).
int64_t LayerPointCount(const DesignLayer& layer);

// The sum over every layer, hidden ones included, so that showing a hidden layer never takes a
// design past the budget.
int64_t DesignPointCount(const Design& design);
