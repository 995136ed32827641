#include "engine/geometry/wheel_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/design/figure_settings.h"
#include "engine/error.h"
#include "engine/geometry/curve_points.h"
#include "engine/geometry/figure_geometry.h"
#include "tests/support/row_name.h"

namespace {

// A figure of the fields these tests vary; the rest at their defaults.
struct Shape {
  int32_t g1 = 100, g2 = 43, side = 0, hole = 10;
  int32_t wheel = 0, wheelSides = 2, wheelCorner = 20, wheelBulge = 80;
  int32_t track = 0, sides = 3, corner = 48, bulge = 200, movement = 1, holeAngle = 0;
};
Figure FigureOf(const Shape& s) {
  Figure f;
  f.g1 = s.g1;
  f.g2 = s.g2;
  f.side = s.side;
  f.hole = s.hole;
  f.wheel = s.wheel;
  f.wheelSides = s.wheelSides;
  f.wheelCorner = s.wheelCorner;
  f.wheelBulge = s.wheelBulge;
  f.track = s.track;
  f.sides = s.sides;
  f.corner = s.corner;
  f.bulge = s.bulge;
  f.movement = s.movement;
  f.holeAngle = s.holeAngle;
  return f;
}

FigureGeometry GeometryOf(const Figure& figure) {
  FigureSettings settings;
  static_cast<Figure&>(settings) = figure;
  return MakeFigureGeometry(800, 600, settings);
}

struct RefusalCase {
  const char* name;
  Shape shape;
  const char* refusal;  // empty: the wheel rolls
};

const RefusalCase kRefusals[] = {
    {"straight sides inside a ring",
     {.wheel = 1},
     "wheel must be round or lobed to roll inside a ring: its straight sides cannot follow a bend"},
    {"straight sides outside a ring", {.side = 1, .wheel = 1}, ""},
    {"lobed sides flatter than the ring",
     {.wheel = 2, .wheelBulge = 101},
     "wheel-bulge must be at most g1 (100) for a lobed wheel rolling inside"},
    {"lobed sides as round as the ring", {.wheel = 2, .wheelBulge = 100}, ""},
    {"lobed sides flatter than the ring, outside", {.side = 1, .wheel = 2, .wheelBulge = 900}, ""},
    {"a corner as large as the wheel",
     {.wheel = 1, .wheelCorner = 43},
     "wheel-corner must be less than g2 (43) for a polygon wheel"},
    {"a corner of no size",
     {.wheel = 2, .wheelCorner = 0},
     "wheel-corner must be at least 1 for a lobed wheel"},
    {"lobed sides no larger than the wheel",
     {.wheel = 2, .wheelBulge = 43},
     "wheel-bulge must be more than g2 (43) for a lobed wheel"},
    {"too many sides",
     {.side = 1, .wheel = 1, .wheelSides = 13},
     "wheel-sides must be 2..12 for a polygon wheel"},
    {"a shaped wheel slipping",
     {.wheel = 2, .movement = 0},
     "movement must be real for a lobed wheel, which rolls"},
    {"no such wheel", {.wheel = 3}, "wheel must be round, polygon or lobed"},
    {"a round wheel slipping with its hole turned", {.movement = 0, .holeAngle = 9000}, ""},
    // On a polygon track the lobed sides meet the track's corners, which bend more tightly.
    {"lobed sides against a track's tighter corners",
     {.g1 = 300,
      .g2 = 40,
      .wheel = 2,
      .wheelCorner = 10,
      .wheelBulge = 70,
      .track = 1,
      .corner = 60},
     "wheel-bulge must be at most corner (60) for a lobed wheel rolling inside"},
    {"lobed sides within a track's corners",
     {.g1 = 300,
      .g2 = 40,
      .wheel = 2,
      .wheelCorner = 10,
      .wheelBulge = 50,
      .track = 1,
      .corner = 60},
     ""},
    // Sides of the same length on both and corners of the same length meet each other only.
    {"wheel corners against a track's tighter corners",
     {.g1 = 60,
      .g2 = 90,
      .wheel = 1,
      .wheelSides = 3,
      .wheelCorner = 30,
      .track = 1,
      .sides = 2,
      .corner = 20},
     "wheel-corner must be at most corner (20) for a wheel rolling inside"},
    // The track's own checks come first and still speak for a round wheel.
    {"a round wheel too large for a track's corners",
     {.g1 = 300, .g2 = 60, .track = 1},
     "corner must be at least g2 (60) for a wheel rolling inside"},
    {"a track that cannot be built, with a shaped wheel",
     {.wheel = 2, .track = 1, .corner = 100},
     "corner must be less than g1 (100) for a polygon track"},
};

class WheelRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(WheelRefusalTest, RefusesWhatCannotRollNamingTheField) {
  const RefusalCase& c = GetParam();
  const Figure figure = FigureOf(c.shape);
  EXPECT_EQ(TrackRefusal(figure), c.refusal);
  // What is not refused is drawn; what is refused is never built.
  if (std::string(c.refusal).empty()) {
    EXPECT_NO_THROW(UnroundedFigurePoints(figure, 320, 240));
  } else {
    EXPECT_THROW(UnroundedFigurePoints(figure, 320, 240), GyrelError);
  }
}

INSTANTIATE_TEST_SUITE_P(Wheels, WheelRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           return RowName(info.param.name);
                         });

