// What painting a design's layers costs on a pixel surface, worked out from the figures' sizes
// before any point is drawn: how a front end chooses between painting at once and painting while
// it goes on answering.
#pragma once

#include <cstddef>

#include "engine/design.h"

// The length in pixels of all the copies of layer `index`'s curve at design.width x
// design.height, bounded from above by the pen's greatest speed (the two arms' speeds added) times
// the angle the arm turns through. Zero for a curve that is not drawn.
double LayerCurveLength(const Design& design, size_t index);

// The cost of layer `index` of `design` painted at design.width x design.height, in pixel writes:
// each point's own work, plus the ink, the length of the curve (at most its pen's greatest speed
// times the angle it turns through) times the pen's width, plus a pen's square for each segment
// that moves. Zero for a hidden layer. Throws GyrelError where the painter would (a zero divisor
// in the cycle count or the colour step), so that a paint left for later cannot fail.
double LayerPaintCost(const Design& design, size_t index);

// Throws GyrelError where the legend's painter would (the first layer's cycle count), hidden or
// not.
void CheckLegendPaintable(const Design& design);
