// Plot strokes: the page sizes and fitting, every run of the curve drawn exactly once and on the
// exact curve, pens in wheel and palette order, thinning, and the greedy order of the strokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/design/sample_presets.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "engine/plot/plot_budget.h"
#include "engine/plot/plot_order.h"
#include "engine/plot/plot_page.h"
#include "engine/plot/plot_strokes.h"
#include "tests/support/plot_stroke_key.h"

namespace {

TEST(PlotPageTest, NamesAndCustomSizes) {
  struct Case {
    std::string name;
    bool found;
    double width, height;
  } const cases[] = {
      {"A4", true, 210, 297},          {"a5", true, 148, 210},
      {"A3", true, 297, 420},          {"A2", true, 420, 594},
      {"letter", true, 215.9, 279.4},  {"LEGAL", true, 215.9, 355.6},
      {"Tabloid", true, 279.4, 431.8}, {"300x200mm", true, 300, 200},
      {"12.5X40MM", true, 12.5, 40},   {"A6", false, 0, 0},
      {"300x200", false, 0, 0},        {"0x200mm", false, 0, 0},
      {"-5x200mm", false, 0, 0},       {"x200mm", false, 0, 0},
      {"1e2x200mm", false, 0, 0},      {"", false, 0, 0},
      {"20000x20mm", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PageSize> size = FindPageSize(c.name);
    ASSERT_EQ(size.has_value(), c.found);
    if (!size) continue;
    EXPECT_DOUBLE_EQ(size->width, c.width);
    EXPECT_DOUBLE_EQ(size->height, c.height);
  }
  EXPECT_EQ(FindPageOrientation("Landscape"), PageOrientation::kLandscape);
  EXPECT_EQ(FindPageOrientation("auto"), PageOrientation::kAuto);
  EXPECT_EQ(FindPageOrientation("sideways"), std::nullopt);
}

TEST(PlotPageTest, FitsScalesAndCentres) {
  struct Case {
    const char* name;
    PageOrientation orientation;
    double margin, w, h;
    double pageW, pageH, scale;
  } const cases[] = {
      // 800 x 600 is wider than tall: auto turns A4 to landscape, where it is drawn larger.
      {"wide auto", PageOrientation::kAuto, 10, 800, 600, 297, 210, 190.0 / 600},
      {"wide portrait", PageOrientation::kPortrait, 10, 800, 600, 210, 297, 190.0 / 800},
      {"tall auto", PageOrientation::kAuto, 10, 600, 800, 210, 297, 190.0 / 600},
      {"square auto is portrait", PageOrientation::kAuto, 0, 100, 100, 210, 297, 2.1},
      {"landscape", PageOrientation::kLandscape, 5, 100, 100, 297, 210, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PageFit> fit = FitOnPage({210, 297}, c.orientation, c.margin, c.w, c.h);
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->page.width, c.pageW);
    EXPECT_DOUBLE_EQ(fit->page.height, c.pageH);
    EXPECT_NEAR(fit->scale, c.scale, 1e-12);
    // Centred: equal room left and right, above and below, and never less than the margin.
    const double right = c.pageW - (fit->offsetX + fit->scale * c.w);
    const double bottom = c.pageH - (fit->offsetY + fit->scale * c.h);
    EXPECT_NEAR(fit->offsetX, right, 1e-9);
    EXPECT_NEAR(fit->offsetY, bottom, 1e-9);
    EXPECT_GE(std::min(fit->offsetX, fit->offsetY), c.margin - 1e-9);
  }
  EXPECT_FALSE(FitOnPage({210, 297}, PageOrientation::kAuto, 105, 800, 600));
  EXPECT_FALSE(FitOnPage({210, 297}, PageOrientation::kAuto, 200, 800, 600));
  EXPECT_TRUE(FitOnPage({210, 297}, PageOrientation::kAuto, 104.9, 800, 600));
}

// A box within the picture fills the margins and is centred, wherever it lies in the picture; a
// straight line is scaled by its length; a point, or margins that leave no room, cannot be fitted.
TEST(PlotPageTest, ABoxFillsTheMarginsCentred) {
  struct Case {
    const char* name;
    PageOrientation orientation;
    double margin;
    PictureBox box;
    double pageW, pageH, scale;
  } const cases[] = {
      // 200 x 100 off the picture's corner: landscape, where 277 / 200 binds before 190 / 100.
      {"wide box auto", PageOrientation::kAuto, 10, {100, 50, 300, 150}, 297, 210, 277.0 / 200},
      {"wide box portrait", PageOrientation::kPortrait, 10, {100, 50, 300, 150}, 210, 297, 0.95},
      {"tall box auto", PageOrientation::kAuto, 20, {-40, 10, 60, 410}, 210, 297, 257.0 / 400},
      {"level line", PageOrientation::kAuto, 10, {0, 50, 400, 50}, 297, 210, 277.0 / 400},
      {"upright line", PageOrientation::kLandscape, 0, {7, -5, 7, 95}, 297, 210, 2.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PageFit> fit = FitBoxOnPage({210, 297}, c.orientation, c.margin, c.box);
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->page.width, c.pageW);
    EXPECT_DOUBLE_EQ(fit->page.height, c.pageH);
    EXPECT_NEAR(fit->scale, c.scale, 1e-12);
    const double left = fit->offsetX + fit->scale * c.box.left;
    const double right = c.pageW - (fit->offsetX + fit->scale * c.box.right);
    const double top = fit->offsetY + fit->scale * c.box.top;
    const double bottom = c.pageH - (fit->offsetY + fit->scale * c.box.bottom);
    EXPECT_NEAR(left, right, 1e-9);
    EXPECT_NEAR(top, bottom, 1e-9);
    // One side pair touches the margins, neither is inside them.
    EXPECT_NEAR(std::min(left, top), c.margin, 1e-9);
  }
  EXPECT_FALSE(FitBoxOnPage({210, 297}, PageOrientation::kAuto, 10, {5, 5, 5, 5}));
  EXPECT_FALSE(FitBoxOnPage({210, 297}, PageOrientation::kAuto, 105, {0, 0, 10, 10}));
  EXPECT_FALSE(FitBoxOnPage({210, 297}, PageOrientation::kAuto, 10, {10, 0, 0, 10}));
}

struct Figure {
  const char* name;
  int32_t g1, g2, hole, slow, stepIndex, side, movement, copies, turn, scale;
  std::vector<TColor> colors;
  const char* page;
};

void PrintTo(const Figure& f, std::ostream* os) {
  *os << f.name;
}

Design OneLayer(const Figure& f) {
  DesignLayer layer;
  layer.g1 = f.g1;
  layer.g2 = f.g2;
  layer.hole = f.hole;
  layer.slow = f.slow;
  layer.colorStepIndex = f.stepIndex;
  layer.side = f.side;
  layer.movement = f.movement;
  layer.copies = f.copies;
  layer.turnCentidegrees = f.turn;
  layer.scalePercent = f.scale;
  layer.colors = f.colors;
  Design design;
  design.layers.push_back(layer);
  return design;
}

PageFit FitA(const Design& design, const char* page) {
  return *FitOnPage(*FindPageSize(page), PageOrientation::kAuto, 10, design.width, design.height);
}

double CopyDegrees(const DesignLayer& layer, int32_t k) {
  return layer.turnCentidegrees / 100.0 + k * 360.0 / layer.copies;
}

// The exact curve on the page, point by point, straight from the point formulas.
std::vector<std::vector<PlotPoint>> ExactCopies(const Design& design, const PageFit& fit) {
  const DesignLayer& layer = design.layers.front();
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, FigureSettingsOf(layer));
  std::vector<std::vector<PlotPoint>> copies;
  for (int32_t k = 0; k < layer.copies; ++k) {
    const double a = CopyDegrees(layer, k) * M_PI / 180, s = layer.scalePercent / 100.0;
    const double c = f.curve.h;
    std::vector<PlotPoint> points;
    for (int32_t i = 0; i <= f.lastPoint; ++i) {
      const CurvePoint p = ExactCurvePointAt(f.curve, i);
      const double x = c + s * ((p.x - c) * std::cos(a) - (p.y - c) * std::sin(a));
      const double y = c + s * ((p.x - c) * std::sin(a) + (p.y - c) * std::cos(a));
      points.push_back({fit.offsetX + fit.scale * x, fit.offsetY + fit.scale * y});
    }
    copies.push_back(std::move(points));
  }
  return copies;
}

// Points as keys on a 0.05 mm grid, with their neighbours, for "is there an exact point near".
using Cell = std::pair<int64_t, int64_t>;
Cell CellOf(PlotPoint p, double size) {
  return {static_cast<int64_t>(std::floor(p.x / size)),
          static_cast<int64_t>(std::floor(p.y / size))};
}

double NearestExact(const std::map<Cell, std::vector<PlotPoint>>& grid, PlotPoint p, double size) {
  const Cell c = CellOf(p, size);
  double best = INFINITY;
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const auto it = grid.find({c.first + dx, c.second + dy});
      if (it == grid.end()) continue;
      for (PlotPoint q : it->second)
        best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    }
  }
  return best;
}