// The general rolling with a round wheel is the circle's formula: every point of today's ring
// and track figures, scaled as today's, within 1e-10 px.
TEST(ShapedWheelTest, RoundWheelRollsAsTodaysFormulas) {
  const Shape shapes[] = {
      {.g1 = 100, .g2 = 43},
      {.g1 = 96, .g2 = 36, .side = 1, .hole = 7},
      {.g1 = 30, .g2 = 60, .hole = 4},
      {.g1 = 144, .g2 = 13, .hole = 10},
      {.g1 = 105, .g2 = 32, .hole = 8, .movement = 0},
      {.g1 = 300, .g2 = 40, .hole = 9, .track = 1, .corner = 60},
      {.g1 = 96, .g2 = 25, .side = 1, .hole = 9, .track = 2, .corner = 30, .bulge = 150},
  };
  for (const Shape& shape : shapes) {
    const Figure figure = FigureOf(shape);
    SCOPED_TRACE(testing::Message() << figure.g1 << "/" << figure.g2 << " side " << figure.side
                                    << " track " << figure.track);
    ASSERT_FALSE(RollsShapedWheel(figure));
    const FigureGeometry today = GeometryOf(figure);
    const CurveGeometry& g = today.curve;
    const double scale = g.track ? g.trackScale : g.r2 / figure.g2;
    const ShapedWheel wheel(figure);
    ASSERT_EQ(wheel.LastPoint(), today.lastPoint);
    double worst = 0;
    for (int32_t i = 0; i <= today.lastPoint; ++i) {
      double x, y;
      wheel.PenAt(i, x, y);
      const CurvePoint p = ExactCurvePointAt(g, i);
      worst = std::max({worst, std::fabs(g.h + scale * x - p.x), std::fabs(g.h + scale * y - p.y)});
    }
    EXPECT_LE(worst, 1e-10) << figure.g1 << "/" << figure.g2;
    // The scale rule: the centre's farthest distance plus the wheel's radius meets the margin.
    EXPECT_NEAR(wheel.FarthestReach() * scale, today.outer, 1e-9);
  }
}

