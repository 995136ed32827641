#include "engine/figure.h"

#include <algorithm>

#include "engine/color_wheel.h"
#include "engine/gear.h"
#include "engine/int32_wrap.h"
#include "engine/legend.h"
#include "engine/rounding.h"

namespace {

// Points per batch handed to the surface.
constexpr int32_t kBatch = 2048;

// Wheel colours of points first .. first + count - 1: (i div step) div slow.
void FillColors(int64_t first, int32_t count, int32_t step, int32_t slow, TColor* colors) {
  if (step > 0 && slow > 0) {
    // For positive divisors the nested quotient is i div (step * slow): a run of that many points
    // shares a colour, which saves two divisions per point.
    const int64_t run = static_cast<int64_t>(step) * slow;
    int64_t index = first / run;
    int64_t left = run - first % run;
    for (int32_t k = 0; k < count; ++index) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, count - k));
      std::fill(colors + k, colors + k + n, WheelColor(static_cast<int32_t>(index)));
      k += n;
      left = run;
    }
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = static_cast<int32_t>(first + k);
    colors[k] = WheelColor(DivTrunc(DivTrunc(i, step), slow));
  }
}

void PaintCurveOnePointAtATime(TCanvas& canvas, const CurveGeometry& geometry, int32_t last,
                               int32_t step, int32_t slow) {
  // 64-bit counter: last may be INT32_MAX.
  for (int64_t i = 0; i <= last; ++i) {
    const int32_t point = static_cast<int32_t>(i);
    canvas.SetPenColor(WheelColor(DivTrunc(DivTrunc(point, step), slow)));
    const CurvePixel p = CurvePointAt(geometry, point);
    if (point == 0) canvas.MoveTo(p.x, p.y);
    canvas.LineTo(p.x, p.y);
  }
}

void PaintCurveInBatches(TCanvas& canvas, const CurveGeometry& geometry, int32_t last, int32_t step,
                         int32_t slow, CurveKernel kernel) {
  const CurvePointGenerator generator(geometry, kernel);
  int32_t xs[kBatch];
  int32_t ys[kBatch];
  TColor colors[kBatch];
  for (int64_t first = 0; first <= last;) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(kBatch, last - first + 1));
    // Colours first: a zero divisor must stop the painter before anything of the curve is drawn.
    FillColors(first, count, step, slow, colors);
    generator.Compute(static_cast<int32_t>(first), count, xs, ys);
    int32_t skip = 0;
    if (first == 0) {
      canvas.SetPenColor(colors[0]);
      canvas.MoveTo(xs[0], ys[0]);
      canvas.LineTo(xs[0], ys[0]);
      skip = 1;
    }
    if (count > skip) canvas.PolylineTo(xs + skip, ys + skip, colors + skip, count - skip);
    first += count;
  }
}

}  // namespace

void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings) {
  PaintFigure(canvas, width, height, background, settings, FastestCurveKernel());
}

void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings, CurveKernel kernel) {
  const FigureSettings& s = settings;
  const TColor backgroundColor = BackgroundColor(background);
  const TColor ink = InkColor(background);
  if (backgroundColor == 0) {
    canvas.SetPenColor(backgroundColor);
    canvas.SetBrushColor(backgroundColor);
    canvas.Rectangle(0, 0, width, height);
  }

  const int32_t cycles = CycleCount(s.g1, s.g2);
  const int32_t m = RoundToInt32(height * (1.0 / 21));
  const int32_t h = DivTrunc(height, 2);
  // g makes |d| + r2 equal the outer radius, so a hole at 10/10 just reaches it.
  int32_t g;
  if (s.side == 0) {
    g = s.g1 < s.g2 ? WrapSub(WrapMul(2, s.g2), s.g1) : s.g1;
  } else {
    g = WrapAdd(s.g1, WrapMul(2, s.g2));
  }
  const int32_t sigma = WrapSub(WrapMul(2, s.side), 1);

  const double outer = WrapSub(h, m);
  const double r1 = (s.g1 * outer) / g;
  const double r2 = (s.g2 * outer) / g;
  CurveGeometry geometry;
  geometry.h = h;
  geometry.d = sigma * r2 + r1;
  geometry.r2 = r2;
  geometry.f = s.hole / 10.0;
  geometry.sigma = sigma;
  geometry.g1 = s.g1;
  geometry.g2 = s.g2;
  geometry.movement = s.movement;
  geometry.slow = s.slow;

  canvas.SetPenWidth(DivTrunc(width, 1200));
  if (canvas.PenWidth() == 0) canvas.SetPenWidth(1);

  const int32_t step = s.colorStep;
  const int32_t last = WrapMul(WrapMul(s.slow, 360), cycles);
  // A product that wrapped to a negative value leaves the curve out; the legend still follows.
  if (last >= 0) {
    if (kernel == CurveKernel::kScalar) {
      PaintCurveOnePointAtATime(canvas, geometry, last, step, s.slow);
    } else {
      PaintCurveInBatches(canvas, geometry, last, step, s.slow, kernel);
    }
  }

  PaintLegend(canvas, height, ink, h, m, cycles, s);
}
