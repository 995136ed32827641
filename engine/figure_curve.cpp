#include "engine/figure_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/color_wheel.h"
#include "engine/gear.h"
#include "engine/rounding.h"

namespace {

// Points per batch handed to the surface.
constexpr int32_t kBatch = 2048;

// Colours of points first .. first + count - 1: wheel step (i div step) div slow.
void FillColors(int64_t first, int32_t count, int32_t step, int32_t slow,
                std::span<const TColor> palette, TColor* colors) {
  if (step > 0 && slow > 0) {
    // For positive divisors the nested quotient is i div (step * slow): a run of that many points
    // shares a colour, which saves two divisions per point.
    const int64_t run = static_cast<int64_t>(step) * slow;
    int64_t index = first / run;
    int64_t left = run - first % run;
    for (int32_t k = 0; k < count; ++index) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, count - k));
      std::fill(colors + k, colors + k + n, PaletteColor(palette, static_cast<int32_t>(index)));
      k += n;
      left = run;
    }
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = static_cast<int32_t>(first + k);
    colors[k] = PaletteColor(palette, DivTrunc(DivTrunc(i, step), slow));
  }
}

void PaintCurveOnePointAtATime(TCanvas& canvas, const CurveGeometry& geometry, int32_t last,
                               int32_t step, int32_t slow, std::span<const TColor> palette) {
  // 64-bit counter: last may be INT32_MAX.
  for (int64_t i = 0; i <= last; ++i) {
    const int32_t point = static_cast<int32_t>(i);
    canvas.SetPenColor(PaletteColor(palette, DivTrunc(DivTrunc(point, step), slow)));
    const CurvePixel p = CurvePointAt(geometry, point);
    if (point == 0) canvas.MoveTo(p.x, p.y);
    canvas.LineTo(p.x, p.y);
  }
}

// The placement over a whole batch, in place: one plain loop the compiler may vectorize.
void Place(const CurvePlacement& p, int32_t count, double* xs, double* ys) {
  const double c = p.centre, s = p.scale, cs = p.cos, sn = p.sin;
  for (int32_t k = 0; k < count; ++k) {
    const double dx = xs[k] - c;
    const double dy = ys[k] - c;
    xs[k] = c + s * (dx * cs - dy * sn);
    ys[k] = c + s * (dx * sn + dy * cs);
  }
}

// Coordinates beyond this go through RoundToInt32, which saturates.
constexpr double kMaxFastCoordinate = 2e9;

// Rounds placed points first .. first + count - 1. Points from a vector kernel are a hair off the
// exact ones; where that could tip the rounding (near a half-pixel tie, or not a number at all)
// the point is worked out again from ExactCurvePointAt, so every kernel gives the same pixels.
void RoundPlaced(const CurveGeometry& geometry, const CurvePointGenerator& generator,
                 const CurvePlacement& placement, int64_t first, int32_t count,
                 const double* placedXs, const double* placedYs, int32_t* xs, int32_t* ys) {
  if (generator.Exact()) {
    for (int32_t k = 0; k < count; ++k) {
      xs[k] = RoundToInt32(placedXs[k]);
      ys[k] = RoundToInt32(placedYs[k]);
    }
    return;
  }
  // The turn keeps distances and the scale multiplies them.
  const double limit = 0.5 - 2 * generator.Tolerance() * std::max(1.0, std::fabs(placement.scale));
  for (int32_t k = 0; k < count; ++k) {
    const double x = placedXs[k], y = placedYs[k];
    const double rx = std::nearbyint(x), ry = std::nearbyint(y);
    if (std::fabs(x - rx) < limit && std::fabs(y - ry) < limit &&
        std::fabs(x) < kMaxFastCoordinate && std::fabs(y) < kMaxFastCoordinate) {
      xs[k] = static_cast<int32_t>(rx);
      ys[k] = static_cast<int32_t>(ry);
      continue;
    }
    const CurvePoint p = ExactCurvePointAt(geometry, static_cast<int32_t>(first + k));
    double px = p.x, py = p.y;
    Place(placement, 1, &px, &py);
    xs[k] = RoundToInt32(px);
    ys[k] = RoundToInt32(py);
  }
}

// A surface that takes exact points gets them unrounded, whatever the kernel; a placed curve is
// worked out on the unrounded points and rounded afterwards.
void PaintCurveInBatches(TCanvas& canvas, const CurveGeometry& geometry, int32_t last, int32_t step,
                         int32_t slow, std::span<const TColor> palette,
                         const CurvePlacement& placement, CurveKernel kernel) {
  const bool exact = canvas.TakesExactPoints();
  const CurvePointGenerator generator(geometry, kernel);
  int32_t xs[kBatch];
  int32_t ys[kBatch];
  double exactXs[kBatch];
  double exactYs[kBatch];
  TColor colors[kBatch];
  for (int64_t first = 0; first <= last;) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(kBatch, last - first + 1));
    // Colours first: a zero divisor must stop the painter before anything of the curve is drawn.
    FillColors(first, count, step, slow, palette, colors);
    if (exact) {
      for (int32_t k = 0; k < count; ++k) {
        const CurvePoint p = ExactCurvePointAt(geometry, static_cast<int32_t>(first + k));
        exactXs[k] = p.x;
        exactYs[k] = p.y;
      }
      if (!placement.identity) Place(placement, count, exactXs, exactYs);
    } else if (!placement.identity) {
      generator.ComputeUnrounded(static_cast<int32_t>(first), count, exactXs, exactYs);
      Place(placement, count, exactXs, exactYs);
      RoundPlaced(geometry, generator, placement, first, count, exactXs, exactYs, xs, ys);
    } else {
      generator.Compute(static_cast<int32_t>(first), count, xs, ys);
    }
    const int32_t skip = first == 0 ? 1 : 0;
    if (first == 0) {
      canvas.SetPenColor(colors[0]);
      if (exact) {
        canvas.MoveToExact(exactXs[0], exactYs[0]);
      } else {
        canvas.MoveTo(xs[0], ys[0]);
        canvas.LineTo(xs[0], ys[0]);
      }
    }
    if (count > skip && exact) {
      canvas.PolylineToExact(exactXs + skip, exactYs + skip, colors + skip, count - skip);
    } else if (count > skip) {
      canvas.PolylineTo(xs + skip, ys + skip, colors + skip, count - skip);
    }
    first += count;
  }
}

}  // namespace

CurvePlacement MakeCurvePlacement(double centre, double degrees, double scale) {
  if (degrees == 0 && scale == 1) return {};
  const double theta = degrees * std::numbers::pi / 180;
  return {false, centre, scale, std::cos(theta), std::sin(theta)};
}

TColor PaletteColor(std::span<const TColor> palette, int32_t n) {
  if (palette.empty()) return WheelColor(n);
  if (n < 0) return 0;
  return palette[static_cast<size_t>(n) % palette.size()];
}

void PaintCurve(TCanvas& canvas, const FigureGeometry& f, int32_t step, int32_t slow,
                std::span<const TColor> palette, const CurvePlacement& placement,
                CurveKernel kernel) {
  // A product that wrapped to a negative value leaves the curve out.
  if (f.lastPoint < 0) return;
  if (kernel == CurveKernel::kScalar && placement.identity && !canvas.TakesExactPoints()) {
    PaintCurveOnePointAtATime(canvas, f.curve, f.lastPoint, step, slow, palette);
  } else {
    PaintCurveInBatches(canvas, f.curve, f.lastPoint, step, slow, palette, placement, kernel);
  }
}
