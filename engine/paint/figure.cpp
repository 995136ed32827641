/*
 * Paints a single figure: background, then curve, then legend. The geometry is worked out once,
 * and the legend reads the same half, margin and cycle count the curve was drawn with.
 */
#include "engine/paint/figure.h"

#include "engine/geometry/figure_curve.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/legend.h"

void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings) {
  PaintFigure(canvas, width, height, background, settings, FastestCurveKernel());
}

void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings, CurveKernel kernel) {
  const TColor backgroundColor = BackgroundColor(background);
  const TColor ink = InkColor(background);
  // Only black is filled; for white the surface is left as it is. The brush set here also colours
  // the legend's text boxes.
  if (backgroundColor == 0) {
    canvas.SetPenColor(backgroundColor);
    canvas.SetBrushColor(backgroundColor);
    canvas.Rectangle(0, 0, width, height);
  }

  const FigureGeometry f = MakeFigureGeometry(width, height, settings);
  canvas.SetPenWidth(f.penWidth);
  // Reads the width back, so a computed 0 becomes one pixel.
  if (canvas.PenWidth() == 0) canvas.SetPenWidth(1);

  // A product that wrapped to a negative value leaves the curve out; the legend still follows.
  PaintCurve(canvas, f, settings.colorStep, settings.slow, {}, CurvePlacement{}, kernel);

  PaintLegend(canvas, height, ink, f.half, f.margin, f.cycles, settings);
}
