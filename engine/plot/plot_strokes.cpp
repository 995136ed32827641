#include "engine/plot/plot_strokes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/error.h"
#include "engine/geometry/figure_curve.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "engine/plot/plot_pens.h"

namespace {

// Ends of runs that meet closer than this are the same point computed twice.
constexpr double kJoinMm = 1e-6;

double CopyDegrees(const DesignLayer& layer, int32_t k) {
  const double turn = layer.turnCentidegrees / 100.0;
  const double every =
      layer.everyCentidegrees ? *layer.everyCentidegrees / 100.0 : 360.0 / layer.copies;
  return turn + k * every;
}

PlotPoint OnPage(const PageFit& fit, CurvePoint p) {
  return {fit.offsetX + fit.scale * p.x, fit.offsetY + fit.scale * p.y};
}

// A layer's curve and where each of its copies is placed, in the picture's units.
struct LayerCurve {
  FigureGeometry figure;
  std::vector<CurvePlacement> copies;

  CurvePoint Point(size_t copy, int64_t i) const {
    CurvePoint p = ExactCurvePointAt(figure.curve, static_cast<int32_t>(i));
    return copies[copy].identity ? p : PlaceCurvePoint(copies[copy], p);
  }
};

LayerCurve MakeLayerCurve(const Design& design, const DesignLayer& layer) {
  LayerCurve curve{MakeFigureGeometry(design.width, design.height, FigureSettingsOf(layer)), {}};
  for (int32_t k = 0; k < layer.copies; ++k) {
    curve.copies.push_back(MakeCurvePlacement(curve.figure.curve.h, CopyDegrees(layer, k),
                                              layer.scalePercent / 100.0));
  }
  return curve;
}

void AddLayerRuns(const Design& design, size_t index, const PageFit& fit,
                  std::vector<PlotRun>& runs) {
  const DesignLayer& layer = design.layers[index];
  const FigureSettings settings = FigureSettingsOf(layer);
  const LayerCurve curve = MakeLayerCurve(design, layer);
  const FigureGeometry& f = curve.figure;
  const int64_t perColor = int64_t{settings.colorStep} * settings.slow;
  if (perColor <= 0) throw GyrelError(kDivByZeroMessage);
  if (f.lastPoint < 1) return;  // wrapped (no curve) or a single point (no line)
  for (size_t k = 0; k < curve.copies.size(); ++k) {
    // Segment i runs from point i - 1 to point i in the colour of step i div perColor.
    for (int64_t first = 1; first <= f.lastPoint;) {
      const int64_t step = first / perColor;
      const int64_t last = std::min<int64_t>(f.lastPoint, (step + 1) * perColor - 1);
      PlotRun run;
      run.color = PaletteColor(layer.colors, static_cast<int32_t>(step));
      run.layer = index;
      run.points.reserve(static_cast<size_t>(last - first + 2));
      for (int64_t i = first - 1; i <= last; ++i)
        run.points.push_back(OnPage(fit, curve.Point(k, i)));
      runs.push_back(std::move(run));
      first = last + 1;
    }
  }
}

struct Key {
  int64_t x, y;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  size_t operator()(const Key& k) const { return std::hash<int64_t>()(k.x * 1'000'003 ^ k.y); }
};
Key KeyOf(PlotPoint p) {
  return {std::llround(p.x / kJoinMm), std::llround(p.y / kJoinMm)};
}

bool Meet(PlotPoint a, PlotPoint b) {
  return std::abs(a.x - b.x) <= kJoinMm && std::abs(a.y - b.y) <= kJoinMm;
}

// Runs (of one pen, in curve order) joined wherever one ends where another begins.
std::vector<PlotStroke> JoinRuns(std::vector<std::vector<PlotPoint>> runs) {
  const size_t n = runs.size();
  // The runs that start in each key, in curve order, and how many at the front are already
  // joined after another run: copies drawn over each other start thousands of runs at one point,
  // and each search must not walk past the joined ones again.
  struct Starts {
    std::vector<size_t> runs;
    size_t joined = 0;
  };
  std::unordered_map<Key, Starts, KeyHash> starts;
  for (size_t i = 0; i < n; ++i)
    starts[KeyOf(runs[i].front())].runs.push_back(i);
  constexpr size_t kNone = SIZE_MAX;
  std::vector<size_t> next(n, kNone), previous(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    // The first free run in curve order that starts where run i ends; a key's neighbours are
    // asked too, in case the two ends round to either side of a step.
    const Key end = KeyOf(runs[i].back());
    size_t best = kNone;
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = starts.find({end.x + dx, end.y + dy});
        if (it == starts.end()) continue;
        Starts& key = it->second;
        while (key.joined < key.runs.size() && previous[key.runs[key.joined]] != kNone)
          ++key.joined;
        for (size_t k = key.joined; k < key.runs.size() && key.runs[k] < best; ++k) {
          const size_t j = key.runs[k];
          if (j != i && previous[j] == kNone && Meet(runs[i].back(), runs[j].front())) {
            best = j;
            break;
          }
        }
      }
    }
    if (best != kNone) {
      next[i] = best;
      previous[best] = i;
    }
  }
  std::vector<bool> taken(n, false);
  std::vector<std::pair<size_t, PlotStroke>> chains;  // (first run, stroke)
  auto follow = [&](size_t head) {
    PlotStroke stroke;
    for (size_t i = head; i != kNone && !taken[i]; i = next[i]) {
      taken[i] = true;
      auto& points = runs[i];
      stroke.points.insert(stroke.points.end(), points.begin() + (stroke.points.empty() ? 0 : 1),
                           points.end());
      std::vector<PlotPoint>().swap(points);
    }
    chains.emplace_back(head, std::move(stroke));
  };
  // Chains from their heads first; what is left are closed loops, each begun at its first run.
  for (size_t i = 0; i < n; ++i) {
    if (previous[i] == kNone) follow(i);
  }
  for (size_t i = 0; i < n; ++i) {
    if (!taken[i]) follow(i);
  }
  std::sort(chains.begin(), chains.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PlotStroke> strokes;
  strokes.reserve(chains.size());
  for (auto& chain : chains)
    strokes.push_back(std::move(chain.second));
  return strokes;
}

