#include "engine/geometry/figure_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/error.h"
#include "engine/geometry/track.h"
#include "engine/paint/design_paint.h"
#include "tests/support/design_cases.h"
#include "tests/support/row_name.h"
#include "tests/support/test_support.h"

namespace {

struct WorkedCase {
  const char* name;
  int32_t w, h, g1, g2, hole, slow, side;
  int32_t cycles, margin, half;
  double r1, r2, d;
  int32_t penWidth, lastPoint;
  double firstX;  // where the curve starts, on the centre's row
};

// r1, r2 and d to 1e-9: they are quotients of small integers.
const WorkedCase kWorkedCases[] = {
    {"defaults", 640, 480, 100, 43, 10, 1, 0, 43, 23, 240, 217, 93.31, 123.69, 0, 15480, 457},
    {"defaults at 800x600", 800, 600, 100, 43, 10, 1, 0, 43, 29, 300, 271, 116.53, 154.47, 0, 15480,
     571},
    {"inside, G1 < G2", 640, 480, 50, 80, 10, 1, 0, 8, 23, 240, 50 * 217 / 110.0, 80 * 217 / 110.0,
     -30 * 217 / 110.0, 0, 2880, 240 + 50 * 217 / 110.0},
    {"outside", 640, 480, 100, 43, 10, 1, 1, 43, 23, 240, 100 * 217 / 186.0, 43 * 217 / 186.0,
     143 * 217 / 186.0, 0, 15480, 457},
    {"hole 0", 640, 480, 100, 43, 0, 1, 0, 43, 23, 240, 217, 93.31, 123.69, 0, 15480, 363.69},
    {"largest draw", 632, 453, 143, 144, 10, 100, 0, 144, 22, 226, 143 * 204 / 145.0,
     144 * 204 / 145.0, -204 / 145.0, 0, 5184000, 226 + 143 * 204 / 145.0},
    {"largest save", 1280, 960, 143, 144, 10, 1, 0, 144, 46, 480, 143 * 434 / 145.0,
     144 * 434 / 145.0, -434 / 145.0, 1, 51840, 480 + 143 * 434 / 145.0},
    {"wide pen", 3600, 480, 100, 100, 10, 1, 0, 1, 23, 240, 217, 217, 0, 3, 360, 457},
    {"Slow wraps the point count", 640, 480, 100, 43, 10, 1000000, 0, 43, 23, 240, 217, 93.31,
     123.69, 0, -1699869184, 457},
};

class MakeFigureGeometryWorked : public testing::TestWithParam<WorkedCase> {};

TEST_P(MakeFigureGeometryWorked, WorkedFigures) {
  const WorkedCase& c = GetParam();
  const FigureGeometry f =
      MakeFigureGeometry(c.w, c.h, CurveSettings(c.g1, c.g2, c.hole, c.slow, c.side, 1));
  EXPECT_EQ(f.cycles, c.cycles);
  EXPECT_EQ(f.margin, c.margin);
  EXPECT_EQ(f.half, c.half);
  EXPECT_EQ(f.outer, c.half - c.margin);
  EXPECT_NEAR(f.r1, c.r1, 1e-9);
  EXPECT_NEAR(f.curve.r2, c.r2, 1e-9);
  EXPECT_NEAR(f.curve.d, c.d, 1e-9);
  EXPECT_EQ(f.curve.h, c.half);
  EXPECT_EQ(f.curve.f, c.hole / 10.0);
  EXPECT_EQ(f.curve.sigma, c.side == 0 ? -1 : 1);
  EXPECT_EQ(f.curve.slow, c.slow);
  EXPECT_EQ(f.penWidth, c.penWidth);
  EXPECT_EQ(f.lastPoint, c.lastPoint);
  const CurvePoint first = ExactCurvePointAt(f.curve, 0);
  EXPECT_NEAR(first.x, c.firstX, 1e-9);
  EXPECT_NEAR(first.y, c.half, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Figures, MakeFigureGeometryWorked, testing::ValuesIn(kWorkedCases),
                         RowNamed());

TEST(MakeFigureGeometry, ZeroGearRaisesTheDivisionError) {
  for (const auto& [g1, g2] : {std::pair{0, 43}, std::pair{100, 0}}) {
    SCOPED_TRACE(testing::Message() << g1 << "/" << g2);
    FigureSettings s;
    s.g1 = g1;
    s.g2 = g2;
    EXPECT_EQ(ErrorMessageOf([&] { MakeFigureGeometry(640, 480, s); }), kDivByZeroMessage);
  }
}

// The exact points are the ones the pixels are rounded from.
TEST(ExactCurvePointAt, RoundsToTheCurvePixels) {
  FigureSettings s;
  s.g1 = 96;
  s.g2 = 63;
  s.hole = 7;
  const FigureGeometry f = MakeFigureGeometry(1024, 768, s);
  for (int32_t i = 0; i <= f.lastPoint; i += 7) {
    const CurvePoint exact = ExactCurvePointAt(f.curve, i);
    const CurvePixel pixel = CurvePointAt(f.curve, i);
    ASSERT_EQ(std::nearbyint(exact.x), pixel.x) << i;
    ASSERT_EQ(std::nearbyint(exact.y), pixel.y) << i;
  }
}

FigureSettings TrackSettings(int32_t track, int32_t g1, int32_t sides, int32_t corner,
                             int32_t bulge, int32_t g2, int32_t side) {
  return FigureSettingsOf(TrackLayer(track, g1, sides, corner, bulge, g2, 10, side, 1));
}

// A track's figure is sized by the wheel's farthest reach: the largest distance any pen point
// has from the centre, over the whole curve with the hole at the rim, is the outer radius.
TEST(MakeFigureGeometry, ATracksFarthestReachMeetsTheOuterRadius) {
  const FigureSettings cases[] = {
      TrackSettings(1, 100, 3, 48, 200, 43, 0), TrackSettings(1, 120, 4, 20, 200, 35, 1),
      TrackSettings(2, 48, 3, 36, 64, 20, 0),   TrackSettings(2, 88, 5, 10, 300, 41, 1),
      TrackSettings(1, 96, 2, 40, 200, 30, 0),
  };
  for (const FigureSettings& s : cases) {
    SCOPED_TRACE(testing::Message() << s.track << " " << s.g1 << " sides " << s.sides);
    const FigureGeometry f = MakeFigureGeometry(640, 480, s);
    EXPECT_EQ(f.outer, 217);
    EXPECT_EQ(f.cycles, s.g2 / std::gcd(s.g1, s.g2));
    EXPECT_EQ(f.lastPoint, 360 * f.cycles);
    double farthest = 0;
    for (int32_t i = 0; i <= f.lastPoint; ++i) {
      const CurvePoint p = ExactCurvePointAt(f.curve, i);
      farthest = std::max(farthest, std::hypot(p.x - 240, p.y - 240));
    }
    // Points a degree apart come within a small fraction of a pixel of the farthest.
    EXPECT_LE(farthest, 217 + 1e-9);
    EXPECT_GT(farthest, 216.5);
  }
}

// A track that cannot be drawn is refused with its one line before any point is formed.
TEST(MakeFigureGeometry, RefusedTracksThrowTheirReason) {
  EXPECT_EQ(ErrorMessageOf(
                [] { MakeFigureGeometry(640, 480, TrackSettings(1, 100, 3, 30, 200, 43, 0)); }),
            "corner must be at least g2 (43) for a wheel rolling inside");
  EXPECT_EQ(
      ErrorMessageOf([] { MakeFigureGeometry(640, 480, TrackSettings(2, 100, 3, 48, 90, 43, 1)); }),
      "bulge must be more than g1 (100) for a lobed track");
  // A zero gear is today's division error, on a track too.
  EXPECT_EQ(
      ErrorMessageOf([] { MakeFigureGeometry(640, 480, TrackSettings(1, 100, 3, 48, 200, 0, 1)); }),
      kDivByZeroMessage);
}

}  // namespace