// A segment as a pair of its ends rounded to a micrometre, the smaller end first: the same
// segment drawn either way gives the same key.
using Segment = std::pair<Cell, Cell>;
Segment SegmentKey(PlotPoint a, PlotPoint b) {
  const Cell x{std::llround(a.x * 1e3), std::llround(a.y * 1e3)};
  const Cell y{std::llround(b.x * 1e3), std::llround(b.y * 1e3)};
  return x < y ? Segment{x, y} : Segment{y, x};
}

class PlotGeometryTest : public testing::TestWithParam<Figure> {};

TEST_P(PlotGeometryTest, EveryRunDrawnOnceOnTheExactCurve) {
  const Figure& figure = GetParam();
  const Design design = OneLayer(figure);
  const PageFit fit = FitA(design, figure.page);
  const auto exact = ExactCopies(design, fit);

  // Unthinned and ordered: every segment of the curve appears exactly as often as the curve has it.
  std::vector<PlotPen> pens = PlotPens(design, DesignRuns(design, fit), 0);
  OrderPlotStrokes(pens);
  std::map<Segment, int> expected, drawn;
  for (const auto& copy : exact) {
    for (size_t i = 1; i < copy.size(); ++i)
      ++expected[SegmentKey(copy[i - 1], copy[i])];
  }
  for (const PlotPen& pen : pens) {
    for (const PlotStroke& stroke : pen.strokes) {
      ASSERT_GE(stroke.points.size(), 2u);
      for (size_t i = 1; i < stroke.points.size(); ++i) {
        ++drawn[SegmentKey(stroke.points[i - 1], stroke.points[i])];
      }
    }
  }
  EXPECT_EQ(drawn, expected);

  // Thinned: every pen-down point still lies on the exact curve, within 0.05 mm.
  constexpr double kTolerance = 0.05;
  std::map<Cell, std::vector<PlotPoint>> grid;
  for (const auto& copy : exact) {
    for (PlotPoint p : copy)
      grid[CellOf(p, kTolerance)].push_back(p);
  }
  const Plot plot = MakePlot(design, fit, 0.1, false);
  size_t points = 0;
  for (const PlotPen& pen : plot.pens) {
    for (const PlotStroke& stroke : pen.strokes) {
      for (PlotPoint p : stroke.points) {
        ASSERT_LE(NearestExact(grid, p, kTolerance), kTolerance) << p.x << "," << p.y;
        ++points;
      }
    }
  }
  EXPECT_GT(points, 0u);
}

