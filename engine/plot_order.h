// The order a plotter draws a pen's strokes in, chosen to cut the pen-up travel between them, and
// that travel measured.
#pragma once

#include <vector>

#include "engine/plot_strokes.h"

// Each pen in turn, from where the last one stopped (the home corner for the first): the stroke
// with the nearest free end next, reversed when that end is its last point. A grid of cells over
// the ends keeps each choice local, so tens of thousands of strokes order in milliseconds.
void OrderPlotStrokes(std::vector<PlotPen>& pens, PlotPoint home = kPlotHome);

// Pen-up travel in mm of each pen as the strokes stand: from where the previous pen stopped (home
// for the first) to its first stroke, and between its strokes.
std::vector<double> PenUpTravel(const std::vector<PlotPen>& pens, PlotPoint home = kPlotHome);

// Pen-down length in mm of each pen.
std::vector<double> PenDownLength(const std::vector<PlotPen>& pens);
