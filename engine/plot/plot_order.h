// The order a plotter draws a pen's strokes in, chosen to cut the pen-up travel between them, and
// that travel measured.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/plot/plot_strokes.h"

// Each pen in turn, from where the last one stopped (the home corner for the first): the stroke
// with the nearest free end next, reversed when that end is its last point. A k-d tree over the
// ends keeps each choice to a few dozen ends however they cluster, so the cost grows with the
// strokes times their logarithm.
void GreedyOrderPlotStrokes(std::vector<PlotPen>& pens, PlotPoint home = kPlotHome);

// Shortens each pen's pen-up travel from the order the strokes stand in, by local search until no
// move it looks for helps: 2-opt (a stretch of strokes drawn backwards, each stroke turned round)
// and Or-opt (one to three strokes moved elsewhere, either way round), each tried only towards
// the nearest few ends of the end it starts from; then kicks, each swapping two short stretches
// round and searching again from there, kept unless the travel grows. Greedy order leaves long
// jumps back to strokes it passed by; this takes them out at a cost close to linear in the
// strokes. No pen ends longer than it started, and the same strokes always give the same order.
// `maxKicks` caps the kicks a pen gets (a fuzzer's thousands of inputs cannot wait for them all;
// the program always takes its full count).
void ImprovePlotOrder(std::vector<PlotPen>& pens, PlotPoint home = kPlotHome,
                      uint64_t maxKicks = UINT64_MAX);

// Each pen from where the previous one stops: GreedyOrderPlotStrokes, then ImprovePlotOrder,
// kept only where it travels less than the strokes in curve order. Returns each pen's travel in
// curve order from that same start, the figure the ordering is measured against.
std::vector<double> OrderPlotStrokes(std::vector<PlotPen>& pens, PlotPoint home = kPlotHome,
                                     uint64_t maxKicks = UINT64_MAX);

// Pen-up travel in mm of strokes drawn as they stand, from `from` to the first and between them.
double StrokesUpTravel(const std::vector<PlotStroke>& strokes, PlotPoint from);

// Pen-up travel in mm of each pen as the strokes stand: from where the previous pen stopped (home
// for the first) to its first stroke, and between its strokes.
std::vector<double> PenUpTravel(const std::vector<PlotPen>& pens, PlotPoint home = kPlotHome);

// Pen-down length in mm of each pen.
std::vector<double> PenDownLength(const std::vector<PlotPen>& pens);