// The budget's count, made from the figure's numbers alone, is the runs DesignRuns makes.
TEST_P(PlotGeometryTest, StrokeCountIsTheRunsMade) {
  const Figure& figure = GetParam();
  Design design = OneLayer(figure);
  const PageFit fit = FitA(design, figure.page);
  EXPECT_EQ(PlotStrokeCount(design), static_cast<int64_t>(DesignRuns(design, fit).size()));
  // A hidden layer above costs nothing; a visible one its own runs.
  DesignLayer above = design.layers.front();
  above.g1 = 77, above.g2 = 31, above.colorStepIndex = 5, above.slow = 3;
  design.layers.push_back(above);
  design.layers.push_back(above);
  design.layers.back().hidden = true;
  EXPECT_EQ(PlotStrokeCount(design), static_cast<int64_t>(DesignRuns(design, fit).size()));
}

TEST(PlotBudgetTest, RefusesPastTheBudgetAndSaysTheCount) {
  // 51,840 runs a copy at one degree a colour: 19 copies keep within, 20 do not.
  Design design;
  DesignLayer largest;
  largest.g1 = 143, largest.g2 = 144, largest.copies = 19;
  design.layers.push_back(largest);
  EXPECT_EQ(PlotStrokeCount(design), 19 * 51'840);
  EXPECT_EQ(PlotStrokeRefusal(design), std::nullopt);
  design.layers.front().copies = 20;
  EXPECT_EQ(PlotStrokeRefusal(design),
            "the plot would have 1036800 strokes, more than 1000000 (fewer copies or layers, or "
            "more degrees per colour)");
  // Every layer at its largest counts without overflowing; at Slow 100 the curve's last point
  // begins a run of its own.
  design.layers.assign(kMaxDesignLayers, largest);
  for (DesignLayer& layer : design.layers)
    layer.copies = 360, layer.slow = 100;
  EXPECT_EQ(PlotStrokeCount(design), int64_t{kMaxDesignLayers} * 360 * 51'841);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, PlotGeometryTest,
    testing::Values(
        Figure{"Default", 100, 43, 10, 1, 0, 0, 1, 1, 0, 100, {}, "A4"},
        Figure{"OutsideSlippingA3", 60, 25, 7, 2, 2, 1, 0, 1, 0, 100, {}, "A3"},
        Figure{"CopiesTurnedShrunk", 90, 35, 5, 1, 3, 0, 1, 3, 1250, 60, {}, "Letter"},
        Figure{"OneColourClosesIntoOne", 96, 36, 8, 1, 1, 0, 1, 1, 0, 100, {0x0000FF}, "300x200mm"},
        Figure{"TwoColoursA5", 72, 30, 10, 3, 4, 0, 1, 2, 0, 100, {0x00FF00, 0xFF0000}, "A5"}),
    [](const testing::TestParamInfo<Figure>& info) { return std::string(info.param.name); });

TEST(PlotStrokesTest, PensFollowTheWheelThenLaterLayersColours) {
  Design design;
  DesignLayer first;  // wheel colours
  first.g1 = 100;
  first.g2 = 50;
  DesignLayer second;
  second.colors = {0x123456, WheelColor(3), 0x654321};
  second.scalePercent = 50;
  DesignLayer hidden;
  hidden.colors = {0x0F0F0F};
  hidden.hidden = true;
  design.layers = {first, second, hidden};
  const PageFit fit = FitA(design, "A4");
  const std::vector<PlotPen> pens = PlotPens(design, DesignRuns(design, fit), 0.1);
  std::vector<TColor> colors;
  for (const PlotPen& pen : pens)
    colors.push_back(pen.color);
  std::vector<TColor> expected;
  for (int32_t n = 0; n < kWheelSize; ++n)
    expected.push_back(WheelColor(n));
  expected.push_back(0x123456);
  expected.push_back(0x654321);
  EXPECT_EQ(colors, expected);
}

TEST(PlotStrokesTest, ThinningKeepsTheLastPointAndDropsOnlyNearOnes) {
  Design design = OneLayer({"", 100, 43, 10, 100, 5, 0, 1, 1, 0, 100, {}, "A4"});
  const PageFit fit = FitA(design, "A5");
  const std::vector<PlotRun> runs = DesignRuns(design, fit);
  const std::vector<PlotPen> whole = PlotPens(design, runs, 0);
  // 860 steps of 18 degrees close the curve; the one-segment run of step 860 is the wheel's first
  // colour again and ends where the first run starts, so it joins it.
  size_t wholeStrokes = 0;
  for (const PlotPen& pen : whole)
    wholeStrokes += pen.strokes.size();
  EXPECT_EQ(runs.size(), 861u);
  EXPECT_EQ(wholeStrokes, 860u);
  for (double step : {0.1, 0.5, 2.0}) {
    SCOPED_TRACE(step);
    const std::vector<PlotPen> pens = PlotPens(design, runs, step);
    size_t strokes = 0;
    for (const PlotPen& pen : pens) {
      for (const PlotStroke& stroke : pen.strokes) {
        ++strokes;
        const auto& p = stroke.points;
        ASSERT_GE(p.size(), 2u);
        // Every kept point but the last is at least a step from the one before.
        for (size_t i = 1; i + 1 < p.size(); ++i) {
          ASSERT_GE(std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y), step);
        }
      }
    }
    // The same strokes as unthinned, each from the same first to the same last point.
    ASSERT_EQ(pens.size(), whole.size());
    for (size_t n = 0; n < pens.size(); ++n) {
      ASSERT_EQ(pens[n].strokes.size(), whole[n].strokes.size());
      for (size_t k = 0; k < pens[n].strokes.size(); ++k) {
        const auto& thin = pens[n].strokes[k].points;
        const auto& full = whole[n].strokes[k].points;
        EXPECT_EQ(thin.front().x, full.front().x);
        EXPECT_EQ(thin.front().y, full.front().y);
        EXPECT_EQ(thin.back().x, full.back().x);
        EXPECT_EQ(thin.back().y, full.back().y);
        EXPECT_LT(thin.size(), full.size());
      }
    }
  }
}

PlotStroke Line(double x1, double y1, double x2, double y2) {
  return {{{x1, y1}, {x2, y2}}};
}

TEST(PlotOrderTest, NearestEndFirstReversedWhereShorter) {
  // Home is (0, 0). Strokes given far to near; the middle one points away from the path.
  std::vector<PlotPen> pens(2);
  pens[0].strokes = {Line(50, 0, 60, 0), Line(30, 0, 20, 0), Line(1, 0, 10, 0)};
  pens[1].strokes = {Line(0, 100, 0, 90), Line(70, 0, 65, 0)};
  const std::vector<double> before = PenUpTravel(pens);
  GreedyOrderPlotStrokes(pens);
  auto ends = [](const PlotPen& pen) {
    std::vector<std::pair<double, double>> e;
    for (const PlotStroke& s : pen.strokes)
      e.emplace_back(s.points.front().x, s.points.back().x);
    return e;
  };
  using E = std::vector<std::pair<double, double>>;
  EXPECT_EQ(ends(pens[0]), (E{{1, 10}, {20, 30}, {50, 60}}));
  // The second pen starts where the first stopped, (60, 0): the near stroke first, reversed.
  EXPECT_EQ(ends(pens[1]), (E{{65, 70}, {0, 0}}));
  EXPECT_EQ(pens[1].strokes[1].points.front().y, 90);
  const std::vector<double> after = PenUpTravel(pens);
  EXPECT_DOUBLE_EQ(after[0], 1 + 10 + 20);
  EXPECT_DOUBLE_EQ(after[1], 5 + std::hypot(70, 90));
  EXPECT_LT(after[0] + after[1], before[0] + before[1]);
  EXPECT_DOUBLE_EQ(PenDownLength(pens)[0], 9 + 10 + 10);
}

// The greedy order of `strokes` from (-50, 400), checked step by step against a full search.
void CheckNearestEachTime(const std::vector<PlotStroke>& strokes) {
  std::vector<PlotPen> pens(1);
  pens[0].strokes = strokes;
  GreedyOrderPlotStrokes(pens, {-50, 400});
  ASSERT_EQ(pens[0].strokes.size(), strokes.size());
  std::vector<bool> used(strokes.size(), false);
  PlotPoint at{-50, 400};
  for (const PlotStroke& got : pens[0].strokes) {
    double best = INFINITY;
    for (size_t s = 0; s < strokes.size(); ++s) {
      if (used[s]) continue;
      for (PlotPoint e : {strokes[s].points.front(), strokes[s].points.back()}) {
        best = std::min(best, std::hypot(e.x - at.x, e.y - at.y));
      }
    }
    const PlotPoint start = got.points.front(), end = got.points.back();
    ASSERT_DOUBLE_EQ(std::hypot(start.x - at.x, start.y - at.y), best);
    auto same = [](PlotPoint a, PlotPoint b) { return a.x == b.x && a.y == b.y; };
    // Strokes with the same two ends are the same to the search.
    bool found = false;
    for (size_t s = 0; s < strokes.size() && !found; ++s) {
      const auto& p = strokes[s].points;
      if (!used[s] && ((same(p.front(), start) && same(p.back(), end)) ||
                       (same(p.back(), start) && same(p.front(), end)))) {
        used[s] = found = true;
      }
    }
    ASSERT_TRUE(found);
    at = got.points.back();
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), true), 3000);
}