// A round wheel's hole turned by an angle: the same centre, the pen turned about it clockwise
// on the picture, and a whole turn is no turn at all.
TEST(ShapedWheelTest, HoleAngleTurnsThePenAboutTheWheelsCentre) {
  for (const Shape& shape :
       {Shape{.g1 = 100, .g2 = 43, .hole = 7}, Shape{.g1 = 96, .g2 = 30, .side = 1, .hole = 10},
        Shape{.g1 = 300, .g2 = 40, .hole = 9, .track = 1, .corner = 60}}) {
    const Figure plain = FigureOf(shape);
    Figure turned = plain;
    turned.holeAngle = 9000;
    ASSERT_TRUE(RollsShapedWheel(turned));
    const std::vector<CurvePoint> a = UnroundedFigurePoints(plain, 800, 600);
    const std::vector<CurvePoint> b = UnroundedFigurePoints(turned, 800, 600);
    ASSERT_EQ(a.size(), b.size());
    const FigureGeometry f = GeometryOf(turned);
    for (size_t i = 0; i < a.size(); i += 7) {
      const WheelPose pose = f.curve.shaped->PoseAt(static_cast<int64_t>(i));
      const double cx = f.curve.h + f.curve.trackScale * pose.x;
      const double cy = f.curve.h + f.curve.trackScale * pose.y;
      // (x, y) -> (-y, x) about the centre: a quarter turn clockwise with y down.
      EXPECT_NEAR(b[i].x - cx, -(a[i].y - cy), 1e-9);
      EXPECT_NEAR(b[i].y - cy, a[i].x - cx, 1e-9);
    }
    turned.holeAngle = -36000;
    EXPECT_FALSE(RollsShapedWheel(turned));
  }
}

// The curve closes on its very first point after g2 / gcd(g1, g2) laps, or sooner when the pen
// sits at the centre of a wheel of N sides, and no lap before that starts where it began.
TEST(ShapedWheelTest, ClosesOnItsFirstPointAndDrawsNoLapTwice) {
  struct Case {
    Shape shape;
    int32_t laps;
  };
  const Case cases[] = {
      {{.g1 = 100,
        .g2 = 36,
        .hole = 6,
        .wheel = 2,
        .wheelSides = 3,
        .wheelCorner = 8,
        .wheelBulge = 60},
       9},
      {{.g1 = 100,
        .g2 = 36,
        .hole = 0,
        .wheel = 2,
        .wheelSides = 3,
        .wheelCorner = 8,
        .wheelBulge = 60},
       3},
      {{.g1 = 100, .g2 = 40, .side = 1, .hole = 10, .wheel = 1, .wheelSides = 2, .wheelCorner = 16},
       2},
      {{.g1 = 100, .g2 = 40, .side = 1, .hole = 0, .wheel = 1, .wheelSides = 2, .wheelCorner = 16},
       1},
      {{.g1 = 300,
        .g2 = 42,
        .hole = 9,
        .wheel = 2,
        .wheelSides = 4,
        .wheelCorner = 10,
        .wheelBulge = 50,
        .track = 1,
        .corner = 60},
       7},
  };
  for (const Case& c : cases) {
    const Figure figure = FigureOf(c.shape);
    SCOPED_TRACE(testing::Message() << figure.g1 << "/" << figure.g2 << " hole " << figure.hole);
    ASSERT_EQ(TrackRefusal(figure), "");
    EXPECT_EQ(FigureCycles(figure), c.laps);
    const std::vector<CurvePoint> points = UnroundedFigurePoints(figure, 800, 600);
    ASSERT_EQ(points.size(), size_t{360} * c.laps + 1);
    EXPECT_EQ(points.front().x, points.back().x);
    EXPECT_EQ(points.front().y, points.back().y);
    const ShapedWheel wheel(figure);
    for (int32_t lap = 1; lap < c.laps; ++lap) {
      double x0, y0, x, y;
      wheel.PenAt(0, x0, y0);
      wheel.PenAt(int64_t{360} * lap, x, y);
      EXPECT_GT(std::hypot(x - x0, y - y0), 1e-6) << "lap " << lap;
    }
    // And it does close there: the next lap goes over the first again.
    for (int64_t i = 0; i < 360; i += 17) {
      double x, y, xn, yn;
      wheel.PenAt(i, x, y);
      wheel.PenAt(wheel.LastPoint() + i, xn, yn);
      EXPECT_NEAR(x, xn, 1e-9);
      EXPECT_NEAR(y, yn, 1e-9);
    }
  }
}

