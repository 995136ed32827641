// The curve in real coordinates, cut where its colour changes: each run is one polyline in one
// colour, so a vector file gets one path per run and the stacking order of the pixels survives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geometry/curve_points.h"
#include "engine/paint/canvas.h"

class QPainter;

class ColorRuns {
 public:
  struct Run {
    TColor color = 0;
    size_t first = 0;  // index of its first point in Points()
    size_t count = 0;  // points, the start included: at least 2
  };

  // Ends the run under way; the next line starts at (x, y). Points further off than any page are
  // pulled in to 2^24 pixels.
  void MoveTo(double x, double y);
  // A line from the current point to (x, y) in `color`: it joins the run under way when that
  // has the same colour, and starts a new one otherwise.
  void LineTo(double x, double y, TColor color);
  // Drops the runs gathered so far; the current point stays.
  void Clear();

  bool Empty() const;
  const std::vector<Run>& Runs() const;
  const std::vector<CurvePoint>& Points() const;

 private:
  std::vector<Run> runs_;
  std::vector<CurvePoint> points_;
  CurvePoint current_;
  bool runOpen_ = false;
};

// Strokes each run as one path in its colour with a pen `penWidth` pixels wide (at least 1),
// round at the ends and corners so that the segments of a run join smoothly. Each point lies on
// the centre of the pixel the raster canvas would round it to.
void PaintColorRuns(QPainter& painter, const ColorRuns& runs, int32_t penWidth);