TEST(PlotOrderTest, GreedyMatchesABruteForceSearch) {
  // Each next stroke must be the one a full search picks: on a scattered field over a page, on
  // ends crowded onto a few circles as turned copies put them, and on ends that coincide.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) / double(1 << 24);
  };
  auto scattered = [&] {
    std::vector<PlotStroke> strokes;
    for (int i = 0; i < 3000; ++i) {
      const double x = next() * 300, y = next() * 200;
      strokes.push_back(Line(x, y, x + next() * 20 - 10, y + next() * 20 - 10));
    }
    return strokes;
  };
  auto onCircles = [&] {
    std::vector<PlotStroke> strokes;
    for (int i = 0; i < 3000; ++i) {
      const double r = 20 + 10 * (i % 4), a = next() * 2 * M_PI, b = a + 0.01;
      strokes.push_back(Line(100 + r * std::cos(a), 100 + r * std::sin(a), 100 + r * std::cos(b),
                             100 + r * std::sin(b)));
    }
    return strokes;
  };
  auto coinciding = [&] {
    std::vector<PlotStroke> strokes;
    for (int i = 0; i < 3000; ++i) {
      const double x = (i % 7) * 5, y = (i % 11) * 3;
      strokes.push_back(Line(x, y, (i % 5) * 4.0, y));
    }
    return strokes;
  };
  for (const auto& [name, strokes] : std::vector<std::pair<const char*, std::vector<PlotStroke>>>{
           {"scattered", scattered()}, {"on circles", onCircles()}, {"coinciding", coinciding()}}) {
    SCOPED_TRACE(name);
    CheckNearestEachTime(strokes);
  }
}

