#include "engine/plot_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

double Distance(PlotPoint a, PlotPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The same without hypot's care for overflow, which page coordinates never come near.
double Span(PlotPoint a, PlotPoint b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The free ends of strokes in square cells. End e of stroke s is id 2s + e (0 first point, 1 last).
class EndGrid {
 public:
  // The grid keeps a reference and reads end points from the strokes themselves, so the vector
  // must outlive it and a stroke's points must stay in place until Remove has run.
  explicit EndGrid(const std::vector<PlotStroke>& strokes) : strokes_(strokes) {
    std::vector<uint32_t> ids(strokes.size() * 2);
    for (uint32_t id = 0; id < ids.size(); ++id)
      ids[id] = id;
    slot_.assign(ids.size(), 0);
    Build(ids);
  }

  bool Empty() const { return free_ == 0; }

  // The free end nearest to p.
  uint32_t Nearest(PlotPoint p) const {
    const int64_t cx = CellX(p.x), cy = CellY(p.y);
    uint32_t best = UINT32_MAX;
    double bestDistance = std::numeric_limits<double>::infinity();
    const int64_t widest = std::max(columns_, rows_);
    // Square rings around p's cell, or around the closest border cell when p is outside. An end
    // found half a cell away in ring 0 does not stop the search: one just across the cell's border
    // may be nearer, so ring 1 is searched too.
    for (int64_t r = 0; r <= widest; ++r) {
      for (int64_t y = cy - r; y <= cy + r; ++y) {
        if (y < 0 || y >= rows_) continue;
        // The ring's full top and bottom rows, and only its two end cells on the rows between.
        const bool edge = y == cy - r || y == cy + r;
        for (int64_t x = cx - r; x <= cx + r; x += edge || r == 0 ? 1 : 2 * r) {
          if (x < 0 || x >= columns_) continue;
          for (uint32_t id : cells_[static_cast<size_t>(y * columns_ + x)]) {
            const double d = Span(p, End(id));
            // Equal distances go to the lower id, so the choice does not depend on the order
            // inside a cell, which Remove shuffles. A closed stroke is thus entered at its first
            // point.
            if (d < bestDistance || (d == bestDistance && id < best)) {
              bestDistance = d;
              best = id;
            }
          }
        }
      }
      // Every cell further out is at least r cells from p.
      if (best != UINT32_MAX && bestDistance <= r * cell_) break;
    }
    return best;
  }

  // Takes both ends of the stroke out; rebuilds smaller once most ends are gone, so that the last
  // searches do not walk rings of empty cells.
  void Remove(uint32_t stroke) {
    for (uint32_t id : {2 * stroke, 2 * stroke + 1}) {
      auto& cell = cells_[CellOf(End(id))];
      // The cell's last id fills the gap, so nothing is shifted. Its slot must follow it: the
      // moved id may be this stroke's other end, looked up next.
      const uint32_t moved = cell.back();
      cell[slot_[id]] = moved;
      slot_[moved] = slot_[id];
      cell.pop_back();
    }
    free_ -= 2;
    // A grid built with 1000 ends is rebuilt when 248 are left; with 64 or fewer it stays as it
    // is.
    if (free_ > 64 && free_ * 4 < built_) {
      std::vector<uint32_t> ids;
      ids.reserve(free_);
      for (const auto& cell : cells_)
        ids.insert(ids.end(), cell.begin(), cell.end());
      Build(ids);
    }
  }

 private:
  PlotPoint End(uint32_t id) const {
    const auto& points = strokes_[id / 2].points;
    return id % 2 == 0 ? points.front() : points.back();
  }
  int64_t CellX(double x) const {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor((x - left_) / cell_)), 0,
                               columns_ - 1);
  }
  int64_t CellY(double y) const {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor((y - top_) / cell_)), 0, rows_ - 1);
  }
  size_t CellOf(PlotPoint p) const {
    return static_cast<size_t>(CellY(p.y) * columns_ + CellX(p.x));
  }

  // About two ends a cell.
  void Build(const std::vector<uint32_t>& ids) {
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -left, bottom = -left;
    for (uint32_t id : ids) {
      const PlotPoint p = End(id);
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    if (ids.empty()) left = right = top = bottom = 0;
    const double width = std::max(right - left, 1e-9), height = std::max(bottom - top, 1e-9);
    // For 100 ends in a 100 x 50 box: sqrt(100 * 50 * 2 / 100) = 10, so 11 columns and 6 rows; the
    // cell is then refitted to max(100 / 11, 50 / 6), about 9.09, and the grid still covers the
    // box.
    cell_ = std::max(std::sqrt(width * height * 2 / std::max<size_t>(ids.size(), 1)), 1e-6);
    columns_ = std::clamp<int64_t>(static_cast<int64_t>(width / cell_) + 1, 1, 4096);
    rows_ = std::clamp<int64_t>(static_cast<int64_t>(height / cell_) + 1, 1, 4096);
    cell_ = std::max(width / static_cast<double>(columns_), height / static_cast<double>(rows_));
    cell_ = std::max(cell_ * (1 + 1e-12), 1e-9);
    left_ = left;
    top_ = top;
    cells_.assign(static_cast<size_t>(columns_ * rows_), {});
    for (uint32_t id : ids) {
      auto& cell = cells_[CellOf(End(id))];
      slot_[id] = static_cast<uint32_t>(cell.size());
      cell.push_back(id);
    }
    free_ = built_ = ids.size();
  }

  const std::vector<PlotStroke>& strokes_;
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<uint32_t> slot_;  // where each end sits in its cell
  double left_ = 0, top_ = 0, cell_ = 1;
  int64_t columns_ = 1, rows_ = 1;
  size_t free_ = 0, built_ = 0;
};

