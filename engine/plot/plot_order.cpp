#include "engine/plot/plot_order.h"

#include <algorithm>
#include <array>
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
// End e of stroke s is id 2s + e (0 first point, 1 last); a point with no stroke of its own may
// follow the strokes' ends.
class EndTree {
 public:
  explicit EndTree(const std::vector<PlotPoint>& points) {
    const size_t n = points.size();
    ends_.resize(n);
    for (uint32_t id = 0; id < n; ++id)
      ends_[id] = {points[id], id};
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

  // Up to k ends nearest to end `self` (itself and the other end of its stroke left out), nearest
  // first, of ends equally near the lower id first, so that the lists do not depend on the tree's
  // shape. Every end counts, taken out or not.
  void Nearest(uint32_t self, size_t k, std::vector<uint32_t>& out) const {
    Ring ring{ends_[place_[self]].p, self, k, {}};
    RingIn(0, ends_.size(), ring);
    out.clear();
    for (const auto& [distance, id] : ring.best)
      out.push_back(id);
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

  // The k nearest so far, sorted, as squared distance and id.
  struct Ring {
    PlotPoint p;
    uint32_t self;
    size_t k;
    std::vector<std::pair<double, uint32_t>> best;
    double Bound() const {
      return best.size() < k ? std::numeric_limits<double>::infinity() : best.back().first;
    }
  };

  void RingIn(size_t lo, size_t hi, Ring& ring) const {
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      const PlotPoint q = ends_[mid].p;
      const uint32_t id = ends_[mid].id;
      if ((id | 1) != (ring.self | 1)) {
        const double dx = ring.p.x - q.x, dy = ring.p.y - q.y;
        const std::pair<double, uint32_t> entry{dx * dx + dy * dy, id};
        if (ring.best.size() < ring.k || entry < ring.best.back()) {
          if (ring.best.size() == ring.k) ring.best.pop_back();
          ring.best.insert(std::upper_bound(ring.best.begin(), ring.best.end(), entry), entry);
        }
      }
      const double across = acrossY_[mid] ? ring.p.y - q.y : ring.p.x - q.x;
      // Ties go to the lower id, so a far side exactly at the bound is still walked.
      if (across < 0) {
        RingIn(lo, mid, ring);
        if (across * across > ring.Bound()) return;
        lo = mid + 1;
      } else {
        RingIn(mid + 1, hi, ring);
        if (across * across > ring.Bound()) return;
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
  std::vector<PlotPoint> ends;
  ends.reserve(strokes.size() * 2);
  for (const PlotStroke& stroke : strokes)
    ends.insert(ends.end(), {stroke.points.front(), stroke.points.back()});
  EndTree grid(ends);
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

// A pen's strokes as a closed tour, to be shortened by 2-opt and Or-opt moves. Node k < n is
// stroke k, with end 2k its first point and 2k + 1 its last; node n stands for where the pen
// starts: its end 2n is that point and its end 2n + 1 is "anywhere", at no distance from every
// end, so that the tour's length is the pen-up travel of the open path from the start to wherever
// the last stroke stops. Tour edges between nodes are pen-up moves; a node's own two ends are
// always joined (its stroke is drawn whole), and which of them the tour enters by says which way
// round the stroke is drawn.
//
// The tour is an array of nodes with a flag per node: a 2-opt move reverses a stretch of it
// (the shorter side of the cycle), an Or-opt move is two or three of them. Moves are looked for
// only towards the k nearest ends of each end, and only from nodes whose neighbourhood changed
// (a queue of nodes in place of don't-look bits), so a search from a good start costs about the
// strokes times k.
class TourSearch {
 public:
  TourSearch(const std::vector<PlotStroke>& strokes, const PenOrder& start, PlotPoint at,
             size_t neighbours)
      : n_(static_cast<uint32_t>(strokes.size())), m_(n_ + 1), anywhere_(2 * n_ + 1) {
    points_.resize(2 * size_t{m_});
    for (uint32_t k = 0; k < n_; ++k) {
      points_[2 * k] = strokes[k].points.front();
      points_[2 * k + 1] = strokes[k].points.back();
    }
    points_[2 * n_] = at;
    points_[anywhere_] = at;  // never measured
    node_.resize(m_);
    pos_.resize(m_);
    flip_.assign(m_, 0);
    node_[0] = n_;
    flip_[n_] = 1;  // entered from "anywhere", left at the start
    for (uint32_t k = 0; k < n_; ++k) {
      node_[k + 1] = start.order[k];
      flip_[start.order[k]] = start.turned[k];
    }
    for (uint32_t p = 0; p < m_; ++p)
      pos_[node_[p]] = p;

    const std::vector<PlotPoint> real(points_.begin(), points_.end() - 1);
    const EndTree tree(real);
    near_.resize(real.size() * neighbours);
    nearCount_.resize(real.size());
    std::vector<uint32_t> found;
    for (uint32_t e = 0; e < real.size(); ++e) {
      tree.Nearest(e, neighbours, found);
      std::copy(found.begin(), found.end(), near_.begin() + e * neighbours);
      nearCount_[e] = static_cast<uint8_t>(found.size());
    }
    stride_ = neighbours;
  }

  // Applies improving moves until none of those looked for is left.
  void Run() {
    queue_.assign(node_.begin(), node_.end());
    queued_.assign(m_, 1);
    head_ = 0, count_ = queue_.size();
    Settle();
  }

  // Then kicks: three short neighbouring stretches of the tour are swapped round (a double
  // bridge, which no run of the moves above undoes), the search settles again from there, and the
  // result is kept unless it travels more, else taken back. The stretches come from a fixed
  // sequence, so that the same strokes always give the same order.
  void Kick(uint64_t kicks) {
    if (m_ < 8) return;
    uint64_t state = 0x9E3779B97F4A7C15u ^ m_;
    auto next = [&state] {
      // splitmix64: the same numbers everywhere, unlike the standard distributions
      uint64_t z = (state += 0x9E3779B97F4A7C15u);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      return z ^ (z >> 31);
    };
    const uint32_t longest = std::min<uint32_t>(kKickStretch, (m_ - 2) / 2);
    for (uint64_t k = 0; k < kicks; ++k) {
      const uint32_t p = static_cast<uint32_t>(next() % m_);
      const uint32_t first = 1 + static_cast<uint32_t>(next() % longest);
      const uint32_t second = 1 + static_cast<uint32_t>(next() % longest);
      auto at = [&](uint32_t offset) { return node_[(p + offset) % m_]; };
      // a | b1 .. b2 | c1 .. c2 | d  becomes  a | c1 .. c2 | b1 .. b2 | d
      const uint32_t a = Exit(at(0)), b1 = Entry(at(1)), b2 = Exit(at(first));
      const uint32_t c1 = Entry(at(first + 1)), c2 = Exit(at(first + second));
      const uint32_t d = Entry(at(first + second + 1));
      log_.clear();
      logging_ = true;
      gained_ = D(a, b1) + D(b2, c1) + D(c2, d) - D(a, c1) - D(c2, b1) - D(b2, d);
      touched_.clear();
      Exchange(a, b1, c2, d);
      Exchange(a, c2, c1, b2);
      Exchange(c2, b2, b1, d);
      for (uint32_t e : touched_)
        Push(e / 2);
      Settle();
      logging_ = false;
      if (gained_ < 0) {
        for (auto it = log_.rbegin(); it != log_.rend(); ++it)
          Exchange((*it)[0], (*it)[2], (*it)[1], (*it)[3]);
      }
    }
  }

  PenOrder Order() const {
    PenOrder pen;
    pen.order.reserve(n_);
    pen.turned.reserve(n_);
    uint32_t e = 2 * n_;
    while (true) {
      const uint32_t next = Across(e);
      if (next / 2 == n_) break;
      pen.order.push_back(next / 2);
      pen.turned.push_back(next & 1);
      e = next ^ 1;
    }
    return pen;
  }

 private:
  // Against rounding noise: a move must gain more than this to be made.
  static constexpr double kGain = 1e-9;
  // The longest stretch a kick moves.
  static constexpr uint32_t kKickStretch = 25;

  double D(uint32_t a, uint32_t b) const {
    if (a == anywhere_ || b == anywhere_) return 0;
    return Span(points_[a], points_[b]);
  }

  // Whether the tour, read forwards, leaves end e's node by e.
  bool Leaves(uint32_t e) const { return (e & 1) != flip_[e / 2]; }

  // The end by which the tour, read forwards, enters or leaves a node.
  uint32_t Entry(uint32_t node) const { return 2 * node + flip_[node]; }
  uint32_t Exit(uint32_t node) const { return 2 * node + 1 - flip_[node]; }

  void Push(uint32_t node) {
    if (queued_[node]) return;
    queued_[node] = 1;
    queue_[(head_ + count_) % queue_.size()] = node;
    ++count_;
  }

  // Looks at the queued nodes, queueing again those each move touches, until none is left.
  void Settle() {
    while (count_ > 0) {
      const uint32_t node = queue_[head_];
      head_ = (head_ + 1) % queue_.size();
      --count_;
      queued_[node] = 0;
      touched_.clear();
      if (Improve(node)) {
        for (uint32_t e : touched_)
          Push(e / 2);
        Push(node);
      }
    }
  }

  // The end across the pen-up move at e.
  uint32_t Across(uint32_t e) const {
    const uint32_t p = pos_[e / 2];
    if (Leaves(e)) {
      return Entry(node_[p + 1 == m_ ? 0 : p + 1]);
    }
    return Exit(node_[p == 0 ? m_ - 1 : p - 1]);
  }

  // Reverses the nodes at places from..to, forwards round the cycle, or the rest of the cycle
  // when that is shorter: either leaves the same tour.
  void Reverse(uint32_t from, uint32_t to) {
    uint32_t length = (to + m_ - from) % m_ + 1;
    if (2 * length > m_) {
      const uint32_t rest = to + 1 == m_ ? 0 : to + 1;
      to = from == 0 ? m_ - 1 : from - 1;
      from = rest;
      length = m_ - length;
    }
    for (uint32_t k = 0; k < length / 2; ++k) {
      const uint32_t a = node_[from], b = node_[to];
      node_[from] = b, pos_[b] = from, flip_[b] ^= 1;
      node_[to] = a, pos_[a] = to, flip_[a] ^= 1;
      from = from + 1 == m_ ? 0 : from + 1;
      to = to == 0 ? m_ - 1 : to - 1;
    }
    if (length % 2 == 1) flip_[node_[from]] ^= 1;
  }

  // The moves (a, b) and (c, d), a and c leaving their nodes the same way round, become (a, c)
  // and (b, d).
  void Exchange(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    if (Leaves(a)) {
      Reverse(pos_[b / 2], pos_[c / 2]);
    } else {
      Reverse(pos_[a / 2], pos_[d / 2]);
    }
    touched_.insert(touched_.end(), {a, b, c, d});
    if (logging_) log_.push_back({a, b, c, d});
  }

  bool Improve(uint32_t node) {
    for (const uint32_t t1 : {2 * node, 2 * node + 1}) {
      if (t1 == anywhere_) continue;
      const uint32_t t2 = Across(t1);
      const double g1 = D(t1, t2);
      if (g1 <= kGain) continue;
      const uint32_t* near = &near_[t1 * stride_];
      // "Anywhere" first: ending the path at t1 is a candidate for every end.
      for (int k = -1; k < nearCount_[t1]; ++k) {
        const uint32_t t3 = k < 0 ? anywhere_ : near[k];
        const double d13 = D(t1, t3);
        if (d13 >= g1 - kGain) break;
        if (t3 == t2) continue;
        if (TwoOpt(t1, t2, t3, g1 - d13) || OrOpt(t1, t2, t3, g1 - d13)) return true;
      }
    }
    return false;
  }

  // Joins t1 to t3 by reversing the stretch between them.
  bool TwoOpt(uint32_t t1, uint32_t t2, uint32_t t3, double gain) {
    if (Leaves(t1) != Leaves(t3)) return false;
    const uint32_t t4 = Across(t3);
    const double delta = gain + D(t3, t4) - D(t2, t4);
    if (delta <= kGain) return false;
    gained_ += delta;
    Exchange(t1, t2, t3, t4);
    return true;
  }

  // Takes the one to three nodes from t1's on, away from t2, out of the tour and puts them in
  // beside t3, t1 next to it.
  bool OrOpt(uint32_t t1, uint32_t t2, uint32_t t3, double gain) {
    uint32_t nodes[3];
    uint32_t u = t1;
    for (uint32_t length = 1; length <= 3 && length + 3 <= m_; ++length) {
      if (length > 1) u = Across(u);
      nodes[length - 1] = u / 2;
      u ^= 1;  // the far end of the stretch
      const uint32_t w = Across(u);
      auto inside = [&](uint32_t e) {
        return std::find(nodes, nodes + length, e / 2) != nodes + length;
      };
      if (inside(t3) || t3 == w) continue;
      if (w / 2 == t2 / 2) break;  // the stretch is all but the cycle
      const uint32_t t3b = Across(t3);
      const double delta = gain + D(u, w) + D(t3, t3b) - D(t2, w) - D(u, t3b);
      if (delta <= kGain) continue;
      // Read the way that runs from t2 into the stretch: whether t3 comes before t3b.
      const bool before = Leaves(t3) != Leaves(t1);
      const uint32_t c1 = before ? t3 : t3b, c2 = before ? t3b : t3;
      gained_ += delta;
      Exchange(t2, t1, c1, c2);
      Exchange(t2, c1, w, u);
      if (before) Exchange(c1, u, t1, c2);
      return true;
    }
    return false;
  }

  uint32_t n_, m_, anywhere_;
  std::vector<PlotPoint> points_;
  std::vector<uint32_t> node_, pos_;
  std::vector<uint8_t> flip_, queued_;
  std::vector<uint32_t> near_;
  std::vector<uint8_t> nearCount_;
  size_t stride_ = 0;
  std::vector<uint32_t> touched_;
  std::vector<uint32_t> queue_;  // a ring of nodes to look at, each at most once
  size_t head_ = 0, count_ = 0;
  double gained_ = 0;  // by the moves since the last kick began
  bool logging_ = false;
  std::vector<std::array<uint32_t, 4>> log_;  // the exchanges since then, to take them back
};

// Neighbours per end the search looks at.
constexpr size_t kNeighbours = 10;

// Kicks per pen: one per stroke, which on the largest plot takes about four times as long as the
// search before them; a pen of fewer than 2,500 strokes, where kicks are quick, gets up to 5,000,
// what a pen of a few dozen strokes takes to find its best order.
uint64_t KickCount(size_t strokes) {
  return std::max<uint64_t>(strokes, strokes < 5000 ? 5000 - strokes : 0);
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

void ImprovePenOrder(const std::vector<PlotStroke>& strokes, PenOrder& pen, PlotPoint at,
                     uint64_t maxKicks) {
  TourSearch search(strokes, pen, at, kNeighbours);
  search.Run();
  search.Kick(std::min(KickCount(strokes.size()), maxKicks));
  // Kicks that leave the travel as it was are kept, and their gains are summed in rounded steps:
  // measured whole, the result must still be no longer than its start.
  PenOrder found = search.Order();
  if (OrderTravel(strokes, found, at) <= OrderTravel(strokes, pen, at)) pen = std::move(found);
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

void ImprovePlotOrder(std::vector<PlotPen>& pens, PlotPoint home, uint64_t maxKicks) {
  PlotPoint at = home;
  for (PlotPen& pen : pens) {
    if (pen.strokes.empty()) continue;
    PenOrder order = CurvePenOrder(pen.strokes.size());
    ImprovePenOrder(pen.strokes, order, at, maxKicks);
    ApplyPenOrder(pen.strokes, order);
    at = pen.strokes.back().points.back();
  }
}

std::vector<double> OrderPlotStrokes(std::vector<PlotPen>& pens, PlotPoint home,
                                     uint64_t maxKicks) {
  std::vector<double> curve;
  PlotPoint at = home;
  for (PlotPen& pen : pens) {
    const double asTheCurveRuns = StrokesUpTravel(pen.strokes, at);
    curve.push_back(asTheCurveRuns);
    if (pen.strokes.empty()) continue;
    PenOrder order = GreedyPenOrder(pen.strokes, at);
    ImprovePenOrder(pen.strokes, order, at, maxKicks);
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
