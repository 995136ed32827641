// The block of ten text lines that PaintFigure writes to the right of the figure.
#pragma once

#include <cstdint>

#include "engine/design/figure_settings.h"
#include "engine/paint/canvas.h"

// Writes the legend for a surface of the given height; h, m and the cycle count are the ones the
// curve used, ink is the text colour. The text boxes take the surface's current brush colour.
void PaintLegend(TCanvas& canvas, int32_t height, TColor ink, int32_t h, int32_t m,
                 int32_t cycleCount, const FigureSettings& settings);

// Below the legend, within the picture: how many layers the design has and how many of them are
// hidden, for a design of more than one. Same place and ink as PaintLegend's lines.
void PaintLayerCount(TCanvas& canvas, int32_t height, int32_t h, int32_t m, int64_t layers,
                     int64_t hidden);
