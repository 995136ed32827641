// The curve of one figure on a surface, in its colours: the part of the painter that PaintFigure
// and PaintDesign share. A design's layer may turn and shrink the curve and colour it from a list
// of its own.
#pragma once

#include <cstdint>
#include <span>

#include "engine/geometry/curve_points.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/canvas.h"

// Colour of wheel step n: the 20-colour wheel when `palette` is empty, else palette[n mod size];
// black for a negative n, as the wheel gives.
TColor PaletteColor(std::span<const TColor> palette, int32_t n);

// Draws points 0 .. f.lastPoint (nothing when it is negative) of the figure's curve, colour by
// colour with (i div step) div slow as the wheel step. CurveKernel::kScalar on a surface that takes
// pixels walks one point at a time with a SetPenColor and a LineTo each; the other paths hand
// batches to PolylineTo or PolylineToExact, with the same calls as the surface sees them. Throws
// GyrelError on a zero step or slow before anything is drawn.
void PaintCurve(TCanvas& canvas, const FigureGeometry& f, int32_t step, int32_t slow,
                std::span<const TColor> palette, const CurvePlacement& placement,
                CurveKernel kernel);

// The segments of PaintCurve that end at points first .. last (last capped at f.lastPoint), for a
// curve drawn a piece at a time: a piece after the first starts with a MoveTo to point first - 1.
// Pieces drawn in order on a surface that takes pixels give PaintCurve's pixels.
void PaintCurvePoints(TCanvas& canvas, const FigureGeometry& f, int32_t step, int32_t slow,
                      std::span<const TColor> palette, const CurvePlacement& placement,
                      CurveKernel kernel, int32_t first, int32_t last);