std::vector<PlotPoint> Thin(std::vector<PlotPoint> points, double minStep) {
  if (!(minStep > 0) || points.size() <= 2) return points;
  const double limit = minStep * minStep;
  size_t kept = 1;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const double dx = points[i].x - points[kept - 1].x;
    const double dy = points[i].y - points[kept - 1].y;
    if (dx * dx + dy * dy >= limit) points[kept++] = points[i];
  }
  points[kept++] = points.back();
  points.resize(kept);
  return points;
}

// The colours a layer may draw, in the order of its wheel or palette.
std::vector<TColor> LayerColors(const DesignLayer& layer) {
  if (!layer.colors.empty()) return layer.colors;
  std::vector<TColor> wheel;
  for (int32_t n = 0; n < kWheelSize; ++n)
    wheel.push_back(WheelColor(n));
  return wheel;
}

// One pen for each colour the runs draw: the first layer's colours in the order of its wheel or
// palette, then each further layer's new ones; `penOfRun` gets each run's pen.
std::vector<PlotPen> ColorPens(const Design& design, const std::vector<PlotRun>& runs,
                               std::vector<size_t>& penOfRun) {
  std::vector<PlotPen> pens;
  std::unordered_map<TColor, size_t> penOf;
  // Which of each layer's colours its runs draw, in one walk over the runs.
  std::vector<std::vector<TColor>> colors(design.layers.size());
  std::vector<std::vector<bool>> used(design.layers.size());
  for (const PlotRun& run : runs) {
    std::vector<bool>& drawn = used[run.layer];
    if (drawn.empty()) {
      colors[run.layer] = LayerColors(design.layers[run.layer]);
      drawn.assign(colors[run.layer].size(), false);
    }
    const auto& list = colors[run.layer];
    const auto it = std::find(list.begin(), list.end(), run.color);
    if (it != list.end()) drawn[static_cast<size_t>(it - list.begin())] = true;
  }
  for (size_t n = 0; n < design.layers.size(); ++n) {
    for (size_t c = 0; c < used[n].size(); ++c) {
      if (used[n][c] && !penOf.contains(colors[n][c])) {
        penOf.emplace(colors[n][c], pens.size());
        pens.push_back({colors[n][c], {}});
      }
    }
  }
  for (size_t r = 0; r < runs.size(); ++r) {
    // A colour outside the layer's list (black for a negative step) is a pen of its own.
    const auto [it, added] = penOf.try_emplace(runs[r].color, pens.size());
    if (added) pens.push_back({runs[r].color, {}});
    penOfRun[r] = it->second;
  }
  return pens;
}

