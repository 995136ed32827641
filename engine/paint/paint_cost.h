// What painting a design in pixels costs, worked out from its settings before anything is painted:
// the ink its pens lay down and the picture's own pixels, against one budget that keeps the
// largest design accepted to seconds of work. Both front ends hold designs to it.
#pragma once

#include <cstdint>

#include "engine/design/design.h"

// The work is counted in pixel writes: one unit is what the painter spends on one pixel of a wide
// pen's span. The budget is about ten seconds of one core painting and encoding a picture; the
// largest picture with hardly any curve takes three fifths of it.
inline constexpr uint64_t kPaintBudget = 50'000'000'000;
// About what one core gets through in a second, by the same measure.
inline constexpr uint64_t kPaintWorkPerSecond = kPaintBudget / 10;

struct PaintCost {
  // Pixels the pens sweep, summed over every visible layer and copy, overlaps counted each time
  // they are painted: the path's length times the pen's width, and the pen's square once a point.
  uint64_t ink = 0;
  uint64_t pixels = 0;     // the picture's own: filled, then encoded
  uint64_t points = 0;     // of every visible layer and copy
  uint64_t runs = 0;       // of one colour, each a path of its own in a vector file
  uint64_t penPoints = 0;  // each point times its pen's width in pixels
  // What painting the curves costs on the raster canvas, as pixel writes: the ink, and what each
  // point and each row of a wide line's span costs besides.
  uint64_t curveWork = 0;
  uint64_t work = 0;  // the curves' work and the picture's pixels together
  uint64_t limit = kPaintBudget;

  bool Fits() const { return work <= limit; }
};

// The cost of painting `design` as PaintDesign paints it on a design.width x design.height
// surface. Hidden layers cost nothing. Throws GyrelError where the painter would (a zero divisor
// in a layer's cycle count).
PaintCost DesignPaintCost(const Design& design);

// One layer's part of the design's cost (no pixels; nothing for a hidden one) at the design's
// size: for callers that change one layer of a large design and keep the others' sum.
PaintCost LayerPaintCost(const Design& design, const DesignLayer& layer);

// Throws GyrelError where painting `layer` (visible) would, before anything is drawn: a zero
// divisor in its cycle count, its colour step or its points per degree. So that a paint left for
// later, on another thread, cannot fail there.
void CheckLayerPaintable(const Design& design, const DesignLayer& layer);

// Throws GyrelError where the legend's painter would (the first layer's cycle count), hidden or
// not.
void CheckLegendPaintable(const Design& design);

// A count of work as a whole number: 0 for nothing (or NaN), the largest value from 2^64 up.
uint64_t SaturatedWork(double work);

// Two parts together, field by field; saturates rather than wraps.
PaintCost operator+(const PaintCost& a, const PaintCost& b);
