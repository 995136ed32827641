#include "engine/geometry/figure_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/gear.h"
#include "engine/paint/color_wheel.h"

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

// For a view on a surface of known size: whether the segments that end at points first .. first +
// count - 1 all stay further from the surface than the pen reaches, so that they draw nothing.
// Over those points and the one before them the arm turns by at most dt and the pen hole by dphi,
// so no point strays further than |d| dt + |r2 f| dphi from the first of them (a chord is no
// longer than its arc), and a segment lies within that reach of it. A track's pieces are not
// bounded so simply: never.
bool SegmentsBeyondSurface(TCanvas& canvas, const CurveGeometry& g, const CurvePlacement& placement,
                           int64_t first, int32_t count) {
  if (!placement.viewed || placement.surfaceWidth <= 0 || placement.surfaceHeight <= 0 || g.track)
    return false;
  const int64_t from = first > 0 ? first - 1 : 0;
  const double dt = (static_cast<double>(first + count - from) * std::numbers::pi / 180) / g.slow;
  const double dphi = dt * std::fabs(g.sigma * g.g1 / g.g2 + g.movement);
  const double reach = std::fabs(g.d) * dt + std::fabs(g.r2 * g.f) * dphi;
  const CurvePoint c = PlaceCurvePoint(placement, ExactCurvePointAt(g, static_cast<int32_t>(from)));
  // Rounding moves a point by half a pixel, and the pen covers its width about the line.
  const double margin =
      reach * std::fabs(placement.scale) * std::fabs(placement.zoom) + canvas.PenWidth() + 2;
  return c.x + margin < 0 || c.y + margin < 0 || c.x - margin >= placement.surfaceWidth ||
         c.y - margin >= placement.surfaceHeight;
}

// A surface that takes exact points gets them unrounded, whatever the kernel, placed as the
// others' are before they are rounded.
// Segments ending at points begin .. last; a later piece starts from the point before it, so the
// pieces of a curve drawn one after another give the calls of the whole curve drawn at once, plus a
// MoveTo to where the pen already is.
void PaintCurveInBatches(TCanvas& canvas, const CurveGeometry& geometry, int32_t begin,
                         int32_t last, int32_t step, int32_t slow, std::span<const TColor> palette,
                         const CurvePlacement& placement, CurveKernel kernel) {
  const bool exact = canvas.TakesExactPoints();
  const CurvePointGenerator generator(geometry, kernel, placement);
  int32_t xs[kBatch];
  int32_t ys[kBatch];
  double exactXs[kBatch];
  double exactYs[kBatch];
  TColor colors[kBatch];
  if (begin > 0 && begin <= last) {
    if (exact) {
      CurvePoint p = ExactCurvePointAt(geometry, begin - 1);
      if (!placement.identity) p = PlaceCurvePoint(placement, p);
      canvas.MoveToExact(p.x, p.y);
    } else {
      generator.Compute(begin - 1, 1, xs, ys);
      canvas.MoveTo(xs[0], ys[0]);
    }
  }
  for (int64_t first = begin; first <= last;) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(kBatch, last - first + 1));
    // Colours first: a zero divisor must stop the painter before anything of the curve is drawn.
    FillColors(first, count, step, slow, palette, colors);
    if (!exact && SegmentsBeyondSurface(canvas, geometry, placement, first, count)) {
      // Only where the pen ends matters, for the segment after these.
      generator.Compute(static_cast<int32_t>(first + count - 1), 1, xs, ys);
      canvas.SetPenColor(colors[count - 1]);
      canvas.MoveTo(xs[0], ys[0]);
      first += count;
      continue;
    }
    if (exact) {
      for (int32_t k = 0; k < count; ++k) {
        CurvePoint p = ExactCurvePointAt(geometry, static_cast<int32_t>(first + k));
        if (!placement.identity) p = PlaceCurvePoint(placement, p);
        exactXs[k] = p.x;
        exactYs[k] = p.y;
      }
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
    PaintCurveInBatches(canvas, f.curve, 0, f.lastPoint, step, slow, palette, placement, kernel);
  }
}

void PaintCurvePoints(TCanvas& canvas, const FigureGeometry& f, int32_t step, int32_t slow,
                      std::span<const TColor> palette, const CurvePlacement& placement,
                      CurveKernel kernel, int32_t first, int32_t last) {
  last = std::min(last, f.lastPoint);
  if (first < 0 || first > last) return;
  PaintCurveInBatches(canvas, f.curve, first, last, step, slow, palette, placement, kernel);
}