TEST(PlotOrderTest, SamplesOnA4TravelAtMostHalfOfCurveOrder) {
  for (int32_t n = 0; n < kSampleCount; ++n) {
    SCOPED_TRACE(n);
    Design design;
    DesignLayer layer;
    ApplySamplePreset(*FindSamplePreset(n), layer);
    design.layers.push_back(layer);
    std::vector<PlotPen> pens = PlotPens(design, DesignRuns(design, FitA(design, "A4")), 0.1);
    double before = 0, after = 0;
    for (double travel : PenUpTravel(pens))
      before += travel;
    OrderPlotStrokes(pens);
    for (double travel : PenUpTravel(pens))
      after += travel;
    EXPECT_LE(after, 0.5 * before);
  }
}

TEST(PlotOrderTest, NeverTravelsMoreThanCurveOrderOnTwoAndThreeColourFigures) {
  // The README's own two-colour figure, then a field of figures drawn at random: short strokes
  // that follow each other closely are where a nearest-end order does worse than the curve.
  struct Figure {
    int32_t g1, g2, hole, step, side, colours;
    const char* page;
  };
  std::vector<Figure> figures = {{96, 63, 10, 0, 0, 2, "A3"}};
  uint32_t seed = 2027;
  auto pick = [&seed](int32_t low, int32_t high) {
    seed = seed * 1664525 + 1013904223;
    return low + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
  };
  while (figures.size() < 48) {
    figures.push_back({pick(20, 144), pick(10, 144), pick(3, 10), pick(0, 5), pick(0, 1),
                       pick(2, 3), pick(0, 1) ? "A3" : "A4"});
  }
  const std::vector<TColor> palette = {0xB4771F, 0x2827D6, 0x2CA02C};
  for (const Figure& f : figures) {
    SCOPED_TRACE(testing::Message()
                 << "G1 " << f.g1 << ", G2 " << f.g2 << ", hole " << f.hole << ", step " << f.step
                 << ", side " << f.side << ", " << f.colours << " colours on " << f.page);
    Design design;
    DesignLayer layer;
    layer.g1 = f.g1, layer.g2 = f.g2, layer.hole = f.hole, layer.colorStepIndex = f.step;
    layer.side = f.side;
    layer.colors.assign(palette.begin(), palette.begin() + f.colours);
    design.layers.push_back(layer);
    const std::vector<PlotPen> curve =
        PlotPens(design, DesignRuns(design, FitA(design, f.page)), 0.1);
    std::vector<PlotPen> pens = curve;
    const std::vector<double> reported = OrderPlotStrokes(pens);
    ASSERT_EQ(pens.size(), curve.size());
    ASSERT_EQ(reported.size(), curve.size());
    PlotPoint at = kPlotHome;
    for (size_t n = 0; n < pens.size(); ++n) {
      SCOPED_TRACE(n);
      ASSERT_EQ(pens[n].strokes.size(), curve[n].strokes.size());
      // Each pen against its own strokes in curve order from the same start.
      const double asTheCurveRuns = StrokesUpTravel(curve[n].strokes, at);
      EXPECT_LE(StrokesUpTravel(pens[n].strokes, at), asTheCurveRuns);
      EXPECT_DOUBLE_EQ(reported[n], asTheCurveRuns);
      if (!pens[n].strokes.empty()) at = pens[n].strokes.back().points.back();
    }
  }
}

