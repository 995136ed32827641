// The numbers of one figure that follow from its settings and the surface size: where the figure
// sits, how large its gears are drawn, the pen width and how many points the curve has.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/design/figure_settings.h"
#include "engine/geometry/curve_points.h"

struct FigureGeometry {
  int32_t cycles = 0;  // turns of the arm before the curve closes (the legend's Cycle)
  int32_t margin = 0;  // room between the outer radius and the surface's edge
  int32_t half = 0;    // half the height: the figure's centre is (half, half)
  double outer = 0;    // the outer radius, half - margin
  double r1 = 0;       // radius of the fixed gear
  // What the point formulas need: centre, distance between the gears, r2, hole fraction, ...
  CurveGeometry curve;
  // The width the surface is asked for; a surface ignores a negative one, and one that reads
  // back 0 is given 1.
  int32_t penWidth = 0;
  // Index of the curve's last point; negative when the point count wrapped, and then no curve is
  // drawn.
  int32_t lastPoint = 0;
};

// Throws GyrelError on a zero divisor in the cycle count.
FigureGeometry MakeFigureGeometry(int32_t width, int32_t height, const FigureSettings& settings);

// Points 0 .. lastPoint of the figure's curve before rounding, in the pixels of a width x height
// picture: what the painter draws, for checks made from the formulas alone. Throws GyrelError as
// MakeFigureGeometry does, and for a figure TrackRefusal refuses.
std::vector<CurvePoint> UnroundedFigurePoints(const Figure& figure, int32_t width, int32_t height);
