// What a plot will cost before it is drawn: strokes and pen travel per pen, pen changes and lifts,
// the time at given speeds, the travel the ordering saved, and how often the pen crosses each
// square millimetre of the sheet.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/plot/plot_strokes.h"

// How many times strokes enter each 1 mm square of the page: a stroke that stays in a square
// counts once, one that leaves and comes back counts again.
struct CrossingMap {
  int32_t columns = 0;          // mm across the page, rounded up
  int32_t rows = 0;             // mm down the page, rounded up
  std::vector<int32_t> counts;  // row by row

  int32_t At(int32_t column, int32_t row) const {
    return counts[static_cast<size_t>(row) * columns + column];
  }
  int32_t Largest() const;
};

CrossingMap CountCrossings(const std::vector<PlotPen>& pens, PageSize page);

struct PenReport {
  TColor color = 0;
  int64_t strokes = 0;
  double downMm = 0;  // pen-down length
  double upMm = 0;    // pen-up travel to and between its strokes
};

// How the plotter moves, for the time a plot takes. Every move starts and ends at rest and keeps
// within its speed, speeding up and slowing down at `accel` (a trapezoid, or a triangle when the
// move is too short to reach the speed). Along a stroke the pen slows at each vertex to the
// cornering speed, speed * (1 + cos turn) / 2: full speed straight on, half at a right angle,
// none where the stroke turns back. A pen-up move is one straight line at the up speed. Each
// stroke costs a drop before it and a lift after it of penDelay each.
struct PlotMotion {
  double downSpeed = 25;   // mm/s
  double upSpeed = 75;     // mm/s
  double accel = 1000;     // mm/s²; infinity for moves at full speed throughout
  double penDelay = 0.15;  // seconds each lift and each drop take
};

// Seconds for one straight move of `mm` from rest to rest.
double MoveSeconds(double mm, double speed, double accel);
// Seconds for a pen-down path from rest to rest through its points, slowing at each vertex.
double PathSeconds(const std::vector<PlotPoint>& points, double speed, double accel);

struct PlotReport {
  std::vector<PenReport> pens;
  int64_t penChanges = 0;     // pens taken up after the first
  int64_t lifts = 0;          // one at the end of every stroke
  double seconds = 0;         // pen-down and pen-up moves and the pen's lifts and drops
  double curveOrderUpMm = 0;  // the pen-up travel with the strokes in curve order
  double savedUpMm = 0;       // curveOrderUpMm less the travel as ordered
  int32_t maxCrossings = 0;   // of any 1 mm square
  PlotCleanup cleanup;        // what making the pens merged and dropped
};

// `pens` as they will be drawn (pens without strokes are no pen change); curveOrderUpMm per pen
// as OrderPlotStrokes returned it; seconds by `motion` from the home corner.
PlotReport MakePlotReport(const std::vector<PlotPen>& pens,
                          const std::vector<double>& curveOrderUpMm, const CrossingMap& crossings,
                          const PlotMotion& motion, const PlotCleanup& cleanup = {});