double RunLength(const std::vector<PlotPoint>& points) {
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i)
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return length;
}

// Runs shorter than minLength that go on from the run before them take its pen.
void MergeShortRuns(const std::vector<PlotRun>& runs, double minLength,
                    std::vector<size_t>& penOfRun, PlotCleanup& counted) {
  if (!(minLength > 0)) return;
  for (size_t r = 1; r < runs.size(); ++r) {
    if (penOfRun[r] == penOfRun[r - 1] || !Meet(runs[r - 1].points.back(), runs[r].points.front()))
      continue;
    const double length = RunLength(runs[r].points);
    if (length >= minLength) continue;
    penOfRun[r] = penOfRun[r - 1];
    ++counted.mergedRuns;
    counted.mergedMm += length;
  }
}

// Ends of segments on a grid: far coarser than the rounding of a copy's turn, far finer than any
// step of a curve. Two ends within kJoinMm of each other that fall either side of a grid line are
// found by asking the neighbouring line too.
constexpr double kRepeatGridMm = 1e-4;

struct SegmentKey {
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  bool operator==(const SegmentKey&) const = default;
};

// The grid lines a coordinate may be on: its own, and the next one when it lies within kJoinMm
// of the boundary between them.
struct GridCandidates {
  int32_t line[2];
  int count = 1;
};
GridCandidates GridLines(double mm) {
  // Held within int32_t: a point two hundred metres off the page is no plot.
  const double q = std::clamp(mm / kRepeatGridMm, -2.0e9, 2.0e9);
  const double nearest = std::round(q);
  GridCandidates c{{static_cast<int32_t>(nearest), 0}, 1};
  const double off = q - nearest, slack = 0.5 - kJoinMm / kRepeatGridMm;
  if (off > slack) c.line[c.count++] = c.line[0] + 1;
  if (off < -slack) c.line[c.count++] = c.line[0] - 1;
  return c;
}

// The segments drawn so far, by their ends on the grid, each with its two ends in one order so
// that either way round is one key. Open addressing in one array, at most three quarters full,
// since a plot's segments run to tens of millions.
class SegmentSet {
 public:
  explicit SegmentSet(size_t expected) {
    size_t size = 16;
    while (size * 3 < expected * 4)
      size *= 2;
    slots_.assign(size, kEmpty);
  }
  static SegmentKey Key(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    if (std::pair(bx, by) < std::pair(ax, ay)) return {bx, by, ax, ay};
    return {ax, ay, bx, by};
  }
  bool Contains(const SegmentKey& key) const { return slots_[Find(key)] == key; }
  // Starts loading the key's first slot: the table is far larger than the caches, and the
  // segments of a run are looked up one after the other.
  void Prefetch(const SegmentKey& key) const { __builtin_prefetch(&slots_[Home(key)]); }
  // Adds the key; false when it was there already.
  bool Insert(const SegmentKey& key) {
    const size_t at = Find(key);
    if (slots_[at] == key) return false;
    slots_[at] = key;
    if (++count_ * 4 > slots_.size() * 3) Grow();
    return true;
  }