// A pen's order as the strokes' places in curve order, and which of them are drawn backwards, so
// that orders can be tried and compared before any stroke is moved.
struct PenOrder {
  std::vector<uint32_t> order;
  std::vector<uint8_t> turned;
};

PenOrder GreedyPenOrder(const std::vector<PlotStroke>& strokes, PlotPoint at) {
  PenOrder pen;
  pen.order.reserve(strokes.size());
  pen.turned.reserve(strokes.size());
  EndGrid grid(strokes);
  while (!grid.Empty()) {
    const uint32_t id = grid.Nearest(at);
    const uint32_t stroke = id / 2;
    grid.Remove(stroke);
    pen.order.push_back(stroke);
    pen.turned.push_back(id % 2);
    at = id % 2 == 1 ? strokes[stroke].points.front() : strokes[stroke].points.back();
  }
  return pen;
}

void ImprovePenOrder(const std::vector<PlotStroke>& strokes, PenOrder& pen, PlotPoint at,
                     int window, int passes) {
  auto& order = pen.order;
  auto& turned = pen.turned;
  const size_t n = order.size();
  // The ends of the stroke at each place kept beside the order, so that the search reads two
  // arrays.
  std::vector<PlotPoint> firsts(n), lasts(n);
  for (size_t k = 0; k < n; ++k) {
    const auto& points = strokes[order[k]].points;
    firsts[k] = turned[k] ? points.back() : points.front();
    lasts[k] = turned[k] ? points.front() : points.back();
  }
  for (int pass = 0; pass < passes; ++pass) {
    bool better = false;
    for (size_t i = 0; i < n; ++i) {
      const PlotPoint before = i == 0 ? at : lasts[i - 1];
      for (size_t j = i; j < n && j <= i + static_cast<size_t>(window); ++j) {
        const bool tail = j + 1 < n;
        const double now = Span(before, firsts[i]) + (tail ? Span(lasts[j], firsts[j + 1]) : 0);
        const double then = Span(before, lasts[j]) + (tail ? Span(firsts[i], firsts[j + 1]) : 0);
        // A margin against turning runs round for rounding noise, pass after pass.
        if (then < now - 1e-9) {
          const auto from = static_cast<std::ptrdiff_t>(i), to = static_cast<std::ptrdiff_t>(j) + 1;
          std::reverse(order.begin() + from, order.begin() + to);
          std::reverse(turned.begin() + from, turned.begin() + to);
          std::reverse(firsts.begin() + from, firsts.begin() + to);
          std::reverse(lasts.begin() + from, lasts.begin() + to);
          for (size_t k = i; k <= j; ++k) {
            turned[k] ^= 1;
            std::swap(firsts[k], lasts[k]);
          }
          better = true;
        }
      }
    }
    if (!better) break;
  }
}

