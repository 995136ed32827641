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

struct PlotReport {
  std::vector<PenReport> pens;
  int64_t penChanges = 0;     // pens taken up after the first
  int64_t lifts = 0;          // one at the end of every stroke
  double seconds = 0;         // down / downSpeed + up / upSpeed
  double curveOrderUpMm = 0;  // the pen-up travel with the strokes in curve order
  double savedUpMm = 0;       // curveOrderUpMm less the travel as ordered
  int32_t maxCrossings = 0;   // of any 1 mm square
};

// `pens` as they will be drawn; curveOrderUpMm per pen as OrderPlotStrokes returned it.
PlotReport MakePlotReport(const std::vector<PlotPen>& pens,
                          const std::vector<double>& curveOrderUpMm, const CrossingMap& crossings,
                          double downSpeed, double upSpeed);
