// The figure engine's entry: background, colour-stepped curve and legend on any surface.
#pragma once

#include <cstdint>

#include "engine/design/figure_settings.h"
#include "engine/geometry/curve_points.h"
#include "engine/paint/canvas.h"

// Paints the figure for `settings` on a width x height surface with background choice
// `background` (0 black, 1 white). Throws GyrelError on a zero divisor.
void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings);

// The same with the curve's points computed by `kernel`. CurveKernel::kScalar walks the curve one
// point at a time with a SetPenColor and a LineTo each; the vector kernels compute batches and
// hand them to TCanvas::PolylineTo. The surface sees the same calls either way.
void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings, CurveKernel kernel);
