// The design painter: the background, then every layer that is not hidden, bottom first, each
// copy turned and shrunk about the centre of the figure's square, then the legend of the first
// layer. A design of one plain layer is painted with exactly PaintFigure's calls; with more than
// one, each layer drawn is framed by BeginLayer and EndLayer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/design/design.h"
#include "engine/design/figure_settings.h"
#include "engine/geometry/curve_points.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/canvas.h"

// Paints `design` on a design.width x design.height surface. Throws GyrelError on a zero divisor
// (a layer's gears or colour step), after what was drawn before that layer.
void PaintDesign(TCanvas& canvas, const Design& design);

// The same with the curves' points computed by `kernel`, as PaintFigure takes it.
void PaintDesign(TCanvas& canvas, const Design& design, CurveKernel kernel);

struct PictureView;

// `design` as `view` shows it on a width x height surface: every point of a curve at zoom times
// its unrounded place plus the offset, then rounded as PaintDesign rounds; the background and the
// legend magnified with it (ViewedCanvas); pens as wide as PaintDesign's. The whole view is
// PaintDesign itself. What cannot reach the surface is left out; a width or height of 0 stands for
// a surface of unknown size, on which everything is drawn.
void PaintDesignView(TCanvas& canvas, const Design& design, const PictureView& view, int32_t width,
                     int32_t height, CurveKernel kernel = FastestCurveKernel());

// What PaintDesign paints first (the background: nothing on a white or no background, which the
// surface starts with), what it paints in the turn of layer `index` (nothing for a hidden one), and
// the legend it paints last: a design painted in these pieces, over its background, gives
// PaintDesign's pixels, so a window can keep the layers below the top one and paint only what
// changed.
void PaintDesignBackground(TCanvas& canvas, const Design& design);
void PaintDesignLayer(TCanvas& canvas, const Design& design, size_t index);
void PaintDesignLegend(TCanvas& canvas, const Design& design);

// The painter's snapshot of one figure (a layer, a picture's), with the item texts and legend font
// the window gives: the colour step's number comes from its item text, so an index out of range
// gives 0.
FigureSettings FigureSettingsOf(const Figure& figure);

// Degrees copy k of a layer is turned: the layer's turn plus k times its step, 360 / copies unless
// the layer gives one; and the placement that turns and shrinks it about the figure's centre.
double LayerCopyDegrees(const DesignLayer& layer, int32_t k);
CurvePlacement LayerCopyPlacement(const FigureGeometry& f, const DesignLayer& layer, int32_t k);

// The pen width the layer's curve is drawn with: the figure's own, at least one pixel, times the
// layer's pen.
void SetLayerPen(TCanvas& canvas, const FigureGeometry& f, const DesignLayer& layer);

// The background's colour, and the legend's ink on it: white on dark colours, black on light
// ones. `none` paints nothing and writes like a white page.
TColor DesignBackgroundColor(const DesignBackground& background);
TColor DesignInkColor(const DesignBackground& background);
