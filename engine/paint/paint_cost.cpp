#include "engine/paint/paint_cost.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/error.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/geometry/gear.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/paint/design_paint.h"

namespace {

// What the painter spends, in pixel writes of a wide pen's span, as measured on the raster canvas
// and the PNG writer: a point of a thin curve (most of them repeat a pixel and stop early) and
// each of its pixels, which are written one at a time; a point of a wide one, and each row of its
// span; and each pixel of the picture, filled, then encoded.
constexpr double kThinPointWork = 12;
constexpr double kThinInkWork = 20;
constexpr double kPointWork = 72;
constexpr double kRowWork = 50;
constexpr double kPixelWork = 115;
// On a picture larger than the processor's cache, each row of a span is a miss of its own.
constexpr double kCachedPictureBytes = 32 << 20;
constexpr double kFarRowWork = 160;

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
// The painter's chords are never longer than this arc. A track's curve is measured piece by piece
// in the same way.
double CurveLength(const FigureGeometry& f, const DesignLayer& layer) {
  const CurveGeometry& g = f.curve;
  if (g.shaped) return g.shaped->PenPathLength() * g.trackScale;
  if (g.track) return g.track->PenPathLength(f.cycles) * g.trackScale;
  const double k = g.sigma * g.g1 / g.g2 + g.movement;
  const double a = std::abs(g.d);
  const double b = std::abs(g.f * g.r2 * k);
  const double turns = 2 * std::numbers::pi * f.cycles;
  const int64_t m =
      int64_t{static_cast<int32_t>(g.sigma)} * layer.g1 + (int64_t{layer.movement} - 1) * layer.g2;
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
  const FigureSettings settings = FigureSettingsOf(layer);
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, settings);
  // A point count that wrapped draws no curve.
  if (f.lastPoint < 0) return cost;
  const double copies = layer.copies;
  const double segments = static_cast<double>(f.lastPoint) * copies;
  const double length = CurveLength(f, layer) * (layer.scalePercent / 100.0) * copies;
  // The width SetLayerPen gives the surface.
  const double pen = std::max<double>(1, f.penWidth) * layer.pen;
  const double points = segments + copies;
  cost.points = SaturatedWork(points);
  cost.penPoints = SaturatedWork(points * pen);
  // A run of one colour is Step x Slow points.
  const double run = std::max(1.0, static_cast<double>(settings.colorStep) * layer.slow);
  cost.runs = SaturatedWork(copies * (std::floor(f.lastPoint / run) + 1));
  if (pen <= 1) {
    cost.ink = SaturatedWork(length);
    cost.curveWork = cost.work = SaturatedWork(kThinInkWork * length + kThinPointWork * points);
    return cost;
  }
  // A w x w square swept along a segment of length l covers about w^2 + w l (|cos| + |sin|)
  // pixels, 4 / pi on average over directions, and its rows are the segment's height plus w. A
  // segment whose ends round to one pixel paints nothing, and a segment moves to another pixel
  // about (|cos| + |sin|) l times: no more segments paint than the path's length allows.
  const double painted = std::min(segments, (4 / std::numbers::pi) * length + copies);
  const double ink = painted * pen * pen + (4 / std::numbers::pi) * pen * length;
  const double rows = painted * pen + (2 / std::numbers::pi) * length;
  cost.ink = SaturatedWork(ink);
  const double pictureBytes =
      4 * static_cast<double>(design.width) * static_cast<double>(design.height);
  const double rowWork = pictureBytes > kCachedPictureBytes ? kFarRowWork : kRowWork;
  cost.curveWork = cost.work = SaturatedWork(ink + rowWork * rows + kPointWork * points);
  return cost;
}

PaintCost DesignPaintCost(const Design& design) {
  PaintCost cost;
  const double pixels = static_cast<double>(design.width) * static_cast<double>(design.height);
  cost.pixels = SaturatedWork(pixels);
  cost.work = SaturatedWork(kPixelWork * pixels);
  for (const DesignLayer& layer : design.layers)
    cost = cost + LayerPaintCost(design, layer);
  return cost;
}

void CheckLayerPaintable(const Design& design, const DesignLayer& layer) {
  if (layer.hidden) return;
  const FigureSettings settings = FigureSettingsOf(layer);
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, settings);
  if (f.lastPoint < 0 || layer.copies < 1) return;
  // The colours come first in the painter, and a zero divisor stops it there.
  if (settings.colorStep == 0 || settings.slow == 0) throw GyrelError(kDivByZeroMessage);
}

void CheckLegendPaintable(const Design& design) {
  if (!design.legend || design.layers.empty()) return;
  MakeFigureGeometry(design.width, design.height, FigureSettingsOf(design.layers.front()));
}

uint64_t SaturatedWork(double work) {
  // 2^64 itself does not fit; anything from there up is "too much" all the same.
  constexpr double kMax = 18'446'744'073'709'549'568.0;
  if (!(work > 0)) return 0;
  return work >= kMax ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(work);
}

PaintCost operator+(const PaintCost& a, const PaintCost& b) {
  PaintCost sum;
  sum.ink = SaturatedSum(a.ink, b.ink);
  sum.pixels = SaturatedSum(a.pixels, b.pixels);
  sum.points = SaturatedSum(a.points, b.points);
  sum.runs = SaturatedSum(a.runs, b.runs);
  sum.penPoints = SaturatedSum(a.penPoints, b.penPoints);
  sum.curveWork = SaturatedSum(a.curveWork, b.curveWork);
  sum.work = SaturatedSum(a.work, b.work);
  sum.limit = a.limit;
  return sum;
}