TEST(PlotOrderTest, ImprovingTurnsBackwardRunsRound) {
  // Dots along a line, given out of order: 1, 3, 2, 4 travels 1 + 2 + 1 + 2; drawing the middle
  // two backwards travels 4. Then a stroke that points away: its run is turned round.
  std::vector<PlotPen> pens(2);
  for (double x : {1, 3, 2, 4})
    pens[0].strokes.push_back(Line(x, 0, x, 0));
  pens[1].strokes = {Line(4, 0, 4, 10), Line(4, 20, 4, 11)};
  ImprovePlotOrder(pens);
  std::vector<double> xs;
  for (const PlotStroke& s : pens[0].strokes)
    xs.push_back(s.points.front().x);
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4}));
  // Pen 2 starts at (4, 0): the second stroke now runs from 11 to 20 after the first ends at 10.
  ASSERT_EQ(pens[1].strokes.size(), 2u);
  EXPECT_EQ(pens[1].strokes[0].points.back().y, 10);
  EXPECT_EQ(pens[1].strokes[1].points.front().y, 11);
  EXPECT_DOUBLE_EQ(PenUpTravel(pens)[0], 4);
  EXPECT_DOUBLE_EQ(PenUpTravel(pens)[1], 1);
}

TEST(PlotOrderTest, ImprovingNeverLengthensTravelAndKeepsEveryStroke) {
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) / double(1 << 24);
  };
  for (int field = 0; field < 5; ++field) {
    SCOPED_TRACE(field);
    std::vector<PlotPen> pens(3);
    std::multiset<std::pair<double, double>> ends;
    for (PlotPen& pen : pens) {
      for (int i = 0; i < 800; ++i) {
        const double x = next() * 200, y = next() * 200;
        pen.strokes.push_back({{{x, y}, {x + 1, y + next()}, {x + next() * 8, y + next() * 8}}});
        ends.emplace(x, y);
      }
    }
    GreedyOrderPlotStrokes(pens);
    const std::vector<double> greedy = PenUpTravel(pens);
    ImprovePlotOrder(pens);
    const std::vector<double> improved = PenUpTravel(pens);
    double before = 0, after = 0;
    for (size_t n = 0; n < pens.size(); ++n)
      before += greedy[n], after += improved[n];
    EXPECT_LT(after, before);
    // Each stroke once, forwards or backwards: its first point made is at one of its two ends.
    std::multiset<std::pair<double, double>> seen;
    for (const PlotPen& pen : pens) {
      ASSERT_EQ(pen.strokes.size(), 800u);
      for (const PlotStroke& stroke : pen.strokes) {
        ASSERT_EQ(stroke.points.size(), 3u);
        const PlotPoint a = stroke.points.front(), c = stroke.points.back();
        // The middle point lies one mm right of the first one made.
        const PlotPoint made = stroke.points[1].x - a.x == 1 ? a : c;
        seen.emplace(made.x, made.y);
      }
    }
    EXPECT_EQ(seen, ends);
  }
}

