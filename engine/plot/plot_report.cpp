/*
 * Estimates what a plot costs from its finished strokes. CountCrossings walks each stroke over a
 * grid of 1 mm squares, and MakePlotReport takes that map together with the travel measured by
 * PenDownLength and PenUpTravel. For the time it follows the pen from stroke to stroke, adding
 * MoveSeconds for each pen-up move and PathSeconds for each stroke, both built on SegmentSeconds.
 * Strokes must hold at least one point, and the pens must already be in drawing order.
 */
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
  // floor, not a plain cast, which would round -0.5 to 0 and count a point off the page in the
  // first column or row.
  int64_t x = static_cast<int64_t>(std::floor(a.x)), y = static_cast<int64_t>(std::floor(a.y));
  const int64_t endX = static_cast<int64_t>(std::floor(b.x));
  const int64_t endY = static_cast<int64_t>(std::floor(b.y));
  const double dx = b.x - a.x, dy = b.y - a.y;
  const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
  const double inf = INFINITY;
  // Progress along the segment is measured from 0 to 1: deltaX is the share of it that crosses one
  // square. From x = 0.5 to 2.5 that is 0.5, with borders met at 0.25 and 0.75. An axis without
  // movement gets infinity and is never stepped.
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
    // On a tie y steps first, so a line from (0.5, 0.5) to (1.5, 1.5) enters (0, 1) and then (1,
    // 1).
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

// Seconds over `mm` from v0 to v1 at most `speed`: speeding up, cruising, slowing down. The ends'
// speeds are ones the move can reach from each other.
double SegmentSeconds(double mm, double v0, double v1, double speed, double accel) {
  if (!(mm > 0)) return 0;
  if (std::isinf(accel)) return mm / speed;
  // Distance needed to change speed, (v² - v0²) / 2a. From rest to 25 mm/s at 1000 mm/s² takes
  // 0.3125 mm, so a 1 mm move from rest to rest cruises for 0.375 mm and lasts 0.065 s.
  const double up = (speed * speed - v0 * v0) / (2 * accel);
  const double down = (speed * speed - v1 * v1) / (2 * accel);
  if (up + down <= mm)
    return (speed - v0) / accel + (speed - v1) / accel + (mm - up - down) / speed;
  // Never reaches the speed: up to the peak and down again.
  const double peak = std::sqrt(accel * mm + (v0 * v0 + v1 * v1) / 2);
  // For 0.1 mm from rest to rest at 1000 mm/s² the peak is 10 mm/s and the move lasts 0.02 s.
  return (peak - v0) / accel + (peak - v1) / accel;
}

}  // namespace

double MoveSeconds(double mm, double speed, double accel) {
  return SegmentSeconds(mm, 0, 0, speed, accel);
}

double PathSeconds(const std::vector<PlotPoint>& points, double speed, double accel) {
  const size_t n = points.size();
  if (n < 2) return 0;
  std::vector<double> length(n - 1), limit(n, speed);
  for (size_t i = 0; i + 1 < n; ++i)
    length[i] = std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
  limit[0] = limit[n - 1] = 0;
  for (size_t i = 1; i + 1 < n; ++i) {
    if (!(length[i - 1] > 0) || !(length[i] > 0)) continue;  // a repeated point turns nowhere
    const double cosTurn = ((points[i].x - points[i - 1].x) * (points[i + 1].x - points[i].x) +
                            (points[i].y - points[i - 1].y) * (points[i + 1].y - points[i].y)) /
                           (length[i - 1] * length[i]);
    // Rounding can push the cosine slightly past 1 or -1; the clamp keeps the limit between 0 and
    // speed.
    limit[i] = speed * (1 + std::clamp(cosTurn, -1.0, 1.0)) / 2;
  }
  // The fastest speed at each vertex that the moves before and after it can reach and lose.
  std::vector<double> v = limit;
  // Forward pass: no vertex is faster than the pen can get to from the one before.
  for (size_t i = 1; i < n; ++i)
    v[i] = std::min(v[i], std::sqrt(v[i - 1] * v[i - 1] + 2 * accel * length[i - 1]));
  // Backward pass, from the last vertex but one to the first: each must be able to brake to the
  // next. It lowers a speed only to a value no less than the next one's, so the forward limits
  // still hold.
  for (size_t i = n - 1; i-- > 0;)
    v[i] = std::min(v[i], std::sqrt(v[i + 1] * v[i + 1] + 2 * accel * length[i]));
  double seconds = 0;
  for (size_t i = 0; i + 1 < n; ++i)
    seconds += SegmentSeconds(length[i], v[i], v[i + 1], speed, accel);
  return seconds;
}

int32_t CrossingMap::Largest() const {
  return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

CrossingMap CountCrossings(const std::vector<PlotPen>& pens, PageSize page) {
  CrossingMap map;
  // Rounded up so that a partial last millimetre has its own square: 215.9 mm gives 216 columns.
  map.columns = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(page.width)));
  map.rows = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(page.height)));
  map.counts.assign(static_cast<size_t>(map.columns) * map.rows, 0);
  // Squares off the page are skipped, so strokes may run past its edges.
  auto count = [&map](int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= map.columns || y >= map.rows) return;
    ++map.counts[static_cast<size_t>(y) * map.columns + static_cast<size_t>(x)];
  };
  for (const PlotPen& pen : pens) {
    for (const PlotStroke& stroke : pen.strokes) {
      const PlotPoint first = stroke.points.front();
      // WalkSquares leaves out the square it starts in, so the first is counted here. That also
      // keeps a vertex between two segments from being counted twice, and lets a stroke of one
      // point count once.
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
                          const PlotMotion& motion, const PlotCleanup& cleanup) {
  PlotReport report;
  report.cleanup = cleanup;
  const std::vector<double> down = PenDownLength(pens);
  const std::vector<double> up = PenUpTravel(pens);
  double upTotal = 0;
  int64_t drawing = 0;
  // Carried over from pen to pen, not reset to home, as each pen starts where the previous one
  // stopped.
  PlotPoint at = kPlotHome;
  for (size_t n = 0; n < pens.size(); ++n) {
    report.pens.push_back(
        {pens[n].color, static_cast<int64_t>(pens[n].strokes.size()), down[n], up[n]});
    report.lifts += static_cast<int64_t>(pens[n].strokes.size());
    upTotal += up[n];
    if (!pens[n].strokes.empty()) ++drawing;
    for (const PlotStroke& stroke : pens[n].strokes) {
      const PlotPoint start = stroke.points.front();
      report.seconds +=
          MoveSeconds(std::hypot(start.x - at.x, start.y - at.y), motion.upSpeed, motion.accel) +
          PathSeconds(stroke.points, motion.downSpeed, motion.accel) + 2 * motion.penDelay;
      at = stroke.points.back();
    }
  }
  // Of three pens with the middle one empty, two draw, which makes one change.
  report.penChanges = drawing > 0 ? drawing - 1 : 0;
  report.curveOrderUpMm = std::accumulate(curveOrderUpMm.begin(), curveOrderUpMm.end(), 0.0);
  // Negative when the strokes as they stand travel farther than in curve order.
  report.savedUpMm = report.curveOrderUpMm - upTotal;
  report.maxCrossings = crossings.Largest();
  return report;
}
