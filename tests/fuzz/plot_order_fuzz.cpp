// Fuzzes making a plot's strokes and ordering them: random designs of up to four layers (any
// gears, copies up to 360, palettes that share pens, hidden layers) on random pages, and raw
// strokes with ends crowded onto a coarse grid. Every stroke is drawn exactly once, forwards or
// backwards; no pen travels more in the air than its strokes in curve order from the same start,
// nor after the local search alone than where that search began;
// the greedy step takes a nearest free end each time; a design is never made into more strokes
// than the budget counted, and one past the budget is refused before any work. Designs within
// the budget but with more strokes than kFuzzStrokes are skipped, so that no input is slow merely
// for being large. Every field is read with ConsumeIntegralInRange, so that
// tests/fuzz/plot_order_seeds.py can write the seeds.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/plot/plot_budget.h"
#include "engine/plot/plot_order.h"
#include "engine/plot/plot_page.h"
#include "engine/plot/plot_strokes.h"
#include "output/plot/plot_export.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/plot_stroke_key.h"

namespace {

constexpr int64_t kFuzzStrokes = 3'000;
// Kicks a pen gets here: enough to run every kind of kick and its undo, few enough that each of
// thousands of instrumented inputs ends within the time limit.
constexpr uint64_t kFuzzKicks = 16;

std::vector<std::vector<double>> Keys(const PlotPen& pen) {
  std::vector<std::vector<double>> keys;
  for (const PlotStroke& stroke : pen.strokes)
    keys.push_back(StrokeKey(stroke));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// `ordered` is `curve` after OrderPlotStrokes, which returned `reported`.
void CheckOrder(const std::vector<PlotPen>& curve, const std::vector<PlotPen>& ordered,
                const std::vector<double>& reported) {
  Require(ordered.size() == curve.size(), "the order lost or added a pen");
  Require(reported.size() == curve.size(), "a curve-order travel for each pen");
  PlotPoint at = kPlotHome;
  for (size_t n = 0; n < curve.size(); ++n) {
    Require(ordered[n].color == curve[n].color, "the order changed a pen's colour");
    Require(Keys(ordered[n]) == Keys(curve[n]), "a stroke not drawn exactly once");
    const double asTheCurveRuns = StrokesUpTravel(curve[n].strokes, at);
    Require(reported[n] == asTheCurveRuns, "the curve order's travel reported wrongly");
    Require(StrokesUpTravel(ordered[n].strokes, at) <= asTheCurveRuns,
            "a pen travels more than in curve order");
    if (!ordered[n].strokes.empty()) at = ordered[n].strokes.back().points.back();
  }
}

// Each stroke the greedy order takes starts at a free end nearest to where the pen is.
void CheckGreedy(const PlotPen& curve) {
  std::vector<PlotPen> pens = {curve};
  GreedyOrderPlotStrokes(pens);
  std::vector<bool> used(curve.strokes.size(), false);
  std::vector<std::vector<double>> keys;
  for (const PlotStroke& stroke : curve.strokes)
    keys.push_back(StrokeKey(stroke));
  PlotPoint at = kPlotHome;
  for (const PlotStroke& got : pens[0].strokes) {
    double best = INFINITY;
    for (size_t s = 0; s < curve.strokes.size(); ++s) {
      if (used[s]) continue;
      for (PlotPoint e : {curve.strokes[s].points.front(), curve.strokes[s].points.back()})
        best = std::min(best, std::hypot(e.x - at.x, e.y - at.y));
    }
    const PlotPoint start = got.points.front();
    // The search compares squared distances, hypot rounds on its own: two ends as far off may
    // differ by an ulp or two here.
    Require(std::hypot(start.x - at.x, start.y - at.y) <= best * (1 + 1e-12),
            "the greedy missed a nearer end");
    const std::vector<double> key = StrokeKey(got);
    for (size_t s = 0; s < curve.strokes.size(); ++s) {
      if (!used[s] && keys[s] == key) {
        used[s] = true;
        break;
      }
    }
    at = got.points.back();
  }
  Require(std::count(used.begin(), used.end(), true) == static_cast<long>(used.size()),
          "the greedy lost a stroke");
}

int FuzzDesign(FuzzedDataProvider& in) {
  Design design;
  design.width = in.ConsumeIntegralInRange(16, 2000);
  design.height = in.ConsumeIntegralInRange(16, 2000);
  static const char* const kPages[] = {"A5", "A4", "A3", "300x200mm"};
  const PageSize page = *FindPageSize(kPages[in.ConsumeIntegralInRange(0, 3)]);
  const auto orientation = static_cast<PageOrientation>(in.ConsumeIntegralInRange(0, 2));
  const double margin = in.ConsumeIntegralInRange(0, 60);
  const double minStep = in.ConsumeIntegralInRange(0, 20) / 10.0;
  // Few colours, so that layers share pens.
  static const TColor kColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0x808080, 0xFFFFFF};
  const int32_t layers = in.ConsumeIntegralInRange(1, 4);
  for (int32_t k = 0; k < layers; ++k) {
    DesignLayer l;
    l.g1 = in.ConsumeIntegralInRange(10, 144);
    l.g2 = in.ConsumeIntegralInRange(10, 144);
    l.hole = in.ConsumeIntegralInRange(0, 10);
    l.slow = in.ConsumeIntegralInRange(1, 3);
    l.colorStepIndex = in.ConsumeIntegralInRange(0, 5);
    l.side = in.ConsumeIntegralInRange(0, 1);
    l.movement = in.ConsumeIntegralInRange(0, 1);
    l.turnCentidegrees = in.ConsumeIntegralInRange(-36000, 36000);
    l.copies = in.ConsumeIntegralInRange(1, 360);
    l.scalePercent = in.ConsumeIntegralInRange(5, 100);
    l.hidden = in.ConsumeIntegralInRange(0, 4) == 0;
    const int32_t colors = in.ConsumeIntegralInRange(0, 4);
    for (int32_t c = 0; c < colors; ++c)
      l.colors.push_back(kColors[in.ConsumeIntegralInRange(0, 5)]);
    design.layers.push_back(l);
  }
  const int64_t counted = PlotStrokeCount(design);
  const std::optional<std::string> refused = PlotStrokeRefusal(design);
  Require(refused.has_value() == (counted > kMaxPlotStrokes), "refused other than by the count");
  if (refused) {
    // Refused before any work: MakePlot is never reached.
    PlotChoices choices;
    choices.page = page;
    choices.orientation = orientation;
    choices.marginMm = margin;
    choices.legend = false;
    try {
      PreparePlot(design, choices);
      Require(false, "a plot past the budget was made");
    } catch (const GyrelError& e) {
      Require(std::strcmp(e.what(), refused->c_str()) == 0 ||
                  std::strcmp(e.what(), kNoRoomOnPageMessage) == 0,
              "a plot past the budget refused for another reason");
    }
    return 0;
  }
  if (counted > kFuzzStrokes) return -1;
  const std::optional<PageFit> fit =
      FitOnPage(page, orientation, margin, design.width, design.height);
  if (!fit) return 0;
  const std::vector<PlotPen> curve = PlotPens(design, DesignRuns(design, *fit), minStep);
  int64_t made = 0;
  for (const PlotPen& pen : curve)
    made += static_cast<int64_t>(pen.strokes.size());
  Require(made <= counted, "more strokes made than the budget counted");
  std::vector<PlotPen> ordered = curve;
  const std::vector<double> reported = OrderPlotStrokes(ordered, kPlotHome, kFuzzKicks);
  CheckOrder(curve, ordered, reported);
  return 0;
}

int FuzzStrokes(FuzzedDataProvider& in) {
  std::vector<PlotPen> curve(static_cast<size_t>(in.ConsumeIntegralInRange(1, 3)));
  for (PlotPen& pen : curve) {
    const int32_t strokes = in.ConsumeIntegralInRange(0, 300);
    for (int32_t s = 0; s < strokes && in.remaining_bytes() > 0; ++s) {
      PlotStroke stroke;
      const int32_t points = in.ConsumeIntegralInRange(2, 4);
      // Quarter millimetres on a small sheet: ends coincide and tie often.
      for (int32_t p = 0; p < points; ++p)
        stroke.points.push_back(
            {in.ConsumeIntegralInRange(0, 400) / 4.0, in.ConsumeIntegralInRange(0, 400) / 4.0});
      pen.strokes.push_back(std::move(stroke));
    }
  }
  CheckGreedy(curve.front());
  // The search alone, from curve order: every stroke kept, no pen longer than its start.
  std::vector<PlotPen> improved = curve;
  ImprovePlotOrder(improved, kPlotHome, kFuzzKicks);
  PlotPoint at = kPlotHome;
  for (size_t n = 0; n < curve.size(); ++n) {
    Require(Keys(improved[n]) == Keys(curve[n]), "the search lost or changed a stroke");
    Require(StrokesUpTravel(improved[n].strokes, at) <= StrokesUpTravel(curve[n].strokes, at),
            "the search lengthened a pen's travel");
    if (!improved[n].strokes.empty()) at = improved[n].strokes.back().points.back();
  }
  std::vector<PlotPen> ordered = curve;
  const std::vector<double> reported = OrderPlotStrokes(ordered, kPlotHome, kFuzzKicks);
  CheckOrder(curve, ordered, reported);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  return in.ConsumeIntegralInRange(0, 1) == 0 ? FuzzDesign(in) : FuzzStrokes(in);
}
