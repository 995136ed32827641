#include "engine/figure.h"

#include <algorithm>

#include "engine/color_wheel.h"
#include "engine/figure_geometry.h"
#include "engine/gear.h"
#include "engine/legend.h"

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

// A surface that takes exact points gets them unrounded, whatever the kernel.
void PaintCurveInBatches(TCanvas& canvas, const CurveGeometry& geometry, int32_t last, int32_t step,
                         int32_t slow, CurveKernel kernel) {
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
    FillColors(first, count, step, slow, colors);
    if (exact) {
      for (int32_t k = 0; k < count; ++k) {
        const CurvePoint p = ExactCurvePointAt(geometry, static_cast<int32_t>(first + k));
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

void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings) {
  PaintFigure(canvas, width, height, background, settings, FastestCurveKernel());
}

void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings, CurveKernel kernel) {
  const TColor backgroundColor = BackgroundColor(background);
  const TColor ink = InkColor(background);
  if (backgroundColor == 0) {
    canvas.SetPenColor(backgroundColor);
    canvas.SetBrushColor(backgroundColor);
    canvas.Rectangle(0, 0, width, height);
  }

  const FigureGeometry f = MakeFigureGeometry(width, height, settings);
  canvas.SetPenWidth(f.penWidth);
  if (canvas.PenWidth() == 0) canvas.SetPenWidth(1);

  const int32_t step = settings.colorStep;
  const int32_t slow = settings.slow;
  // A product that wrapped to a negative value leaves the curve out; the legend still follows.
  if (f.lastPoint >= 0) {
    if (kernel == CurveKernel::kScalar && !canvas.TakesExactPoints()) {
      PaintCurveOnePointAtATime(canvas, f.curve, f.lastPoint, step, slow);
    } else {
      PaintCurveInBatches(canvas, f.curve, f.lastPoint, step, slow, kernel);
    }
  }

  PaintLegend(canvas, height, ink, f.half, f.margin, f.cycles, settings);
}
