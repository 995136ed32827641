// The figure engine's entry: background, colour-stepped curve and legend on any surface.
#pragma once

#include <cstdint>

#include "engine/canvas.h"
#include "engine/figure_settings.h"

// Paints the figure for `settings` on a width x height surface with background choice
// `background` (0 black, 1 white). Throws GyrelError on a zero divisor.
void PaintFigure(TCanvas& canvas, int32_t width, int32_t height, int32_t background,
                 const FigureSettings& settings);