// The least pen-up travel from `from` over every order and either way round, by full search.
double BestTravel(const std::vector<PlotStroke>& strokes, PlotPoint from) {
  std::vector<size_t> order(strokes.size());
  for (size_t k = 0; k < order.size(); ++k)
    order[k] = k;
  double best = INFINITY;
  do {
    for (uint32_t turned = 0; turned < (1u << strokes.size()); ++turned) {
      double sum = 0;
      PlotPoint at = from;
      for (size_t k = 0; k < order.size(); ++k) {
        const auto& p = strokes[order[k]].points;
        const bool back = (turned >> k) & 1;
        const PlotPoint first = back ? p.back() : p.front();
        sum += std::hypot(first.x - at.x, first.y - at.y);
        at = back ? p.front() : p.back();
      }
      best = std::min(best, sum);
    }
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

TEST(PlotOrderTest, SearchFindsTheShortestOrderWhereGreedyGoesAstray) {
  // Dots on a line from home at 0: the nearest end leads to 1, 2, .. 5 and back to -1.5 (11.5 mm);
  // the best takes -1.5 first (8 mm). Then small fields of strokes, each checked against a full
  // search over every order and direction, kept only where the greedy order misses the best.
  std::vector<std::vector<PlotStroke>> fields = {{Line(1, 0, 1, 0), Line(-1.5, 0, -1.5, 0),
                                                  Line(2, 0, 2, 0), Line(3, 0, 3, 0),
                                                  Line(4, 0, 4, 0), Line(5, 0, 5, 0)}};
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) / double(1 << 24);
  };
  int tried = 0;
  while (fields.size() < 7 && tried++ < 200) {
    std::vector<PlotStroke> strokes;
    for (int i = 0; i < 7; ++i)
      strokes.push_back(Line(next() * 20, next() * 20, next() * 20, next() * 20));
    std::vector<PlotPen> pens(1);
    pens[0].strokes = strokes;
    GreedyOrderPlotStrokes(pens);
    if (PenUpTravel(pens)[0] > BestTravel(strokes, kPlotHome) + 0.5) fields.push_back(strokes);
  }
  ASSERT_EQ(fields.size(), 7u);
  for (size_t f = 0; f < fields.size(); ++f) {
    SCOPED_TRACE(f);
    std::vector<PlotPen> greedy(1), ordered(1);
    greedy[0].strokes = ordered[0].strokes = fields[f];
    GreedyOrderPlotStrokes(greedy);
    OrderPlotStrokes(ordered);
    const double best = BestTravel(fields[f], kPlotHome);
    EXPECT_GT(PenUpTravel(greedy)[0], best + 0.5);
    EXPECT_NEAR(PenUpTravel(ordered)[0], best, 1e-9);
    if (f == 0) {
      EXPECT_DOUBLE_EQ(PenUpTravel(greedy)[0], 11.5);
      EXPECT_DOUBLE_EQ(best, 8);
    }
  }
}

