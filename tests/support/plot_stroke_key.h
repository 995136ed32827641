// Test support: a plot stroke's points as one key whichever way round it is drawn, so that orders
// can be checked to draw every stroke exactly once and whole.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/plot/plot_strokes.h"

inline std::vector<double> StrokeKey(const PlotStroke& stroke) {
  std::vector<double> forwards, backwards;
  for (PlotPoint p : stroke.points)
    forwards.insert(forwards.end(), {p.x, p.y});
  for (auto it = stroke.points.rbegin(); it != stroke.points.rend(); ++it)
    backwards.insert(backwards.end(), {it->x, it->y});
  return std::min(forwards, backwards);
}
