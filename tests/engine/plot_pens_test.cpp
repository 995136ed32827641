// Pens a plotter holds: colours to the nearest carousel pen, short runs drawn with the pen before
// them, segments drawn over others left out, and the time a plot takes with acceleration and the
// pen's lifts and drops.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/plot/plot_order.h"
#include "engine/plot/plot_page.h"
#include "engine/plot/plot_pens.h"
#include "engine/plot/plot_report.h"
#include "engine/plot/plot_strokes.h"
#include "tests/support/row_name.h"

namespace {

// #rrggbb as the engine's 0x00BBGGRR.
TColor Rgb(const char* hex) {
  const unsigned long v = std::stoul(std::string(hex + 1), nullptr, 16);
  return static_cast<TColor>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

// Published CIE L*a*b* of the sRGB primaries (D65): the difference from black is the length of
// that vector.
TEST(PlotPensTest, ColourDifferenceIsCieLabDistance) {
  const struct {
    const char* color;
    double fromBlack;
  } cases[] = {
      {"#ffffff", 100.0},                              // L* 100, a* = b* = 0
      {"#ff0000", std::hypot(53.24, 80.09, 67.20)},    //
      {"#00ff00", std::hypot(87.73, -86.18, 83.18)},   //
      {"#0000ff", std::hypot(32.30, 79.19, -107.86)},  //
      {"#000000", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_NEAR(ColorDifference(Rgb(c.color), 0), c.fromBlack, 0.05);
    EXPECT_NEAR(ColorDifference(0, Rgb(c.color)), c.fromBlack, 0.05);
  }
}

struct NearestCase {
  const char* name;
  const char* color;
  size_t pen;  // 0-based in kCarousel
};

const char* const kCarousel[] = {"#000000", "#e03020", "#2050d0", "#20a040", "#f0c020", "#8040a0"};

// The last three are where the channels' own distance picks another pen: pink is nearer yellow
// and mid grey nearer purple by RGB, but a person sees them as a pale red and a grey.
const NearestCase kNearestCases[] = {
    {"black is black", "#000000", 0}, {"pure red", "#ff0000", 1},
    {"pure blue", "#0000ff", 2},      {"pure green", "#00ff00", 3},
    {"pure yellow", "#ffff00", 4},    {"magenta", "#ff00ff", 5},
    {"dark red", "#800000", 1},       {"a pen's own colour", "#8040a0", 5},
    {"pink", "#ff9999", 1},           {"mid grey", "#666666", 0},
    {"olive brown", "#996600", 4},
};

class PlotNearestPenTest : public testing::TestWithParam<NearestCase> {};

TEST_P(PlotNearestPenTest, EachColourGoesToTheNearestPen) {
  std::vector<TColor> pens;
  for (const char* pen : kCarousel)
    pens.push_back(Rgb(pen));
  EXPECT_EQ(NearestPen(pens, Rgb(GetParam().color)), GetParam().pen);
}

INSTANTIATE_TEST_SUITE_P(Colours, PlotNearestPenTest, testing::ValuesIn(kNearestCases),
                         [](const testing::TestParamInfo<NearestCase>& info) {
                           return RowName(info.param.name);
                         });

TEST(PlotPensTest, EqualPensGoToTheFirst) {
  EXPECT_EQ(NearestPen(std::vector<TColor>{0x112233, 0x112233}, 0x112233), 0u);
  EXPECT_EQ(NearestPen(std::vector<TColor>{0xFFFFFF}, 0x00FF00), 0u);
}

double Ink(const std::vector<PlotPen>& pens) {
  const std::vector<double> down = PenDownLength(pens);
  return std::accumulate(down.begin(), down.end(), 0.0);
}

DesignLayer Layer(int32_t g1, int32_t g2, int32_t hole, int32_t copies) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  layer.hole = hole;
  layer.copies = copies;
  return layer;
}

PageFit A4(const Design& design) {
  return *FitOnPage({210, 297}, PageOrientation::kAuto, 10, design.width, design.height);
}

// A 20-colour wheel drawn with six pens: the carousel's pens in its order, each drawing exactly
// the ink of the runs whose colour is nearest it.
TEST(PlotPensTest, CarouselPensDrawTheInkOfTheirNearestColours) {
  Design design;
  design.layers = {Layer(96, 36, 7, 1)};
  const PageFit fit = A4(design);
  std::vector<TColor> carousel;
  for (const char* pen : kCarousel)
    carousel.push_back(Rgb(pen));
  const std::vector<PlotRun> runs = DesignRuns(design, fit);
  std::vector<double> expected(carousel.size(), 0);
  for (const PlotRun& run : runs) {
    double length = 0;
    for (size_t i = 1; i < run.points.size(); ++i)
      length +=
          std::hypot(run.points[i].x - run.points[i - 1].x, run.points[i].y - run.points[i - 1].y);
    expected[NearestPen(carousel, run.color)] += length;
  }
  const std::vector<PlotPen> pens = PlotPens(design, runs, 0, {carousel, 0, false});
  ASSERT_EQ(pens.size(), carousel.size());
  const std::vector<double> down = PenDownLength(pens);
  for (size_t n = 0; n < pens.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(pens[n].color, carousel[n]);
    EXPECT_NEAR(down[n], expected[n], 1e-6);
  }

  // A pen that no colour is nearest stays in the carousel, its number kept, with nothing to draw.
  design.layers.front().colors = {Rgb("#ff0000")};
  const std::vector<PlotPen> red =
      PlotPens(design, DesignRuns(design, fit), 0, {carousel, 0, false});
  ASSERT_EQ(red.size(), carousel.size());
  for (size_t n = 0; n < red.size(); ++n)
    EXPECT_EQ(red[n].strokes.empty(), n != 1) << n;
}

PlotRun ColourRun(TColor color, std::vector<PlotPoint> points) {
  return {color, 0, std::move(points)};
}

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

Design ThreeColourDesign() {
  Design design;
  DesignLayer layer;
  layer.colors = {kRed, kGreen, kBlue};
  design.layers = {layer};
  return design;
}

// Red, then a green dot of 0.1 mm and a green one of 0.15 mm in a row, then blue; a green dot
// that starts apart from the run before it; a long green run.
std::vector<PlotRun> ShortRunFixture() {
  return {
      ColourRun(kRed, {{0, 0}, {10, 0}}),         ColourRun(kGreen, {{10, 0}, {10.1, 0}}),
      ColourRun(kGreen, {{10.1, 0}, {10.25, 0}}), ColourRun(kBlue, {{10.25, 0}, {20, 0}}),
      ColourRun(kGreen, {{50, 50}, {50.1, 50}}),  ColourRun(kGreen, {{50.1, 50}, {60, 50}}),
  };
}

struct MergeCase {
  const char* name;
  double minLength;
  std::vector<TColor> pens;     // the colours of the pens made, in order
  std::vector<size_t> strokes;  // each pen's strokes
  int64_t merged;
  double mergedMm;
};

const MergeCase kMergeCases[] = {
    {"none below zero", 0, {kRed, kGreen, kBlue}, {1, 2, 1}, 0, 0},
    // Both green dots go on from red, the second after the first has become red: red draws 0 to
    // 10.25 as one stroke and green keeps the dot that starts apart and the run after it, joined.
    {"dots join the run before", 0.2, {kRed, kGreen, kBlue}, {1, 1, 1}, 2, 0.25},
    // At 0.12 only the 0.1 mm dot is short; the 0.15 mm one stays green and alone.
    {"only what is shorter", 0.12, {kRed, kGreen, kBlue}, {1, 2, 1}, 1, 0.1},
    // Blue's 9.75 mm is short too: every run from red's joins red; the 10 mm run is not shorter.
    {"a pen left empty is no pen", 10, {kRed, kGreen}, {1, 1}, 3, 10},
};

class PlotMergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(PlotMergeTest, ShortRunsTakeThePenOfTheRunBefore) {
  const MergeCase& c = GetParam();
  PlotCleanup cleanup;
  const std::vector<PlotPen> pens =
      PlotPens(ThreeColourDesign(), ShortRunFixture(), 0, {{}, c.minLength, false}, &cleanup);
  std::vector<TColor> colors;
  std::vector<size_t> strokes;
  for (const PlotPen& pen : pens) {
    colors.push_back(pen.color);
    strokes.push_back(pen.strokes.size());
  }
  EXPECT_EQ(colors, c.pens);
  EXPECT_EQ(strokes, c.strokes);
  EXPECT_EQ(cleanup.mergedRuns, c.merged);
  EXPECT_NEAR(cleanup.mergedMm, c.mergedMm, 1e-9);
  // Merging moves ink between pens and never loses any.
  EXPECT_NEAR(Ink(pens), 10 + 0.25 + 9.75 + 10, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PlotMergeTest, testing::ValuesIn(kMergeCases),
                         [](const testing::TestParamInfo<MergeCase>& info) {
                           return RowName(info.param.name);
                         });

TEST(PlotRepeatsTest, SegmentsOverOnesDrawnAreLeftOutEitherWayRound) {
  // The second run goes back over the first's last segment, then on to new ground; the third
  // repeats the first's first segment with its ends a hair apart across a line of the grid the
  // ends are found on (0.00005 mm is half a step of it).
  const double edge = 0.00005;
  const std::vector<PlotRun> runs = {
      ColourRun(kRed, {{edge - 1e-9, 0}, {1, 0}, {2, 0}}),
      ColourRun(kGreen, {{2, 0}, {1, 0}, {1, 1}}),
      ColourRun(kBlue, {{1, 0}, {edge + 1e-9, 0}}),
  };
  PlotCleanup cleanup;
  const std::vector<PlotPen> pens = PlotPens(ThreeColourDesign(), runs, 0, {{}, 0, true}, &cleanup);
  EXPECT_EQ(cleanup.droppedSegments, 2);
  EXPECT_NEAR(cleanup.droppedMm, 1 + (1 - edge), 1e-6);
  // Red whole, green only its new segment, blue nothing: no pen for it.
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[1].color, kGreen);
  ASSERT_EQ(pens[1].strokes.size(), 1u);
  EXPECT_EQ(pens[1].strokes[0].points.size(), 2u);
  EXPECT_NEAR(Ink(pens), 3 - edge, 1e-6);
}

// Four copies of a figure with 96 lobes, a quarter turn apart, fall exactly on each other: the
// plot draws the ink of one copy, not four.
TEST(PlotRepeatsTest, CopiesThatFallOnEachOtherAreDrawnOnce) {
  Design one, four;
  one.layers = {Layer(96, 35, 10, 1)};
  four.layers = {Layer(96, 35, 10, 4)};
  const PageFit fit = A4(one);
  PlotCleanup oneCleanup, fourCleanup;
  const double inkOne = Ink(PlotPens(one, DesignRuns(one, fit), 0, {{}, 0, true}, &oneCleanup));
  const double inkFour = Ink(PlotPens(four, DesignRuns(four, fit), 0, {{}, 0, true}, &fourCleanup));
  const double inkFourAll = Ink(PlotPens(four, DesignRuns(four, fit), 0));
  EXPECT_EQ(oneCleanup.droppedSegments, 0);
  EXPECT_NEAR(inkFourAll, 4 * inkOne, 1e-6 * inkOne);
  EXPECT_NEAR(inkFour, inkOne, 1e-6 * inkOne);
  EXPECT_NEAR(fourCleanup.droppedMm, 3 * inkOne, 1e-6 * inkOne);

  // Copies that do not fall on each other keep all their ink.
  Design apart;
  apart.layers = {Layer(96, 35, 10, 5)};
  PlotCleanup apartCleanup;
  const double inkApart =
      Ink(PlotPens(apart, DesignRuns(apart, fit), 0, {{}, 0, true}, &apartCleanup));
  EXPECT_EQ(apartCleanup.droppedSegments, 0);
  EXPECT_NEAR(inkApart, 5 * inkOne, 1e-6 * inkOne);
}

struct MoveCase {
  const char* name;
  double mm, speed, accel, seconds;
};

// Worked by hand: at 25 mm/s and 1000 mm/s² the pen takes 0.025 s and 0.3125 mm to reach its
// speed and as much to stop.
const MoveCase kMoveCases[] = {
    {"trapezoid", 100, 25, 1000, 0.025 + 0.025 + (100 - 0.625) / 25},
    {"just reaches the speed", 0.625, 25, 1000, 0.05},
    // sqrt(1000 * 0.1) = 10 mm/s at the peak, 0.01 s up and 0.01 s down.
    {"triangle", 0.1, 25, 1000, 0.02},
    {"no acceleration", 100, 25, INFINITY, 4},
    {"no length", 0, 25, 1000, 0},
};

class PlotMoveTimeTest : public testing::TestWithParam<MoveCase> {};

TEST_P(PlotMoveTimeTest, MovesStartAndStopAtRest) {
  const MoveCase& c = GetParam();
  EXPECT_NEAR(MoveSeconds(c.mm, c.speed, c.accel), c.seconds, 1e-12);
  // A straight path is one move, however many points lie on it.
  EXPECT_NEAR(PathSeconds({{0, 0}, {c.mm / 4, 0}, {c.mm, 0}}, c.speed, c.accel), c.seconds, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Moves, PlotMoveTimeTest, testing::ValuesIn(kMoveCases),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                           return RowName(info.param.name);
                         });

TEST(PlotPathTimeTest, PathsSlowToTheCorneringSpeedAtEachVertex) {
  // 10 mm/s, 100 mm/s²: 0.1 s and 0.5 mm to reach the speed from rest. A right angle halves the
  // speed: from rest to 10 mm/s and down to 5 at the corner takes 0.1 + 0.05 s over 0.875 mm,
  // the rest of the 10 mm at full speed; the second leg mirrors it.
  const double leg = 0.1 + 0.05 + (10 - 0.875) / 10;
  EXPECT_NEAR(PathSeconds({{0, 0}, {10, 0}, {10, 10}}, 10, 100), 2 * leg, 1e-12);
  // Turning back stops the pen: two moves of 10 mm from rest to rest.
  EXPECT_NEAR(PathSeconds({{0, 0}, {10, 0}, {0, 0}}, 10, 100), 2 * MoveSeconds(10, 10, 100), 1e-12);
  // Legs too short to reach the corner's 5 mm/s: 0.02 mm legs peak at sqrt(100 * 0.02 / 2 * 2)
  // and cross the corner at sqrt(2 * 100 * 0.02) = 2 mm/s, as if the path were straight.
  EXPECT_NEAR(PathSeconds({{0, 0}, {0.02, 0}, {0.02, 0.02}}, 10, 100), MoveSeconds(0.04, 10, 100),
              1e-12);
  EXPECT_EQ(PathSeconds({{3, 3}}, 10, 100), 0);
}

TEST(PlotReportTimeTest, TimeCountsMovesAndEveryLiftAndDrop) {
  // From the home corner up 10 mm to the first stroke, 10 mm down, up 10 mm to the second, 10 mm
  // down. At 10 mm/s down, 20 up and 100 mm/s²: a pen-down 10 mm takes 0.1 + 0.1 + 9 / 10 = 1.1 s
  // and a pen-up one 0.2 + 0.2 + 6 / 20 = 0.7 s; two strokes drop and lift the pen twice each.
  std::vector<PlotPen> pens(2);
  pens[0].strokes = {{{{10, 0}, {20, 0}}}};
  pens[1].strokes = {{{{20, 10}, {30, 10}}}};
  const PlotMotion motion{10, 20, 100, 0.15};
  const PlotReport report = MakePlotReport(pens, {0, 0}, CrossingMap{}, motion);
  EXPECT_NEAR(report.seconds, 2 * 1.1 + 2 * 0.7 + 4 * 0.15, 1e-12);
  EXPECT_EQ(report.lifts, 2);
  EXPECT_EQ(report.penChanges, 1);

  // A carousel's pen with nothing to draw is no pen change.
  pens.insert(pens.begin() + 1, PlotPen{0x123456, {}});
  EXPECT_EQ(MakePlotReport(pens, {0, 0, 0}, CrossingMap{}, motion).penChanges, 1);
}

}  // namespace