 private:
  // GridLines holds coordinates within ±2e9, so this is no segment's key.
  static constexpr SegmentKey kEmpty{INT32_MIN, 0, 0, 0};
  size_t Home(const SegmentKey& k) const {
    uint64_t h = (uint64_t(uint32_t(k.ax)) << 32 | uint32_t(k.ay)) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(uint32_t(k.bx)) << 32 | uint32_t(k.by)) + 0x632BE59BD9B4E019ull + (h << 6) +
         (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (slots_.size() - 1);
  }
  // The key's slot, or the empty one where it would go.
  size_t Find(const SegmentKey& k) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(k);; i = (i + 1) & mask) {
      if (slots_[i] == k || slots_[i] == kEmpty) return i;
    }
  }
  void Grow() {
    std::vector<SegmentKey> old(slots_.size() * 2, kEmpty);
    old.swap(slots_);
    for (const SegmentKey& key : old) {
      if (!(key == kEmpty)) slots_[Find(key)] = key;
    }
  }
  std::vector<SegmentKey> slots_;
  size_t count_ = 0;
};

// Adds the segment from a to b to `drawn`; false when it, either way round, was there already.
bool Draw(SegmentSet& drawn, PlotPoint a, PlotPoint b) {
  const GridCandidates ax = GridLines(a.x), ay = GridLines(a.y);
  const GridCandidates bx = GridLines(b.x), by = GridLines(b.y);
  const SegmentKey own = SegmentSet::Key(ax.line[0], ay.line[0], bx.line[0], by.line[0]);
  if (ax.count * ay.count * bx.count * by.count > 1) {
    // An end near a grid line: the same end computed another way may be on its other side.
    for (int i = 0; i < ax.count; ++i)
      for (int j = 0; j < ay.count; ++j)
        for (int k = 0; k < bx.count; ++k)
          for (int l = 0; l < by.count; ++l) {
            if (drawn.Contains(SegmentSet::Key(ax.line[i], ay.line[j], bx.line[k], by.line[l])))
              return false;
          }
  }
  return drawn.Insert(own);
}

// The runs with every segment that lies on one drawn before it taken out, a run split where one
// is; the rest of each run keeps its colour.
std::vector<PlotRun> DropRepeats(std::vector<PlotRun> runs, PlotCleanup& counted) {
  size_t segments = 0;
  for (const PlotRun& run : runs)
    segments += run.points.size() - 1;
  SegmentSet drawn(segments);
  std::vector<PlotRun> kept;
  kept.reserve(runs.size());
  for (PlotRun& run : runs) {
    const std::vector<PlotPoint>& points = run.points;
    // Pieces as ranges of points, [from, to]; copied out only when the run is split.
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t first = 0;
    bool split = false;
    constexpr size_t kAhead = 16;
    auto keyOf = [&](size_t i) {
      return SegmentSet::Key(GridLines(points[i - 1].x).line[0], GridLines(points[i - 1].y).line[0],
                             GridLines(points[i].x).line[0], GridLines(points[i].y).line[0]);
    };
    for (size_t i = 1; i < std::min(points.size(), 1 + kAhead); ++i)
      drawn.Prefetch(keyOf(i));
    for (size_t i = 1; i < points.size(); ++i) {
      if (i + kAhead < points.size()) drawn.Prefetch(keyOf(i + kAhead));
      const PlotPoint a = points[i - 1], b = points[i];
      if (Draw(drawn, a, b)) continue;
      ++counted.droppedSegments;
      counted.droppedMm += std::hypot(b.x - a.x, b.y - a.y);
      if (i - 1 > first) pieces.emplace_back(first, i - 1);
      first = i;
      split = true;
    }
    if (!split) {
      kept.push_back(std::move(run));
      continue;
    }
    if (points.size() - 1 > first) pieces.emplace_back(first, points.size() - 1);
    for (const auto& [from, to] : pieces) {
      kept.push_back({run.color, run.layer,
                      std::vector<PlotPoint>(points.begin() + static_cast<ptrdiff_t>(from),
                                             points.begin() + static_cast<ptrdiff_t>(to) + 1)});
    }
    std::vector<PlotPoint>().swap(run.points);
  }
  return kept;
}

// Stands in for a surface to learn where the painter puts the legend's lines.
class LegendCapture : public TCanvas {
 public:
  explicit LegendCapture(const PageFit& fit) : fit_(fit) {}
  std::vector<PlotText> lines;