// The painter walks a run of points by additions; each must be the point PenAt reduces from
// its index, across laps of the track and of the wheel, inside and outside, and the generator's
// pixels those of PlacedCurvePointAt.
TEST(ShapedWheelTest, RunsOfPointsAreThePointsOneByOne) {
  const Shape shapes[] = {
      {.g1 = 100,
       .g2 = 36,
       .hole = 6,
       .wheel = 2,
       .wheelSides = 3,
       .wheelCorner = 8,
       .wheelBulge = 60},
      {.g1 = 97, .g2 = 40, .side = 1, .hole = 10, .wheel = 1, .wheelSides = 5, .wheelCorner = 16},
      {.g1 = 300,
       .g2 = 42,
       .hole = 9,
       .wheel = 2,
       .wheelSides = 4,
       .wheelCorner = 10,
       .wheelBulge = 50,
       .track = 1,
       .corner = 60},
      {.g1 = 96, .g2 = 30, .side = 1, .hole = 7, .holeAngle = 4500},
  };
  for (const Shape& shape : shapes) {
    const Figure figure = FigureOf(shape);
    SCOPED_TRACE(testing::Message() << figure.g1 << "/" << figure.g2 << " wheel " << figure.wheel);
    const ShapedWheel wheel(figure);
    for (const int64_t first : {int64_t{0}, int64_t{1}, int64_t{359}, int64_t{3599}}) {
      constexpr int64_t kCount = 2000;
      std::vector<double> xs(kCount), ys(kCount);
      wheel.PensFrom(first, kCount, xs.data(), ys.data());
      for (int64_t n = 0; n < kCount; ++n) {
        double x, y;
        wheel.PenAt(first + n, x, y);
        ASSERT_EQ(xs[static_cast<size_t>(n)], x) << first + n;
        ASSERT_EQ(ys[static_cast<size_t>(n)], y) << first + n;
      }
    }
    const FigureGeometry f = GeometryOf(figure);
    const CurvePlacement turned = MakeCurvePlacement(300, 30, 0.8);
    for (const CurvePlacement& placement : {CurvePlacement{}, turned}) {
      const CurvePointGenerator generator(f.curve, FastestCurveKernel(), placement);
      std::vector<int32_t> xs(static_cast<size_t>(f.lastPoint) + 1), ys(xs.size());
      generator.Compute(0, f.lastPoint + 1, xs.data(), ys.data());
      for (int32_t i = 0; i <= f.lastPoint; ++i) {
        const CurvePixel p = PlacedCurvePointAt(f.curve, placement, i);
        ASSERT_EQ(xs[static_cast<size_t>(i)], p.x) << i;
        ASSERT_EQ(ys[static_cast<size_t>(i)], p.y) << i;
      }
    }
  }
}

// Rolling without slipping: a hole at 10 inside is the middle of the wheel's first side, so each
// time that point comes round to the track again (after the wheel's Q teeth) the pen is on the
// ring.
TEST(ShapedWheelTest, TheFirstContactPointComesBackOnTheTrack) {
  const Figure figure = FigureOf({.g1 = 100,
                                  .g2 = 36,
                                  .hole = 10,
                                  .wheel = 2,
                                  .wheelSides = 3,
                                  .wheelCorner = 8,
                                  .wheelBulge = 60});
  const ShapedWheel wheel(figure);
  // 5 Q = 180 teeth along the ring of 100 is point 180 * 360 / 100.
  for (int64_t k = 0; k < 5; ++k) {
    double x, y;
    wheel.PenAt(648 * k, x, y);
    EXPECT_NEAR(std::hypot(x, y), 100, 1e-9) << k;
  }
  // Between those it is inside the ring.
  double x, y;
  wheel.PenAt(324, x, y);
  EXPECT_LT(std::hypot(x, y), 99);
}

}  // namespace
