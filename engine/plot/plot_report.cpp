#include "engine/plot/plot_report.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/plot/plot_order.h"

namespace {

// Walks the squares a segment passes through, in order (Amanatides and Woo's grid traversal),
// calling `enter` for each square after the one it starts in.
template <typename Enter>
void WalkSquares(PlotPoint a, PlotPoint b, Enter enter) {
  int64_t x = static_cast<int64_t>(std::floor(a.x)), y = static_cast<int64_t>(std::floor(a.y));
  const int64_t endX = static_cast<int64_t>(std::floor(b.x));
  const int64_t endY = static_cast<int64_t>(std::floor(b.y));
  const double dx = b.x - a.x, dy = b.y - a.y;
  const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
  const double inf = INFINITY;
  const double deltaX = dx != 0 ? std::abs(1 / dx) : inf, deltaY = dy != 0 ? std::abs(1 / dy) : inf;
  double nextX = dx > 0   ? (std::floor(a.x) + 1 - a.x) * deltaX
                 : dx < 0 ? (a.x - std::floor(a.x)) * deltaX
                          : inf;
  double nextY = dy > 0   ? (std::floor(a.y) + 1 - a.y) * deltaY
                 : dy < 0 ? (a.y - std::floor(a.y)) * deltaY
                          : inf;
  // Never more squares than the two sides' spans, whatever rounding does near the end.
  int64_t left = std::abs(endX - x) + std::abs(endY - y);
  while (left-- > 0) {
    if (nextX < nextY) {
      x += stepX;
      nextX += deltaX;
    } else {
      y += stepY;
      nextY += deltaY;
    }
    enter(x, y);
  }
}

}  // namespace

int32_t CrossingMap::Largest() const {
  return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

CrossingMap CountCrossings(const std::vector<PlotPen>& pens, PageSize page) {
  CrossingMap map;
  map.columns = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(page.width)));
  map.rows = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(page.height)));
  map.counts.assign(static_cast<size_t>(map.columns) * map.rows, 0);
  auto count = [&map](int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= map.columns || y >= map.rows) return;
    ++map.counts[static_cast<size_t>(y) * map.columns + static_cast<size_t>(x)];
  };
  for (const PlotPen& pen : pens) {
    for (const PlotStroke& stroke : pen.strokes) {
      const PlotPoint first = stroke.points.front();
      count(static_cast<int64_t>(std::floor(first.x)), static_cast<int64_t>(std::floor(first.y)));
      for (size_t i = 1; i < stroke.points.size(); ++i) {
        WalkSquares(stroke.points[i - 1], stroke.points[i], count);
      }
    }
  }
  return map;
}

PlotReport MakePlotReport(const std::vector<PlotPen>& pens,
                          const std::vector<double>& curveOrderUpMm, const CrossingMap& crossings,
                          double downSpeed, double upSpeed) {
  PlotReport report;
  const std::vector<double> down = PenDownLength(pens);
  const std::vector<double> up = PenUpTravel(pens);
  double downTotal = 0, upTotal = 0;
  for (size_t n = 0; n < pens.size(); ++n) {
    report.pens.push_back(
        {pens[n].color, static_cast<int64_t>(pens[n].strokes.size()), down[n], up[n]});
    report.lifts += static_cast<int64_t>(pens[n].strokes.size());
    downTotal += down[n];
    upTotal += up[n];
  }
  report.penChanges = pens.empty() ? 0 : static_cast<int64_t>(pens.size()) - 1;
  report.seconds = downTotal / downSpeed + upTotal / upSpeed;
  report.curveOrderUpMm = std::accumulate(curveOrderUpMm.begin(), curveOrderUpMm.end(), 0.0);
  report.savedUpMm = report.curveOrderUpMm - upTotal;
  report.maxCrossings = crossings.Largest();
  return report;
}
