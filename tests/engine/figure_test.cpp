#include "engine/paint/figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/design_paint.h"
#include "tests/support/design_cases.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/row_name.h"
#include "tests/support/test_support.h"
#include "tests/support/zero_divisor_cases.h"

namespace {

struct TracedPoint {
  int32_t x, y;
  TColor color;  // the pen colour the segment ending here was drawn in
};

// The curve's points as the surface saw them: one per LineTo, with the pen colour of the moment.
std::vector<TracedPoint> Trace(const RecordingCanvas& canvas) {
  std::vector<TracedPoint> points;
  TColor pen = -1;
  for (const CanvasCall& call : canvas.calls) {
    if (call.op == CanvasCall::kPenColor) pen = call.a;
    if (call.op == CanvasCall::kLineTo) points.push_back({call.a, call.b, pen});
  }
  return points;
}

double Distance(const TracedPoint& p, double cx, double cy) {
  return std::hypot(p.x - cx, p.y - cy);
}

TEST(PaintFigure, WorkedFiguresWithTheDefaults) {
  struct Expected {
    int32_t i, x, y;
  };
  struct Case {
    int32_t w, h;
    std::vector<Expected> points;
  };
  const Case cases[] = {
      {640, 480, {{0, 457, 240}, {90, 194, 282}, {180, 68, 320}, {15480, 457, 240}}},
      {800, 600, {{0, 571, 300}, {15480, 571, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const RecordingCanvas canvas = Paint(c.w, c.h, 1, FigureSettings{});
    const std::vector<TracedPoint> points = Trace(canvas);
    ASSERT_EQ(points.size(), 15481u);
    const auto moves = canvas.Only(CanvasCall::kMoveTo);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].a, c.points[0].x);
    EXPECT_EQ(moves[0].b, c.points[0].y);
    for (const Expected& e : c.points) {
      SCOPED_TRACE(e.i);
      EXPECT_EQ(points[e.i].x, e.x);
      EXPECT_EQ(points[e.i].y, e.y);
    }
  }
}

struct ColourStepCase {
  int32_t step, slow, point;
  TColor color;
};

const ColourStepCase kColourStepCases[] =
    {
        {18, 1, 0, 0x0000FF},   {18, 1, 17, 0x0000FF},  {18, 1, 18, 0x0044FF},
        {18, 1, 35, 0x0044FF},  {18, 1, 36, 0x0088FF},  {1, 10, 0, 0x0000FF},
        {1, 10, 9, 0x0000FF},   {1, 10, 10, 0x0044FF},  {1, 10, 19, 0x0044FF},
        {1, 10, 199, 0x4400FF}, {1, 10, 200, 0x0000FF},  // twenty colours, then red again
        {3, 2, 5, 0x0000FF},    {3, 2, 6, 0x0044FF},    {1, 1, 12, 0xFF0000},
};

class PaintFigureColourStep : public testing::TestWithParam<ColourStepCase> {};

TEST_P(PaintFigureColourStep, ColourStepsEveryStepTimesSlowPoints) {
  const ColourStepCase& c = GetParam();
  FigureSettings s;
  s.g1 = s.g2 = 100;  // N = 1 keeps the curve short
  s.colorStep = c.step;
  s.slow = c.slow;
  const RecordingCanvas canvas = Paint(640, 480, 1, s);
  const std::vector<TracedPoint> points = Trace(canvas);
  ASSERT_EQ(points.size(), static_cast<size_t>(360 * c.slow + 1));
  EXPECT_EQ(points[c.point].color, c.color);
  // The pen colour is set anew for every point, changed or not.
  EXPECT_EQ(canvas.Only(CanvasCall::kPenColor).size(), points.size());
}

INSTANTIATE_TEST_SUITE_P(Points, PaintFigureColourStep, testing::ValuesIn(kColourStepCases),
                         [](const testing::TestParamInfo<ColourStepCase>& info) {
                           const ColourStepCase& c = info.param;
                           return "step" + std::to_string(c.step) + "_slow" +
                                  std::to_string(c.slow) + "_point" + std::to_string(c.point);
                         });

struct GearingCase {
  const char* name;
  int32_t g1, g2, hole, side, movement;
  size_t count;
  std::vector<TracedPoint> expected;  // colour unused
  double minRadius, maxRadius;        // every point's distance from (240, 240)
};

const GearingCase kGearingCases[] = {
    // Equal gears rolling inside: the pen never moves.
    {"equal, real", 100, 100, 10, 0, 1, 361, {{457, 240, 0}, {457, 240, 0}}, 217, 217},
    // Slipping instead: a circle of radius R f traced once.
    {"equal, slipping",
     100,
     100,
     10,
     0,
     0,
     361,
     {{457, 240, 0}, {240, 23, 0}, {23, 240, 0}, {457, 240, 0}},
     216.3,
     217.7},
    // An exact half rounds to the even neighbour: x = 348.5 gives 348.
    {"exact half", 100, 100, 5, 0, 0, 361, {{348, 240, 0}}, 107.8, 109.2},
    // The pen at the moving gear's centre: a circle of radius |d| = 123.69.
    {"hole 0", 100, 43, 0, 0, 1, 15481, {{364, 240, 0}}, 122.9, 124.5},
    // d is negative; the first point lies at h + d + r2 = h + r1 = 338.64.
    {"inside, G1 < G2", 50, 80, 10, 0, 1, 361 * 8 - 7, {{339, 240, 0}}, 0, 217.8},
    {"outside", 100, 43, 10, 1, 1, 15481, {{457, 240, 0}}, 0, 217.8},
};

class PaintFigureGearing : public testing::TestWithParam<GearingCase> {};

TEST_P(PaintFigureGearing, SpecialGearings) {
  const GearingCase& c = GetParam();
  const FigureSettings s = CurveSettings(c.g1, c.g2, c.hole, 1, c.side, c.movement);
  const std::vector<TracedPoint> points = Trace(Paint(640, 480, 1, s));
  ASSERT_EQ(points.size(), c.count);
  const size_t at[] = {0, 90, 180, c.count - 1};
  for (size_t k = 0; k < c.expected.size(); ++k) {
    const size_t i = c.expected.size() == 2 ? (k == 0 ? 0 : c.count - 1) : at[k];
    SCOPED_TRACE(i);
    EXPECT_EQ(points[i].x, c.expected[k].x);
    EXPECT_EQ(points[i].y, c.expected[k].y);
  }
  double nearest = 1e9, furthest = 0;
  for (const TracedPoint& p : points) {
    nearest = std::min(nearest, Distance(p, 240, 240));
    furthest = std::max(furthest, Distance(p, 240, 240));
  }
  EXPECT_GE(nearest, c.minRadius);
  EXPECT_LE(furthest, c.maxRadius);
  // With the hole at 10/10 the figure just reaches the outer radius.
  if (c.hole == 10) {
    EXPECT_GE(furthest, 216.3);
  }
}

INSTANTIATE_TEST_SUITE_P(Gears, PaintFigureGearing, testing::ValuesIn(kGearingCases), RowNamed());

// The surface's width and the pen's.
const std::pair<int32_t, int32_t> kPenWidthCases[] = {{1, 1},    {1199, 1}, {2399, 1},
                                                      {2400, 2}, {3599, 2}, {3600, 3}};

class PaintFigurePenWidth : public testing::TestWithParam<std::pair<int32_t, int32_t>> {};

TEST_P(PaintFigurePenWidth, PenWidthFollowsTheSurfaceWidth) {
  const auto& [w, width] = GetParam();
  FigureSettings s;
  s.g1 = s.g2 = 100;
  RecordingCanvas canvas = Paint(w, 480, 1, s);
  // The width in force at the first segment.
  int32_t current = -1;
  for (const CanvasCall& call : canvas.calls) {
    if (call.op == CanvasCall::kPenWidth) current = call.a;
    if (call.op == CanvasCall::kLineTo) break;
  }
  EXPECT_EQ(current, width);
  EXPECT_EQ(canvas.PenWidth(), width);
}

INSTANTIATE_TEST_SUITE_P(Widths, PaintFigurePenWidth, testing::ValuesIn(kPenWidthCases),
                         [](const testing::TestParamInfo<std::pair<int32_t, int32_t>>& info) {
                           return "width" + std::to_string(info.param.first);
                         });

TEST(PaintFigure, BlackBackgroundIsFilledFirstWhiteIsLeftAlone) {
  FigureSettings s;
  s.g1 = s.g2 = 100;
  const RecordingCanvas black = Paint(640, 480, 0, s);
  ASSERT_GE(black.calls.size(), 3u);
  EXPECT_EQ(black.calls[0], (CanvasCall{CanvasCall::kPenColor, 0}));
  EXPECT_EQ(black.calls[1], (CanvasCall{CanvasCall::kBrushColor, 0}));
  EXPECT_EQ(black.calls[2], (CanvasCall{CanvasCall::kRectangle, 0, 0, 640, 480}));
  EXPECT_EQ(black.Only(CanvasCall::kFontColor).at(0).a, 0xFFFFFF);

  const RecordingCanvas white = Paint(640, 480, 1, s);
  EXPECT_TRUE(white.Only(CanvasCall::kRectangle).empty());
  EXPECT_TRUE(white.Only(CanvasCall::kBrushColor).empty());
  EXPECT_EQ(white.Only(CanvasCall::kFontColor).at(0).a, 0x000000);
}

// The one-point-at-a-time loop and the fastest this CPU has, chosen when the test runs.
struct KernelChoice {
  const char* name;
  bool fastest;
};
constexpr KernelChoice kKernelChoices[] = {{"scalar", false}, {"fastest", true}};

class PaintFigureZeroDivisor
    : public testing::TestWithParam<std::tuple<KernelChoice, ZeroDivisorCase>> {};

TEST_P(PaintFigureZeroDivisor, ZeroDivisorStopsAfterTheBlackFill) {
  const auto& [choice, c] = GetParam();
  const CurveKernel kernel = choice.fastest ? FastestCurveKernel() : CurveKernel::kScalar;
  const FigureSettings& s = c.settings;
  RecordingCanvas canvas;
  EXPECT_EQ(ErrorMessageOf([&] { PaintFigure(canvas, 640, 480, 0, s, kernel); }),
            kDivByZeroMessage);
  EXPECT_EQ(canvas.Only(CanvasCall::kRectangle).size(), 1u);
  EXPECT_TRUE(canvas.Only(CanvasCall::kLineTo).empty());
  EXPECT_TRUE(canvas.Only(CanvasCall::kMoveTo).empty());
  EXPECT_TRUE(canvas.Only(CanvasCall::kTextOut).empty());
  EXPECT_TRUE(canvas.Only(CanvasCall::kAssignFont).empty());
}

INSTANTIATE_TEST_SUITE_P(Kernels, PaintFigureZeroDivisor,
                         testing::Combine(testing::ValuesIn(kKernelChoices),
                                          testing::ValuesIn(kZeroDivisorCases)),
                         PairNamed());

// A track that cannot be drawn stops the painter where a zero divisor does, with its own line.
TEST(PaintFigure, RefusedTrackStopsAfterTheBlackFill) {
  const FigureSettings s = FigureSettingsOf(TrackLayer(2, 100, 3, 48, 100, 43, 10, 1, 1));
  RecordingCanvas canvas;
  EXPECT_EQ(ErrorMessageOf([&] { PaintFigure(canvas, 640, 480, 0, s); }),
            "bulge must be more than g1 (100) for a lobed track");
  EXPECT_EQ(canvas.Only(CanvasCall::kRectangle).size(), 1u);
  EXPECT_TRUE(canvas.Only(CanvasCall::kLineTo).empty());
  EXPECT_TRUE(canvas.Only(CanvasCall::kMoveTo).empty());
  EXPECT_TRUE(canvas.Only(CanvasCall::kTextOut).empty());
}

TEST(PaintFigure, WrappedNegativeCountDrawsNoCurveButTheLegend) {
  FigureSettings s;
  s.g1 = s.g2 = 100;
  s.slow = 6000000;                    // 6,000,000 x 360 wraps to -2,134,967,296
  for (const int32_t step : {1, 0}) {  // no point, so no division by a zero step either
    SCOPED_TRACE(step);
    s.colorStep = step;
    const RecordingCanvas canvas = Paint(640, 480, 1, s, FastestCurveKernel());
    EXPECT_TRUE(canvas.Only(CanvasCall::kLineTo).empty());
    EXPECT_EQ(canvas.Only(CanvasCall::kTextOut).size(), 10u);
  }
}

std::string KernelName(CurveKernel kernel) {
  switch (kernel) {
    case CurveKernel::kScalar:
      return "Scalar";
    case CurveKernel::kAvx2:
      return "Avx2";
    case CurveKernel::kAvx512:
      return "Avx512";
  }
  return "Kernel" + std::to_string(static_cast<int>(kernel));
}

}  // namespace

// So that a case names its kernel, not its bytes; beside the enum's own namespace, where
// GoogleTest's printer looks.
void PrintTo(CurveKernel kernel, std::ostream* out) {
  *out << KernelName(kernel);
}

namespace {

// The vector kernels must hand the surface exactly the calls of the one-point-at-a-time loop.
// The whole of a small figure, or its start and a stretch deep into a large one, in batches that
// begin anywhere: the kernel's pixels must be the scalar path's.
void ExpectSamePixelsInBatches(const FigureGeometry& f, const CurvePlacement& placement,
                               CurveKernel kernel) {
  const CurvePointGenerator scalar(f.curve, CurveKernel::kScalar, placement);
  const CurvePointGenerator vector(f.curve, kernel, placement);
  const int32_t spans[][2] = {{0, std::min(f.lastPoint + 1, 60000)},
                              {f.lastPoint / 2 + 7, std::min(f.lastPoint / 2, 40000)}};
  std::vector<int32_t> xs, ys, xv, yv;
  for (const auto& [first, count] : spans) {
    xs.assign(count, 0);
    ys.assign(count, 0);
    xv.assign(count, 0);
    yv.assign(count, 0);
    scalar.Compute(first, count, xs.data(), ys.data());
    for (int32_t k = 0; k < count;) {
      const int32_t n = std::min(count - k, 1 + (k * 7919) % 3001);
      vector.Compute(first + k, n, xv.data() + k, yv.data() + k);
      k += n;
    }
    ASSERT_EQ(xs, xv);
    ASSERT_EQ(ys, yv);
  }
}

class KernelAgreement : public testing::TestWithParam<CurveKernel> {
 protected:
  void SetUp() override {
    if (!CurveKernelSupported(GetParam())) GTEST_SKIP() << "this CPU lacks the instructions";
  }
};

TEST_P(KernelAgreement, SamePixelsOverASweepOfSettings) {
  const int32_t gears[][2] = {{100, 43}, {43, 100}, {144, 10}, {10, 144}, {143, 144},
                              {96, 36},  {77, 77},  {50, 80},  {120, 60}};
  std::vector<int32_t> xs, ys, xv, yv;
  int64_t compared = 0;
  int figures = 0;
  for (const int32_t height : {480, 453}) {
    for (const auto& gear : gears) {
      for (int32_t hole = 0; hole <= 10; hole += 5) {
        for (int32_t side = 0; side <= 1; ++side) {
          for (int32_t movement = 0; movement <= 1; ++movement) {
            SCOPED_TRACE(testing::Message()
                         << height << " " << gear[0] << "/" << gear[1] << " hole " << hole
                         << " side " << side << " movement " << movement);
            CurveGeometry geometry =
                MakeFigureGeometry(640, height,
                                   CurveSettings(gear[0], gear[1], hole, 1, side, movement))
                    .curve;
            // Every third figure slow, whose neighbouring points lie close together.
            geometry.slow = ++figures % 3 == 0 ? 13 : 1;
            const int32_t count =
                std::min(360 * gear[1] * static_cast<int32_t>(geometry.slow) + 1, 25000);
            xs.assign(count, 0);
            ys.assign(count, 0);
            xv.assign(count, 0);
            yv.assign(count, 0);
            ComputeCurvePoints(CurveKernel::kScalar, geometry, 0, count, xs.data(), ys.data());
            ComputeCurvePoints(GetParam(), geometry, 0, count, xv.data(), yv.data());
            ASSERT_EQ(xs, xv);
            ASSERT_EQ(ys, yv);
            compared += count;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 1000000);
}

// On a track the kernels draw piece by piece; every run must give the scalar formulas' pixels,
// however a batch starts within a piece, with and without a placement.
TEST_P(KernelAgreement, SamePixelsOnTracks) {
  struct Case {
    int32_t track, g1, sides, corner, bulge, g2, hole, slow, side, movement;
  };
  const Case cases[] = {
      {1, 100, 3, 48, 200, 43, 8, 1, 0, 1},     {1, 96, 2, 40, 200, 30, 10, 13, 0, 0},
      {1, 105, 5, 20, 200, 36, 7, 100, 1, 1},   {1, 144, 12, 60, 200, 50, 10, 1, 1, 0},
      {2, 48, 3, 36, 64, 20, 9, 7, 0, 1},       {2, 90, 2, 30, 150, 28, 10, 1, 0, 0},
      {2, 433, 5, 100, 900, 144, 6, 100, 1, 1}, {2, 130, 12, 24, 999, 42, 0, 3, 1, 0},
  };
  const CurvePlacement placements[] = {CurvePlacement{}, MakeCurvePlacement(226, 37.5, 0.6)};
  for (const Case& c : cases) {
    for (const CurvePlacement& placement : placements) {
      SCOPED_TRACE(testing::Message()
                   << "track " << c.track << " " << c.g1 << " sides " << c.sides << " / " << c.g2
                   << " slow " << c.slow << " placed " << !placement.identity);
      FigureSettings s = FigureSettingsOf(
          TrackLayer(c.track, c.g1, c.sides, c.corner, c.bulge, c.g2, c.hole, c.side, c.movement));
      s.slow = c.slow;
      const FigureGeometry f = MakeFigureGeometry(632, 453, s);
      // The painter hands the surface the one-point-at-a-time loop's calls.
      if (placement.identity && f.lastPoint < 100000) {
        EXPECT_TRUE(Paint(632, 453, 0, s, CurveKernel::kScalar).calls ==
                    Paint(632, 453, 0, s, GetParam()).calls);
      }
      ExpectSamePixelsInBatches(f, placement, GetParam());
    }
  }
}

// A shaped wheel's pens are walked the same way on every path; the kernels scale, place and round
// them, and must give the scalar path's pixels, placed, viewed, inside and outside.
TEST_P(KernelAgreement, SamePixelsOnShapedWheels) {
  struct Case {
    int32_t track, g1, wheel, sides, corner, bulge, g2, hole, holeAngle, slow, side;
  };
  const Case cases[] = {
      {0, 90, 2, 2, 14, 56, 28, 7, 0, 1, 0},       {0, 90, 2, 2, 14, 56, 28, 0, 0, 3, 0},
      {0, 143, 2, 3, 40, 300, 144, 10, 0, 100, 1}, {0, 143, 1, 4, 60, 0, 144, 6, 4500, 7, 1},
      {0, 105, 0, 2, 20, 80, 36, 8, 9000, 13, 0},  {2, 96, 2, 3, 30, 90, 40, 9, 0, 2, 1},
  };
  const CurvePlacement placements[] = {
      CurvePlacement{}, MakeCurvePlacement(226, 37.5, 0.6),
      ViewedCurvePlacement(CurvePlacement{}, 4, -700, -350, 632, 453)};
  for (const Case& c : cases) {
    FigureSettings s;
    s.track = c.track;
    s.g1 = c.g1;
    s.sides = 3;
    s.corner = 30;
    s.bulge = 200;
    s.wheel = c.wheel;
    s.wheelSides = c.sides;
    s.wheelCorner = c.corner;
    s.wheelBulge = c.bulge;
    s.g2 = c.g2;
    s.hole = c.hole;
    s.holeAngle = c.holeAngle;
    s.slow = c.slow;
    s.side = c.side;
    const FigureGeometry f = MakeFigureGeometry(632, 453, s);
    ASSERT_TRUE(f.curve.shaped);
    for (const CurvePlacement& placement : placements) {
      SCOPED_TRACE(testing::Message() << "wheel " << c.wheel << " " << c.g2 << " on " << c.g1
                                      << " side " << c.side << " slow " << c.slow << " placed "
                                      << !placement.identity << " viewed " << placement.viewed);
      if (placement.identity && f.lastPoint < 100000) {
        EXPECT_TRUE(Paint(632, 453, 0, s, CurveKernel::kScalar).calls ==
                    Paint(632, 453, 0, s, GetParam()).calls);
      }
      ExpectSamePixelsInBatches(f, placement, GetParam());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelAgreement,
                         testing::Values(CurveKernel::kAvx2, CurveKernel::kAvx512),
                         [](const testing::TestParamInfo<CurveKernel>& info) {
                           return KernelName(info.param);
                         });

// Whole figures on every vector kernel, each figure a row of its own.
struct WholeFigureCase {
  int32_t w, h, g1, g2, hole, slow, side, movement;
};

const WholeFigureCase kWholeFigureCases[] = {
    {640, 480, 100, 43, 10, 1, 0, 1}, {800, 600, 100, 43, 10, 1, 0, 1},
    {640, 480, 100, 100, 5, 1, 0, 0},  // exact halves all round the circle
    {632, 453, 143, 144, 7, 3, 1, 0}, {1280, 960, 96, 36, 10, 7, 0, 1},
    {3, 1, 100, 43, 10, 1, 0, 1},
};

std::string WholeFigureName(const WholeFigureCase& c) {
  return std::to_string(c.w) + "x" + std::to_string(c.h) + "_" + std::to_string(c.g1) + "_" +
         std::to_string(c.g2) + "_hole" + std::to_string(c.hole) + "_slow" +
         std::to_string(c.slow) + "_side" + std::to_string(c.side) + "_movement" +
         std::to_string(c.movement);
}

class KernelWholeFigure : public testing::TestWithParam<std::tuple<CurveKernel, WholeFigureCase>> {
 protected:
  void SetUp() override {
    if (!CurveKernelSupported(std::get<0>(GetParam())))
      GTEST_SKIP() << "this CPU lacks the instructions";
  }
};

TEST_P(KernelWholeFigure, SameCallsOnWholeFigures) {
  const auto& [kernel, c] = GetParam();
  const FigureSettings s = CurveSettings(c.g1, c.g2, c.hole, c.slow, c.side, c.movement);
  const RecordingCanvas scalar = Paint(c.w, c.h, 0, s, CurveKernel::kScalar);
  const RecordingCanvas vector = Paint(c.w, c.h, 0, s, kernel);
  ASSERT_EQ(scalar.calls.size(), vector.calls.size());
  EXPECT_TRUE(scalar.calls == vector.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, KernelWholeFigure,
    testing::Combine(testing::Values(CurveKernel::kAvx2, CurveKernel::kAvx512),
                     testing::ValuesIn(kWholeFigureCases)),
    [](const testing::TestParamInfo<std::tuple<CurveKernel, WholeFigureCase>>& info) {
      return KernelName(std::get<0>(info.param)) + "_" + WholeFigureName(std::get<1>(info.param));
    });

// A vector surface: takes the curve's points unrounded, and records them besides the pixels the
// default forms round them to.
class ExactRecordingCanvas : public RecordingCanvas {
 public:
  std::vector<CurvePoint> exact;

  bool TakesExactPoints() const override { return true; }
  void MoveToExact(double x, double y) override {
    exact.push_back({x, y});
    RecordingCanvas::MoveToExact(x, y);
  }
  void PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                       int32_t count) override {
    for (int32_t k = 0; k < count; ++k)
      exact.push_back({xs[k], ys[k]});
    RecordingCanvas::PolylineToExact(xs, ys, colors, count);
  }
};

struct ExactCase {
  int32_t w, h, g1, g2, hole, slow, step, side;
  // A track, on the painter's one-point-at-a-time loop and on its exact path alike.
  int32_t track = 0, sides = 3, corner = 48, bulge = 200, movement = 1;
};

const ExactCase kExactCases[] = {
    {640, 480, 100, 43, 10, 1, 1, 0},
    {1280, 960, 143, 144, 7, 1, 18, 1},
    {800, 600, 100, 100, 5, 3, 2, 0},  // exact halves all round the circle
    {3000, 2000, 96, 63, 7, 2, 3, 0},  // a pen wider than one pixel
    {640, 480, 100, 43, 8, 1, 1, 0, 1, 3, 48, 200, 1},
    {1280, 960, 88, 41, 6, 2, 1, 1, 2, 5, 10, 300, 0},
};

class PaintFigureExact : public testing::TestWithParam<ExactCase> {};

TEST_P(PaintFigureExact, ExactPointsRoundToThePixelPath) {
  const ExactCase& c = GetParam();
  FigureSettings s = FigureSettingsOf(
      TrackLayer(c.track, c.g1, c.sides, c.corner, c.bulge, c.g2, c.hole, c.side, c.movement));
  s.slow = c.slow;
  s.colorStep = c.step;
  ExactRecordingCanvas exact;
  PaintFigure(exact, c.w, c.h, 0, s);
  // The pixel path draws a first LineTo onto its start point, which draws nothing.
  std::vector<CanvasCall> pixels = Paint(c.w, c.h, 0, s).calls;
  const auto move = std::find_if(pixels.begin(), pixels.end(), [](const CanvasCall& call) {
    return call.op == CanvasCall::kMoveTo;
  });
  ASSERT_NE(move, pixels.end());
  ASSERT_EQ(std::next(move)->op, CanvasCall::kLineTo);
  pixels.erase(std::next(move));
  EXPECT_TRUE(exact.calls == pixels);

  const FigureGeometry f = MakeFigureGeometry(c.w, c.h, s);
  ASSERT_EQ(exact.exact.size(), static_cast<size_t>(f.lastPoint) + 1);
  for (int32_t i = 0; i <= f.lastPoint; i += 97) {
    const CurvePoint p = ExactCurvePointAt(f.curve, i);
    EXPECT_EQ(exact.exact[i].x, p.x);
    EXPECT_EQ(exact.exact[i].y, p.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, PaintFigureExact, testing::ValuesIn(kExactCases),
                         [](const testing::TestParamInfo<ExactCase>& info) {
                           const ExactCase& c = info.param;
                           return std::to_string(c.w) + "x" + std::to_string(c.h) + "_" +
                                  std::to_string(c.g1) + "_" + std::to_string(c.g2) +
                                  (c.track ? "_track" + std::to_string(c.track) : "");
                         });

}  // namespace
