#include "engine/paint_cost.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/design_paint.h"
#include "engine/figure_geometry.h"
#include "engine/gear.h"

namespace {

// What the painter spends besides the ink, in pixel writes, measured on the raster canvas and the
// PNG writer: computing and handing over one point of the curve, setting up one row of a wide
// line's span, and filling and encoding one pixel of the picture.
constexpr double kPointWork = 40;
constexpr double kRowWork = 30;
constexpr double kPixelWork = 12;

uint64_t Saturated(double value) {
  // 2^64 itself does not fit; anything from there up is "too much" all the same.
  constexpr double kMax = 18'446'744'073'709'549'568.0;
  if (!(value > 0)) return 0;
  return value >= kMax ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(value);
}

uint64_t SaturatedSum(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

// The length in pixels of one copy of the figure's curve at full size. The point is
// h + d e^(it) + f r2 e^(ikt) with k = sigma g1 / g2 + movement, so its speed is
// sqrt(a^2 + b^2 + 2ab cos((k - 1) t)) with a = |d|, b = |f r2 k|. Over the whole curve,
// t = 0 .. 2 pi cycles, the cosine runs through a whole number of turns,
// m = (sigma g1 + (movement - 1) g2) / gcd, so the length is 2 pi cycles times the speed's mean
// over one turn: (2 / pi) (a + b) E(2 sqrt(ab) / (a + b)), E the complete elliptic integral.
// The painter's chords are never longer than this arc.
double CurveLength(const FigureGeometry& f, const DesignLayer& layer) {
  const CurveGeometry& g = f.curve;
  const double k = g.sigma * g.g1 / g.g2 + g.movement;
  const double a = std::abs(g.d);
  const double b = std::abs(g.f * g.r2 * k);
  const double turns = 2 * std::numbers::pi * f.cycles;
  const int64_t m =
      int64_t{static_cast<int32_t>(g.sigma)} * layer.g1 + int64_t{layer.movement - 1} * layer.g2;
  if (m == 0) return turns * std::abs(g.d + g.f * g.r2 * k);
  if (a + b == 0) return 0;
  const double modulus = 2 * std::sqrt(a * b) / (a + b);
  return turns * (2 / std::numbers::pi) * (a + b) * std::comp_ellint_2(std::min(modulus, 1.0));
}

}  // namespace

PaintCost LayerPaintCost(const Design& design, const DesignLayer& layer) {
  PaintCost cost;
  cost.limit = kPaintBudget;
  if (layer.hidden || layer.copies < 1) return cost;
  const FigureGeometry f =
      MakeFigureGeometry(design.width, design.height, LayerFigureSettings(layer));
  // A point count that wrapped draws no curve.
  if (f.lastPoint < 0) return cost;
  const double copies = layer.copies;
  const double segments = static_cast<double>(f.lastPoint) * copies;
  const double length = CurveLength(f, layer) * (layer.scalePercent / 100.0) * copies;
  // The width SetLayerPen gives the surface.
  const double pen = std::max<double>(1, f.penWidth) * layer.pen;
  double ink = length;
  double rows = 0;
  if (pen > 1) {
    // A w x w square swept along a segment of length l covers about w^2 + w l (|cos| + |sin|)
    // pixels, 4 / pi on average over directions; its rows are the segment's height plus w.
    ink = segments * pen * pen + (4 / std::numbers::pi) * pen * length;
    rows = segments * pen + (2 / std::numbers::pi) * length;
  }
  cost.ink = Saturated(ink);
  cost.work = Saturated(ink + kRowWork * rows + kPointWork * (segments + copies));
  return cost;
}

PaintCost DesignPaintCost(const Design& design) {
  PaintCost cost;
  const double pixels = static_cast<double>(design.width) * static_cast<double>(design.height);
  cost.pixels = Saturated(pixels);
  cost.work = Saturated(kPixelWork * pixels);
  for (const DesignLayer& layer : design.layers)
    cost = cost + LayerPaintCost(design, layer);
  return cost;
}

PaintCost operator+(const PaintCost& a, const PaintCost& b) {
  PaintCost sum;
  sum.ink = SaturatedSum(a.ink, b.ink);
  sum.pixels = SaturatedSum(a.pixels, b.pixels);
  sum.work = SaturatedSum(a.work, b.work);
  sum.limit = a.limit;
  return sum;
}