std::multiset<std::vector<double>> StrokeKeys(const PlotPen& pen) {
  std::multiset<std::vector<double>> keys;
  for (const PlotStroke& stroke : pen.strokes)
    keys.insert(StrokeKey(stroke));
  return keys;
}

TEST(PlotOrderTest, SearchKeepsEveryStrokeNeverLengthensItsStartAndRepeatsItself) {
  // Fields the search finds hard in different ways: scattered strokes, ends crowded on a few
  // circles as turned copies put them, ends that coincide in heaps larger than the lists of
  // nearest ends, strokes of many points, and pens of one, two and three strokes.
  uint32_t seed = 4242;
  auto next = [&seed] {
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) / double(1 << 24);
  };
  auto field = [&](int kind, int count) {
    std::vector<PlotStroke> strokes;
    for (int i = 0; i < count; ++i) {
      if (kind == 0) {
        const double x = next() * 300, y = next() * 200;
        strokes.push_back(Line(x, y, x + next() * 20 - 10, y + next() * 20 - 10));
      } else if (kind == 1) {
        const double r = 20 + 10 * (i % 4), a = next() * 2 * M_PI, b = a + 0.05;
        strokes.push_back(Line(100 + r * std::cos(a), 100 + r * std::sin(a), 100 + r * std::cos(b),
                               100 + r * std::sin(b)));
      } else if (kind == 2) {
        strokes.push_back(Line((i % 3) * 5, 0, (i % 4) * 5, 7));
      } else {
        PlotStroke stroke;
        const double x = next() * 100, y = next() * 100;
        for (int k = 0; k < 6; ++k)
          stroke.points.push_back({x + k * next(), y + k * next()});
        strokes.push_back(stroke);
      }
    }
    return strokes;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<PlotStroke>> pens;
  } const cases[] = {
      {"scattered", {field(0, 1500), field(0, 700)}},
      {"on circles", {field(1, 1200)}},
      {"coinciding", {field(2, 600), field(2, 40)}},
      {"many points", {field(3, 500)}},
      {"one, two and three strokes", {field(0, 1), field(0, 2), field(3, 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PlotPen> start;
    for (const auto& strokes : c.pens)
      start.push_back({0, strokes});
    for (bool greedyFirst : {false, true}) {
      SCOPED_TRACE(greedyFirst ? "from the greedy order" : "from curve order");
      if (greedyFirst) GreedyOrderPlotStrokes(start);
      std::vector<PlotPen> once = start, twice = start;
      ImprovePlotOrder(once);
      ImprovePlotOrder(twice);
      PlotPoint at = kPlotHome;
      for (size_t n = 0; n < start.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(StrokeKeys(once[n]), StrokeKeys(start[n]));
        // Each pen against its own start order from the same point.
        EXPECT_LE(StrokesUpTravel(once[n].strokes, at), StrokesUpTravel(start[n].strokes, at));
        at = once[n].strokes.back().points.back();
        ASSERT_EQ(once[n].strokes.size(), twice[n].strokes.size());
        for (size_t s = 0; s < once[n].strokes.size(); ++s) {
          const auto& a = once[n].strokes[s].points;
          const auto& b = twice[n].strokes[s].points;
          ASSERT_EQ(a.size(), b.size());
          for (size_t k = 0; k < a.size(); ++k)
            ASSERT_TRUE(a[k].x == b[k].x && a[k].y == b[k].y) << "stroke " << s;
        }
      }
    }
  }
}

}  // namespace