// Pen-up travel of the strokes in `pen`'s order from `at`, measured as PenUpTravel does.
double OrderTravel(const std::vector<PlotStroke>& strokes, const PenOrder& pen, PlotPoint at) {
  double sum = 0;
  for (size_t k = 0; k < pen.order.size(); ++k) {
    const auto& points = strokes[pen.order[k]].points;
    sum += Distance(at, pen.turned[k] ? points.back() : points.front());
    at = pen.turned[k] ? points.front() : points.back();
  }
  return sum;
}

double CurveTravel(const std::vector<PlotStroke>& strokes, PlotPoint at) {
  double sum = 0;
  for (const PlotStroke& stroke : strokes) {
    sum += Distance(at, stroke.points.front());
    at = stroke.points.back();
  }
  return sum;
}

void ApplyPenOrder(std::vector<PlotStroke>& strokes, const PenOrder& pen) {
  std::vector<PlotStroke> ordered;
  ordered.reserve(strokes.size());
  for (size_t k = 0; k < pen.order.size(); ++k) {
    PlotStroke stroke = std::move(strokes[pen.order[k]]);
    if (pen.turned[k]) std::reverse(stroke.points.begin(), stroke.points.end());
    ordered.push_back(std::move(stroke));
  }
  strokes = std::move(ordered);
}

PenOrder CurvePenOrder(size_t n) {
  PenOrder pen;
  pen.order.resize(n);
  for (uint32_t k = 0; k < n; ++k)
    pen.order[k] = k;
  pen.turned.assign(n, 0);
  return pen;
}

}  // namespace

void GreedyOrderPlotStrokes(std::vector<PlotPen>& pens, PlotPoint home) {
  PlotPoint at = home;
  for (PlotPen& pen : pens) {
    if (pen.strokes.empty()) continue;
    ApplyPenOrder(pen.strokes, GreedyPenOrder(pen.strokes, at));
    at = pen.strokes.back().points.back();
  }
}

void ImprovePlotOrder(std::vector<PlotPen>& pens, PlotPoint home, int window, int passes) {
  PlotPoint at = home;
  for (PlotPen& pen : pens) {
    if (pen.strokes.empty()) continue;
    PenOrder order = CurvePenOrder(pen.strokes.size());
    ImprovePenOrder(pen.strokes, order, at, window, passes);
    ApplyPenOrder(pen.strokes, order);
    at = pen.strokes.back().points.back();
  }
}

std::vector<double> OrderPlotStrokes(std::vector<PlotPen>& pens, PlotPoint home) {
  std::vector<double> curve;
  PlotPoint at = home;
  for (PlotPen& pen : pens) {
    const double asTheCurveRuns = CurveTravel(pen.strokes, at);
    curve.push_back(asTheCurveRuns);
    if (pen.strokes.empty()) continue;
    PenOrder order = GreedyPenOrder(pen.strokes, at);
    ImprovePenOrder(pen.strokes, order, at, 8, 1);
    // The curve's own order is a good one already where its strokes are short and follow each
    // other closely; the search must never do worse than it.
    if (OrderTravel(pen.strokes, order, at) < asTheCurveRuns) ApplyPenOrder(pen.strokes, order);
    at = pen.strokes.back().points.back();
  }
  return curve;
}

// One sum per pen. The first hop starts at home or where the previous pen stopped, and no way back
// home is added; a pen without strokes gives 0 and leaves the position unchanged.
std::vector<double> PenUpTravel(const std::vector<PlotPen>& pens, PlotPoint home) {
  std::vector<double> travel;
  PlotPoint at = home;
  for (const PlotPen& pen : pens) {
    double sum = 0;
    for (const PlotStroke& stroke : pen.strokes) {
      sum += Distance(at, stroke.points.front());
      at = stroke.points.back();
    }
    travel.push_back(sum);
  }
  return travel;
}

std::vector<double> PenDownLength(const std::vector<PlotPen>& pens) {
  std::vector<double> lengths;
  for (const PlotPen& pen : pens) {
    double sum = 0;
    for (const PlotStroke& stroke : pen.strokes) {
      for (size_t i = 1; i < stroke.points.size(); ++i) {
        sum += Distance(stroke.points[i - 1], stroke.points[i]);
      }
    }
    lengths.push_back(sum);
  }
  return lengths;
}
