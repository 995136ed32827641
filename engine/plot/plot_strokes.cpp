#include "engine/plot/plot_strokes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/error.h"
#include "engine/geometry/figure_curve.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"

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

std::vector<PlotPen> PlotPens(const Design& design, std::vector<PlotRun> runs, double minStepMm) {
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
  std::vector<std::vector<std::vector<PlotPoint>>> perPen(pens.size());
  for (PlotRun& run : runs) {
    const auto it = penOf.find(run.color);
    if (it == penOf.end()) {  // a colour outside the layer's list (black for a negative step)
      penOf.emplace(run.color, pens.size());
      pens.push_back({run.color, {}});
      perPen.emplace_back();
      perPen.back().push_back(std::move(run.points));
    } else {
      perPen[it->second].push_back(std::move(run.points));
    }
  }
  for (size_t p = 0; p < pens.size(); ++p) {
    pens[p].strokes = JoinRuns(std::move(perPen[p]));
    for (PlotStroke& stroke : pens[p].strokes) {
      stroke.points = Thin(std::move(stroke.points), minStepMm);
    }
  }
  return pens;
}

std::vector<PlotText> PlotLegend(const Design& design, const PageFit& fit) {
  LegendCapture capture(fit);
  PaintDesignLegend(capture, design);
  return std::move(capture.lines);
}

Plot MakePlot(const Design& design, const PageFit& fit, double minStepMm, bool legend) {
  Plot plot;
  plot.fit = fit;
  plot.pens = PlotPens(design, DesignRuns(design, fit), minStepMm);
  if (legend) plot.legend = PlotLegend(design, fit);
  return plot;
}