  void SetPenColor(TColor) override {}
  void SetPenWidth(int32_t) override {}
  int32_t PenWidth() const override { return 1; }
  void SetBrushColor(TColor) override {}
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void AssignFont(const TFont& font) override { height_ = font.height; }
  void SetFontHeight(int32_t height) override { height_ = height; }
  void SetFontColor(TColor) override {}
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    const PlotPoint p = OnPage(fit_, {double(x), double(y)});
    lines.push_back({p.x, p.y, fit_.scale * std::abs(height_), text});
  }

 private:
  PageFit fit_;
  int32_t height_ = 0;
};

}  // namespace

std::vector<PlotRun> DesignRuns(const Design& design, const PageFit& fit) {
  std::vector<PlotRun> runs;
  for (size_t n = 0; n < design.layers.size(); ++n) {
    if (!design.layers[n].hidden) AddLayerRuns(design, n, fit, runs);
  }
  return runs;
}

std::optional<PictureBox> DesignInkBox(const Design& design) {
  std::optional<PictureBox> box;
  for (const DesignLayer& layer : design.layers) {
    if (layer.hidden) continue;
    const LayerCurve curve = MakeLayerCurve(design, layer);
    if (curve.figure.lastPoint < 1) continue;  // as DesignRuns: no line
    for (size_t k = 0; k < curve.copies.size(); ++k) {
      for (int64_t i = 0; i <= curve.figure.lastPoint; ++i) {
        const CurvePoint p = curve.Point(k, i);
        ExtendBox(box, p.x, p.y);
      }
    }
  }
  return box;
}

std::vector<PlotPen> PlotPens(const Design& design, std::vector<PlotRun> runs, double minStepMm,
                              const PlotPenChoices& choices, PlotCleanup* cleanup) {
  PlotCleanup counted;
  if (choices.dropRepeats) runs = DropRepeats(std::move(runs), counted);
  std::vector<PlotPen> pens;
  std::vector<size_t> penOfRun(runs.size());
  if (!choices.carousel.empty()) {
    for (const TColor color : choices.carousel)
      pens.push_back({color, {}});
    std::unordered_map<TColor, size_t> nearest;
    for (size_t r = 0; r < runs.size(); ++r) {
      const auto [it, added] = nearest.try_emplace(runs[r].color, 0);
      if (added) it->second = NearestPen(choices.carousel, runs[r].color);
      penOfRun[r] = it->second;
    }
  } else {
    pens = ColorPens(design, runs, penOfRun);
  }
  MergeShortRuns(runs, choices.minLengthMm, penOfRun, counted);

  std::vector<std::vector<std::vector<PlotPoint>>> perPen(pens.size());
  for (size_t r = 0; r < runs.size(); ++r)
    perPen[penOfRun[r]].push_back(std::move(runs[r].points));
  for (size_t p = 0; p < pens.size(); ++p) {
    pens[p].strokes = JoinRuns(std::move(perPen[p]));
    for (PlotStroke& stroke : pens[p].strokes) {
      stroke.points = Thin(std::move(stroke.points), minStepMm);
    }
  }
  // A colour's pen that the merging emptied is no pen; a carousel keeps its numbers.
  if (choices.carousel.empty()) {
    std::erase_if(pens, [](const PlotPen& pen) { return pen.strokes.empty(); });
  }
  if (cleanup) *cleanup = counted;
  return pens;
}

std::vector<PlotText> PlotLegend(const Design& design, const PageFit& fit) {
  LegendCapture capture(fit);
  PaintDesignLegend(capture, design);
  return std::move(capture.lines);
}

Plot MakePlot(const Design& design, const PageFit& fit, double minStepMm, bool legend,
              const PlotPenChoices& choices, PlotCleanup* cleanup) {
  Plot plot;
  plot.fit = fit;
  plot.pens = PlotPens(design, DesignRuns(design, fit), minStepMm, choices, cleanup);
  if (legend) plot.legend = PlotLegend(design, fit);
  return plot;
}
