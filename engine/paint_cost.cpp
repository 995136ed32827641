#include "engine/paint_cost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/design_paint.h"
#include "engine/design_points.h"
#include "engine/error.h"
#include "engine/figure_geometry.h"
#include "engine/int32_wrap.h"

namespace {

// Costs against one pixel write, measured on this program's raster with the vector kernels: a
// point's own work (its position, its colour, the call that draws it), and a segment's setting up
// when it moves, each for the one-pixel pen's fast path and for a wider pen.
constexpr double kThinPointCost = 3;
constexpr double kThinSegmentCost = 5;
constexpr double kWidePointCost = 25;
constexpr double kWideSegmentCost = 60;

double CurveLength(const FigureGeometry& f, const DesignLayer& layer, int32_t slow) {
  if (f.lastPoint < 0 || layer.copies < 1 || slow == 0) return 0;
  // The pen point turns about the gear centre, which turns about the figure's: its speed is at
  // most the sum of the two arms' speeds, per radian of the arm.
  const CurveGeometry& g = f.curve;
  const double turn = g.g2 != 0 ? std::abs(g.sigma * g.g1 / g.g2 + g.movement) : 0;
  const double speed = std::abs(g.d) + std::abs(g.r2 * g.f) * turn;
  const double radians = f.lastPoint / std::abs(static_cast<double>(slow)) * std::numbers::pi / 180;
  const double length = layer.copies * radians * speed * layer.scalePercent / 100.0;
  return std::isfinite(length) ? length : 0;
}

}  // namespace

double LayerCurveLength(const Design& design, size_t index) {
  const DesignLayer& layer = design.layers.at(index);
  const FigureSettings s = LayerFigureSettings(layer);
  return CurveLength(MakeFigureGeometry(design.width, design.height, s), layer, s.slow);
}

double LayerPaintCost(const Design& design, size_t index) {
  const DesignLayer& layer = design.layers.at(index);
  if (layer.hidden) return 0;
  const FigureSettings s = LayerFigureSettings(layer);
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, s);
  if (f.lastPoint < 0 || layer.copies < 1) return 0;
  // The colours come first in the painter, and a zero divisor stops it there.
  if (s.colorStep == 0 || s.slow == 0) throw GyrelError(kDivByZeroMessage);
  const double points = static_cast<double>(LayerPointCount(layer));
  const double length = CurveLength(f, layer, s.slow);
  int32_t pen = SaturateInt32(int64_t{f.penWidth} * layer.pen);
  if (pen == 0) pen = layer.pen;
  const double width = std::max(1, pen);
  // A segment that stays on its pixel draws nothing; the others, at most one a pixel of length.
  const double moving = std::min(points, length + layer.copies);
  if (width == 1) return points * kThinPointCost + moving * kThinSegmentCost + length;
  return points * kWidePointCost + moving * (kWideSegmentCost + width * width) + length * width;
}

void CheckLegendPaintable(const Design& design) {
  if (!design.legend || design.layers.empty()) return;
  MakeFigureGeometry(design.width, design.height, LayerFigureSettings(design.layers.front()));
}
