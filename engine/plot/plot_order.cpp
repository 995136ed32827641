#include "engine/plot/plot_order.h"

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

// The free ends of strokes in a k-d tree: each node splits its ends at their median across the
// wider side, so that it follows the ends however they cluster (the ends of turned copies lie on
// a few circles, where square cells of one size fill unevenly and the search slows as the plot
// grows). Each node counts the free ends below it, so that emptied parts are never walked.
// End e of stroke s is id 2s + e (0 first point, 1 last).
class EndTree {
 public:
  explicit EndTree(const std::vector<PlotStroke>& strokes) {
    const size_t n = strokes.size() * 2;
    ends_.resize(n);
    for (uint32_t id = 0; id < n; ++id) {
      const auto& stroke = strokes[id / 2].points;
      ends_[id] = {id % 2 == 0 ? stroke.front() : stroke.back(), id};
    }
    acrossY_.assign(n, 0);
    free_.assign(n, 0);
    below_.assign(n, 0);
    Build(0, n);
    place_.resize(n);
    for (uint32_t k = 0; k < n; ++k)
      place_[ends_[k].id] = k;
    left_ = n;
  }

  bool Empty() const { return left_ == 0; }

  // The free end nearest to p (of ends equally near, the first the search meets).
  uint32_t Nearest(PlotPoint p) const {
    Search search{p, std::numeric_limits<double>::infinity(), UINT32_MAX};
    SearchIn(0, ends_.size(), search);
    return search.id;
  }

  // Takes both ends of the stroke out.
  void Remove(uint32_t stroke) {
    for (uint32_t id : {2 * stroke, 2 * stroke + 1}) {
      const size_t at = place_[id];
      size_t lo = 0, hi = ends_.size();
      while (true) {
        const size_t mid = lo + (hi - lo) / 2;
        --below_[mid];
        if (mid == at) break;
        if (at < mid) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      free_[at] = 0;
    }
    left_ -= 2;
  }

 private:
  struct Search {
    PlotPoint p;
    double distance;
    uint32_t id;
  };

  void Build(size_t lo, size_t hi) {
    // Iterative on the larger side keeps the stack to the depth of the smaller halves.
    while (lo < hi) {
      double minX = ends_[lo].p.x, maxX = minX, minY = ends_[lo].p.y, maxY = minY;
      for (size_t k = lo + 1; k < hi; ++k) {
        const PlotPoint p = ends_[k].p;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
      const bool acrossY = maxY - minY > maxX - minX;
      const size_t mid = lo + (hi - lo) / 2;
      const auto first = ends_.begin() + static_cast<std::ptrdiff_t>(lo);
      std::nth_element(first, ends_.begin() + static_cast<std::ptrdiff_t>(mid),
                       ends_.begin() + static_cast<std::ptrdiff_t>(hi),
                       [acrossY](const End& a, const End& b) {
                         return acrossY ? a.p.y < b.p.y : a.p.x < b.p.x;
                       });
      acrossY_[mid] = acrossY;
      free_[mid] = 1;
      below_[mid] = static_cast<uint32_t>(hi - lo);
      if (mid - lo < hi - mid - 1) {
        Build(lo, mid);
        lo = mid + 1;
      } else {
        Build(mid + 1, hi);
        hi = mid;
      }
    }
  }

  void SearchIn(size_t lo, size_t hi, Search& search) const {
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (below_[mid] == 0) return;
      const PlotPoint q = ends_[mid].p;
      if (free_[mid]) {
        const double d = Span(search.p, q);
        if (d < search.distance) {
          search.distance = d;
          search.id = ends_[mid].id;
        }
      }
      const double across = acrossY_[mid] ? search.p.y - q.y : search.p.x - q.x;
      // The near side first; the far side only while it can hold a nearer end.
      if (across < 0) {
        SearchIn(lo, mid, search);
        if (-across >= search.distance) return;
        lo = mid + 1;
      } else {
        SearchIn(mid + 1, hi, search);
        if (across >= search.distance) return;
        hi = mid;
      }
    }
  }

  struct End {
    PlotPoint p;
    uint32_t id;
  };
  std::vector<End> ends_;        // in tree order: the node of [lo, hi) at its middle
  std::vector<uint32_t> place_;  // where each id sits
  std::vector<uint8_t> acrossY_, free_;
  std::vector<uint32_t> below_;  // free ends in the node's range
  size_t left_ = 0;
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
  EndTree grid(strokes);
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
    const double asTheCurveRuns = StrokesUpTravel(pen.strokes, at);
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

double StrokesUpTravel(const std::vector<PlotStroke>& strokes, PlotPoint from) {
  double sum = 0;
  for (const PlotStroke& stroke : strokes) {
    sum += Distance(from, stroke.points.front());
    from = stroke.points.back();
  }
  return sum;
}

std::vector<double> PenUpTravel(const std::vector<PlotPen>& pens, PlotPoint home) {
  std::vector<double> travel;
  PlotPoint at = home;
  for (const PlotPen& pen : pens) {
    travel.push_back(StrokesUpTravel(pen.strokes, at));
    if (!pen.strokes.empty()) at = pen.strokes.back().points.back();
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
