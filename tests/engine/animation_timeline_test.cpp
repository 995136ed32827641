// The animation timeline: frame counts with the held second, the points each frame reaches over
// layers and copies, and the gears' pose worked out here from the gear formulas, for rolling and
// slipping gears, inside and outside, turned and shrunk copies; on a polygon or lobed track, the
// wheel against the track's outline as the pose draws it.
#include "engine/animation/animation_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/design/design_points.h"
#include "engine/geometry/track.h"
#include "engine/paint/design_paint.h"
#include "tests/support/design_cases.h"
#include "tests/support/outline_points.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The angle a - b brought into (-pi, pi].
double AngleBetween(double a, double b) {
  double d = std::remainder(a - b, 2 * kPi);
  if (d <= -kPi) d += 2 * kPi;
  return d;
}

TEST(AnimationTimelineTest, FramesAreDurationTimesRateAndOneHeldSecond) {
  struct Case {
    std::string name;
    double seconds;
    int32_t fps;
    int64_t drawing;
  } const cases[] = {
      {"ten seconds at 30", 10, 30, 300},
      {"shortest at one a second", 0.5, 1, 1},
      {"longest at 60", 600, 60, 36000},
      {"half frames round up", 1.25, 30, 38},
      {"a quarter frame rounds down", 0.51, 25, 13},
      {"default rate", 2, 30, 60},
  };
  const Design design = OneLayerDesign(DesignLayer());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnimationTimeline timeline(design, c.seconds, c.fps);
    EXPECT_EQ(timeline.DrawingFrames(), c.drawing);
    EXPECT_EQ(timeline.HoldFrames(), c.fps);
    EXPECT_EQ(timeline.FrameCount(), c.drawing + c.fps);
    EXPECT_EQ(timeline.Fps(), c.fps);
  }
}

TEST(AnimationTimelineTest, FrameKReachesItsShareOfThePoints) {
  // Defaults: 100/43 gives 360 * 43 + 1 points a copy.
  const int64_t perCopy = 360 * 43 + 1;
  struct Case {
    std::string name;
    int32_t copies;
    double seconds;
    int32_t fps;
  } const cases[] = {
      {"one copy, few frames", 1, 0.5, 14},
      {"three copies", 3, 2, 30},
      {"more frames than points per frame", 1, 600, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignLayer layer;
    layer.copies = c.copies;
    const AnimationTimeline timeline(OneLayerDesign(layer), c.seconds, c.fps);
    const int64_t points = perCopy * c.copies;
    ASSERT_EQ(timeline.PointCount(), points);
    const int64_t frames = timeline.DrawingFrames();
    EXPECT_EQ(timeline.PointsAtFrame(0), 0);
    for (int64_t k : {int64_t{1}, frames / 3, frames / 2, frames - 1}) {
      SCOPED_TRACE(k);
      EXPECT_EQ(timeline.PointsAtFrame(k), k * points / frames);
    }
    // The drawing ends on the whole curve, and the held frames keep it.
    EXPECT_EQ(timeline.PointsAtFrame(frames), points);
    EXPECT_EQ(timeline.PointsAtFrame(timeline.FrameCount() - 1), points);
    for (int64_t k = 1; k < timeline.FrameCount(); ++k)
      ASSERT_LE(timeline.PointsAtFrame(k - 1), timeline.PointsAtFrame(k)) << k;
  }
}

TEST(AnimationTimelineTest, StrokesRunBottomLayerFirstCopyByCopyWithoutHiddenLayers) {
  Design design;
  DesignLayer bottom = CurveLayer(100, 50, 10, 0, 1);  // one cycle: 361 points
  bottom.copies = 2;
  DesignLayer hidden = CurveLayer(96, 36, 10, 0, 1);
  hidden.hidden = true;
  DesignLayer top = CurveLayer(144, 10, 5, 1, 0);
  top.slow = 3;
  DesignLayer wrapped = CurveLayer(143, 144, 10, 0, 1);
  wrapped.slow = 50'000;  // a point count that wraps draws nothing
  design.layers = {bottom, hidden, top, wrapped};

  const AnimationTimeline timeline(design, 1, 30);
  const auto& strokes = timeline.Strokes();
  const int64_t bottomPoints = LayerPointCount(bottom) / 2;
  ASSERT_EQ(strokes.size(), 3u);
  struct Expected {
    size_t layer;
    int32_t copy;
    int64_t first;
    int64_t count;
  } const expected[] = {{0, 0, 0, bottomPoints},
                        {0, 1, bottomPoints, bottomPoints},
                        {2, 0, 2 * bottomPoints, LayerPointCount(top)}};
  for (size_t n = 0; n < strokes.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(strokes[n].layer, expected[n].layer);
    EXPECT_EQ(strokes[n].copy, expected[n].copy);
    EXPECT_EQ(strokes[n].firstPoint, expected[n].first);
    EXPECT_EQ(strokes[n].lastPoint + int64_t{1}, expected[n].count);
  }
  EXPECT_EQ(timeline.PointCount(), 2 * bottomPoints + LayerPointCount(top));
  EXPECT_EQ(&timeline.StrokeAt(0), &timeline.Strokes()[0]);
  EXPECT_EQ(&timeline.StrokeAt(bottomPoints - 1), &timeline.Strokes()[0]);
  EXPECT_EQ(&timeline.StrokeAt(bottomPoints), &timeline.Strokes()[1]);
  EXPECT_EQ(&timeline.StrokeAt(timeline.PointCount() - 1), &timeline.Strokes()[2]);
}

TEST(AnimationTimelineTest, LayerByLayerEachVisibleLayerTakesItsOwnFrames) {
  // A large layer under a small one with three copies, a hidden one between them.
  DesignLayer large = CurveLayer(143, 144, 10, 0, 1);
  DesignLayer hidden = CurveLayer(100, 43, 10, 0, 1);
  hidden.hidden = true;
  DesignLayer small = CurveLayer(100, 50, 10, 0, 1);
  small.copies = 3;
  Design design;
  design.layers = {large, hidden, small};
  const AnimationTimeline timeline(design, 1, 60);
  const int64_t big = LayerPointCount(large), little = LayerPointCount(small);
  constexpr int64_t per = 180;
  EXPECT_EQ(timeline.LayerFrames(per), 2 * per);
  struct Case {
    int64_t frame;
    int64_t points;
  } const cases[] = {
      {0, 0},
      {1, big / per},
      {per / 2, big / 2},
      {per - 1, (per - 1) * big / per},
      {per, big},  // the large layer whole, the small one not begun
      {per + 1, big + little / per},
      {per + 90, big + little / 2},
      {2 * per - 1, big + (per - 1) * little / per},
      {2 * per, big + little},
      {5 * per, big + little},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(timeline.PointsAtFrameLayerByLayer(c.frame, per), c.points);
  }
}

TEST(AnimationTimelineTest, EmptyOrAllHiddenDesignsHaveFramesButNoPoints) {
  Design design;
  design.layers = {DesignLayer()};
  design.layers[0].hidden = true;
  for (const Design& d : {Design(), design}) {
    const AnimationTimeline timeline(d, 1, 10);
    EXPECT_EQ(timeline.PointCount(), 0);
    EXPECT_EQ(timeline.FrameCount(), 20);
    EXPECT_EQ(timeline.PointsAtFrame(5), 0);
    EXPECT_EQ(timeline.PointsAtFrame(19), 0);
  }
}

TEST(AnimationTimelineTest, KnownPointsOfTheDefaultFigure) {
  // 640 x 480: h 240, R 217, r1 217, r2 93.31, d 123.69.
  const AnimationTimeline timeline(OneLayerDesign(DesignLayer()), 1, 30);
  const double r2 = 43 * 217.0 / 100;
  struct Case {
    int64_t point;
    int32_t x, y;
  } const cases[] = {{0, 457, 240}, {90, 194, 282}, {180, 68, 320}, {15480, 457, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const GearPose pose = timeline.PoseAt(c.point);
    EXPECT_EQ(pose.penPixel.x, c.x);
    EXPECT_EQ(pose.penPixel.y, c.y);
    EXPECT_DOUBLE_EQ(pose.fixedCentre.x, 240);
    EXPECT_DOUBLE_EQ(pose.fixedCentre.y, 240);
    EXPECT_DOUBLE_EQ(pose.fixedRadius, 217);
    EXPECT_DOUBLE_EQ(pose.movingRadius, r2);
    const double t = c.point * kPi / 180;
    EXPECT_NEAR(pose.movingCentre.x, 240 + (217 - r2) * std::cos(t), 1e-9);
    EXPECT_NEAR(pose.movingCentre.y, 240 + (217 - r2) * std::sin(t), 1e-9);
  }
}

TEST(AnimationTimelineTest, TheMovingGearTurnsAsItRollsOrSlips) {
  struct Case {
    std::string name;
    DesignLayer layer;
    double turnsPerArmTurn;  // of the pen hole about the moving gear's centre
  } const cases[] = {
      {"inside, rolling", CurveLayer(100, 40, 7, 0, 1), 1 - 100.0 / 40},
      {"inside, slipping", CurveLayer(100, 40, 7, 0, 0), -100.0 / 40},
      {"outside, rolling", CurveLayer(90, 60, 10, 1, 1), 1 + 90.0 / 60},
      {"outside, slipping", CurveLayer(90, 60, 10, 1, 0), 90.0 / 60},
      {"inside, larger moving gear", CurveLayer(50, 80, 4, 0, 1), 1 - 50.0 / 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnimationTimeline timeline(OneLayerDesign(c.layer, 900, 700), 3, 30);
    const GearPose start = timeline.PoseAt(0);
    for (int64_t point : {1, 37, 90, 200, 359}) {
      SCOPED_TRACE(point);
      const GearPose pose = timeline.PoseAt(point);
      const double armTurn = point * kPi / 180;
      EXPECT_NEAR(AngleBetween(pose.movingTurn, start.movingTurn + c.turnsPerArmTurn * armTurn), 0,
                  1e-9);
      // The pen hole sits on the spoke at its distance from the moving gear's centre.
      const double reach = pose.movingRadius * c.layer.hole / 10.0;
      EXPECT_NEAR(pose.pen.x, pose.movingCentre.x + reach * std::cos(pose.movingTurn), 1e-9);
      EXPECT_NEAR(pose.pen.y, pose.movingCentre.y + reach * std::sin(pose.movingTurn), 1e-9);
      EXPECT_EQ(pose.penPixel.x, static_cast<int32_t>(std::nearbyint(pose.pen.x)));
      EXPECT_EQ(pose.penPixel.y, static_cast<int32_t>(std::nearbyint(pose.pen.y)));
      // The moving gear touches the fixed one: centres r1 - r2 apart inside, r1 + r2 outside.
      const double apart = std::hypot(pose.movingCentre.x - pose.fixedCentre.x,
                                      pose.movingCentre.y - pose.fixedCentre.y);
      const double expected = c.layer.side == 1 ? pose.fixedRadius + pose.movingRadius
                                                : std::abs(pose.fixedRadius - pose.movingRadius);
      EXPECT_NEAR(apart, expected, 1e-9);
    }
  }
}

// On a track the wheel's centre is its normal's G2 away from the track, in or out, and the pen
// hole sits on the spoke the wheel's turn points along.
TEST(AnimationTimelineTest, TheWheelRollsAlongATrack) {
  struct Case {
    const char* name;
    int32_t track, g1, sides, corner, bulge, g2, hole, side, movement;
  } const cases[] = {
      {"triangle inside, rolling", 1, 100, 3, 48, 200, 43, 7, 0, 1},
      {"square outside, slipping", 1, 120, 4, 20, 200, 35, 10, 1, 0},
      {"three lobes inside", 2, 48, 3, 36, 64, 20, 9, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignLayer layer =
        TrackLayer(c.track, c.g1, c.sides, c.corner, c.bulge, c.g2, c.hole, c.side, c.movement);
    const Design design = OneLayerDesign(layer, 900, 700);
    const AnimationTimeline timeline(design, 3, 30);
    const FigureGeometry f = MakeFigureGeometry(900, 700, FigureSettingsOf(layer));
    const TrackWheel wheel(layer);
    const double scale = f.curve.trackScale;
    const double sigma = c.side == 0 ? -1 : 1;
    for (int64_t point : {0, 1, 37, 90, 200, 359, 1000, 5000}) {
      SCOPED_TRACE(point);
      const GearPose pose = timeline.PoseAt(point);
      EXPECT_DOUBLE_EQ(pose.movingRadius, c.g2 * scale);
      // The centre stands on the track's normal at the point i P / 360 teeth along.
      const TrackPoint t = wheel.GetTrack().At(static_cast<double>(point) * c.g1 / 360);
      EXPECT_NEAR(pose.movingCentre.x, 350 + scale * (t.x + sigma * c.g2 * std::cos(t.normal)),
                  1e-9);
      EXPECT_NEAR(pose.movingCentre.y, 350 + scale * (t.y + sigma * c.g2 * std::sin(t.normal)),
                  1e-9);
      const double reach = pose.movingRadius * c.hole / 10.0;
      EXPECT_NEAR(pose.pen.x, pose.movingCentre.x + reach * std::cos(pose.movingTurn), 1e-9);
      EXPECT_NEAR(pose.pen.y, pose.movingCentre.y + reach * std::sin(pose.movingTurn), 1e-9);
      const CurvePoint exact = ExactCurvePointAt(f.curve, static_cast<int32_t>(point));
      EXPECT_NEAR(pose.pen.x, exact.x, 1e-9);
      EXPECT_NEAR(pose.pen.y, exact.y, 1e-9);
    }
  }
}

TEST(AnimationTimelineTest, CopiesAreTurnedAndShrunkWithTheirGears) {
  DesignLayer layer = CurveLayer(100, 43, 10, 0, 1);
  layer.copies = 2;  // the second copy half a turn further
  layer.turnCentidegrees = 9000;
  layer.scalePercent = 50;
  const AnimationTimeline plain(OneLayerDesign(CurveLayer(100, 43, 10, 0, 1)), 1, 30);
  const AnimationTimeline placed(OneLayerDesign(layer), 1, 30);
  const int64_t perCopy = plain.PointCount();
  for (int64_t point : {0, 45, 1000}) {
    SCOPED_TRACE(point);
    const GearPose base = plain.PoseAt(point);
    struct Copy {
      int64_t offset;
      double degrees;
    } const copies[] = {{0, 90}, {perCopy, 270}};
    for (const Copy& copy : copies) {
      SCOPED_TRACE(copy.degrees);
      const GearPose pose = placed.PoseAt(copy.offset + point);
      const double a = copy.degrees * kPi / 180;
      auto expectPlaced = [&](CurvePoint got, CurvePoint from) {
        const double x = from.x - 240, y = from.y - 240;
        EXPECT_NEAR(got.x, 240 + 0.5 * (x * std::cos(a) - y * std::sin(a)), 1e-9);
        EXPECT_NEAR(got.y, 240 + 0.5 * (x * std::sin(a) + y * std::cos(a)), 1e-9);
      };
      expectPlaced(pose.movingCentre, base.movingCentre);
      expectPlaced(pose.pen, base.pen);
      EXPECT_DOUBLE_EQ(pose.fixedRadius, base.fixedRadius / 2);
      EXPECT_DOUBLE_EQ(pose.movingRadius, base.movingRadius / 2);
      EXPECT_NEAR(AngleBetween(pose.movingTurn, base.movingTurn + a), 0, 1e-9);
    }
  }
}

TEST(AnimationTimelineTest, PenColourIsTheSegmentsOwn) {
  DesignLayer layer = CurveLayer(100, 50, 10, 0, 1);
  layer.colorStepIndex = 5;  // 18 degrees a colour
  layer.colors = {0x0000FF, 0x00FF00, 0xFF0000};
  const AnimationTimeline timeline(OneLayerDesign(layer), 1, 30);
  struct Case {
    int64_t point;
    TColor color;
  } const cases[] = {{0, 0x0000FF}, {17, 0x0000FF}, {18, 0x00FF00}, {36, 0xFF0000}, {54, 0x0000FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    EXPECT_EQ(timeline.PoseAt(c.point).penColor, c.color);
  }
}

// The point of an outline nearest to p, with the outline's outward normal there.
struct Nearest {
  double distance = std::numeric_limits<double>::infinity();
  CurvePoint at;
  double nx = 0, ny = 0;
};

Nearest NearestOnOutline(const std::vector<TrackPiece>& pieces, CurvePoint p) {
  Nearest best;
  auto offer = [&](CurvePoint q, double nx, double ny) {
    const double distance = std::hypot(p.x - q.x, p.y - q.y);
    if (distance < best.distance) best = {distance, q, nx, ny};
  };
  for (const TrackPiece& piece : pieces) {
    if (piece.radius > 0) {
      // Arcs bulge outwards, swept the positive way; a point off the arc's span is nearest to an
      // end, which the neighbouring piece offers too.
      double along = std::atan2(p.y - piece.cy, p.x - piece.cx) - piece.from;
      along -= 2 * kPi * std::floor(along / (2 * kPi));
      for (double angle : {piece.from + std::min(along, piece.sweep), piece.from}) {
        const double c = std::cos(angle), s = std::sin(angle);
        offer({piece.cx + piece.radius * c, piece.cy + piece.radius * s}, c, s);
      }
    } else {
      const double dx = piece.x1 - piece.x0, dy = piece.y1 - piece.y0;
      const double length = std::hypot(dx, dy);
      const double u =
          std::clamp(((p.x - piece.x0) * dx + (p.y - piece.y0) * dy) / (length * length), 0.0, 1.0);
      // Walked the positive way round, the outside lies to the right of the direction.
      offer({piece.x0 + u * dx, piece.y0 + u * dy}, dy / length, -dx / length);
    }
  }
  return best;
}

// The wheel touches the outline, on the side it rolls, turned by what it has rolled (and by the
// normal's angle when rolling), the pen on its spoke.
void ExpectWheelOnOutline(const GearPose& pose, const DesignLayer& layer, double copyTurn,
                          int64_t i) {
  ASSERT_FALSE(pose.fixedOutline.empty());
  const double tolerance = 1e-9 * pose.fixedRadius;
  const double sigma = layer.side == 1 ? 1 : -1;
  const Nearest touch = NearestOnOutline(pose.fixedOutline, pose.movingCentre);
  EXPECT_NEAR(touch.distance, pose.movingRadius, tolerance);
  EXPECT_NEAR(pose.movingCentre.x, touch.at.x + sigma * pose.movingRadius * touch.nx, tolerance);
  EXPECT_NEAR(pose.movingCentre.y, touch.at.y + sigma * pose.movingRadius * touch.ny, tolerance);
  // The wheel's radius is g2 teeth at the track's scale; the track is g1 teeth all round.
  EXPECT_NEAR(pose.movingRadius / pose.fixedRadius, double(layer.g2) / layer.g1, 1e-12);

  const double rolled = 2 * kPi * (double(i) * layer.g1 / (360.0 * layer.slow));
  const double normal = std::atan2(touch.ny, touch.nx) - copyTurn;
  const double turn = sigma * rolled / layer.g2 + layer.movement * normal + copyTurn;
  EXPECT_NEAR(AngleBetween(pose.movingTurn, turn), 0, 1e-9);

  const double hole = pose.movingRadius * layer.hole / 10.0;
  EXPECT_NEAR(pose.pen.x, pose.movingCentre.x + hole * std::cos(pose.movingTurn), tolerance);
  EXPECT_NEAR(pose.pen.y, pose.movingCentre.y + hole * std::sin(pose.movingTurn), tolerance);
  EXPECT_EQ(pose.penPixel.x, static_cast<int32_t>(std::nearbyint(pose.pen.x)));
  EXPECT_EQ(pose.penPixel.y, static_cast<int32_t>(std::nearbyint(pose.pen.y)));
}

struct TrackCase {
  std::string name;
  DesignLayer layer;
};

std::vector<TrackCase> TrackCases() {
  return {
      {"triangle, inside, rolling", TrackLayer(1, 105, 3, 40, 0, 30, 7, 0, 1)},
      {"two sides, inside, a wheel as tight as the corners, slipping",
       TrackLayer(1, 80, 2, 30, 0, 30, 9, 0, 0)},
      {"square, outside, slipping", TrackLayer(1, 120, 4, 24, 0, 52, 10, 1, 0)},
      {"twelve sides, outside, rolling", TrackLayer(1, 300, 12, 12, 0, 17, 3, 1, 1)},
      {"three lobes 48(64/36), inside, rolling", TrackLayer(2, 48, 3, 36, 64, 28, 5, 0, 1)},
      {"five lobes, outside, rolling", TrackLayer(2, 150, 5, 20, 400, 33, 8, 1, 1)},
      {"two lobes, inside, slipping", TrackLayer(2, 90, 2, 50, 120, 41, 6, 0, 0)},
  };
}

TEST(AnimationTimelineTrackTest, TheWheelRollsAlongTheOutlineItIsDrawnWith) {
  for (TrackCase c : TrackCases()) {
    SCOPED_TRACE(c.name);
    for (const int32_t slow : {1, 3}) {
      SCOPED_TRACE(slow);
      c.layer.slow = slow;
      const AnimationTimeline timeline(OneLayerDesign(c.layer, 900, 700), 3, 30);
      ASSERT_GT(timeline.PointCount(), 720 * slow);
      // The walk starts at the middle of the first side, which faces +x.
      const GearPose start = timeline.PoseAt(0);
      EXPECT_NEAR(start.movingCentre.y, 350, 1e-9);
      EXPECT_GT(start.movingCentre.x, 350 - 1e-9);  // at the centre for a wheel as wide as a flat
      // Every 7th point over two laps meets sides and corners alike.
      for (int64_t i = 0; i < 720 * slow; i += 7) {
        SCOPED_TRACE(i);
        ExpectWheelOnOutline(timeline.PoseAt(i), c.layer, 0, i);
        if (HasFailure()) return;
      }
    }
  }
}

TEST(AnimationTimelineTrackTest, CopiesTurnAndShrinkTheOutlineWithTheWheel) {
  for (const TrackCase& c : TrackCases()) {
    SCOPED_TRACE(c.name);
    DesignLayer layer = c.layer;
    layer.copies = 2;  // the second copy half a turn further
    layer.turnCentidegrees = 9000;
    layer.scalePercent = 50;
    const AnimationTimeline plain(OneLayerDesign(c.layer), 1, 30);
    const AnimationTimeline placed(OneLayerDesign(layer), 1, 30);
    const int64_t perCopy = plain.PointCount();
    for (int64_t point : {int64_t{0}, int64_t{45}, int64_t{301}, perCopy - 1}) {
      SCOPED_TRACE(point);
      const GearPose base = plain.PoseAt(point);
      for (const double degrees : {90.0, 270.0}) {
        SCOPED_TRACE(degrees);
        const GearPose pose = placed.PoseAt((degrees == 90 ? 0 : perCopy) + point);
        const double a = degrees * kPi / 180;
        auto expectPlaced = [&](double gx, double gy, double fx, double fy) {
          const double x = fx - 240, y = fy - 240;
          EXPECT_NEAR(gx, 240 + 0.5 * (x * std::cos(a) - y * std::sin(a)), 1e-9);
          EXPECT_NEAR(gy, 240 + 0.5 * (x * std::sin(a) + y * std::cos(a)), 1e-9);
        };
        expectPlaced(pose.movingCentre.x, pose.movingCentre.y, base.movingCentre.x,
                     base.movingCentre.y);
        expectPlaced(pose.pen.x, pose.pen.y, base.pen.x, base.pen.y);
        ASSERT_EQ(pose.fixedOutline.size(), base.fixedOutline.size());
        for (size_t k = 0; k < pose.fixedOutline.size(); ++k) {
          const TrackPiece& got = pose.fixedOutline[k];
          const TrackPiece& from = base.fixedOutline[k];
          EXPECT_DOUBLE_EQ(got.radius, from.radius / 2);
          if (from.radius > 0) {
            expectPlaced(got.cx, got.cy, from.cx, from.cy);
            EXPECT_NEAR(AngleBetween(got.from, from.from + a), 0, 1e-12);
            EXPECT_DOUBLE_EQ(got.sweep, from.sweep);
          } else {
            expectPlaced(got.x0, got.y0, from.x0, from.y0);
            expectPlaced(got.x1, got.y1, from.x1, from.y1);
          }
        }
        EXPECT_DOUBLE_EQ(pose.movingRadius, base.movingRadius / 2);
        ExpectWheelOnOutline(pose, layer, a, point);
      }
    }
  }
}

TEST(AnimationTimelineTrackTest, ARingHasNoOutlineButItsCircle) {
  const AnimationTimeline timeline(OneLayerDesign(CurveLayer(100, 43, 10, 0, 1)), 1, 30);
  EXPECT_TRUE(timeline.PoseAt(0).fixedOutline.empty());
  EXPECT_DOUBLE_EQ(timeline.PoseAt(0).fixedRadius, 217);
}

double OutlineLength(const std::vector<TrackPiece>& pieces) {
  double length = 0;
  for (const TrackPiece& piece : pieces)
    length += piece.radius > 0 ? piece.radius * piece.sweep
                               : std::hypot(piece.x1 - piece.x0, piece.y1 - piece.y0);
  return length;
}

// A polygon or lobed wheel's outline, as the pose draws it, touches the ring from the side it
// rolls on and never crosses it, is g2 teeth all round at the ring's scale, and is the same shape
// at every point turned with the pen's spoke: it rolls as one piece with its hole. The spoke is
// the wheel's smallest radius, which the hole's tenths are of.
TEST(AnimationTimelineWheelTest, AShapedWheelsOutlineTouchesTheRingAndTurnsWithItsHole) {
  struct Case {
    const char* name;
    DesignLayer layer;
  };

  const Case cases[] = {
      {"two lobes inside", WheelLayer(CurveLayer(90, 28, 8, 0, 1), 2, 2, 14, 56, 0)},
      {"three lobes inside, the hole turned",
       WheelLayer(CurveLayer(120, 36, 6, 0, 1), 2, 3, 10, 70, 4500)},
      {"a square outside", WheelLayer(CurveLayer(96, 30, 10, 1, 1), 1, 4, 8, 80, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnimationTimeline timeline(OneLayerDesign(c.layer, 900, 700), 2, 30);
    const GearPose start = timeline.PoseAt(0);
    ASSERT_FALSE(start.movingOutline.empty());
    const double ring = start.fixedRadius;
    EXPECT_NEAR(OutlineLength(start.movingOutline) / (2 * kPi * ring),
                double(c.layer.g2) / c.layer.g1, 1e-9);
    // The outline in the frame of the spoke at point 0.
    auto inSpokeFrame = [](const GearPose& pose) {
      std::vector<CurvePoint> frame;
      const double co = std::cos(pose.movingTurn), si = std::sin(pose.movingTurn);
      for (const CurvePoint& p : PointsAlong(pose.movingOutline, 2000)) {
        const double x = p.x - pose.movingCentre.x, y = p.y - pose.movingCentre.y;
        frame.push_back({co * x + si * y, -si * x + co * y});
      }
      return frame;
    };
    const std::vector<CurvePoint> shape = inSpokeFrame(start);
    for (int64_t i = 0; i < timeline.PointCount(); i += 997) {
      SCOPED_TRACE(i);
      const GearPose pose = timeline.PoseAt(i);
      double nearest = std::numeric_limits<double>::infinity(), farthest = 0;
      for (const CurvePoint& p : PointsAlong(pose.movingOutline, 2000)) {
        const double d = std::hypot(p.x - pose.fixedCentre.x, p.y - pose.fixedCentre.y);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
      }
      if (c.layer.side == 0) {
        EXPECT_NEAR(farthest, ring, 1e-3);
        EXPECT_LT(farthest, ring + 1e-9);
      } else {
        EXPECT_NEAR(nearest, ring, 1e-3);
        EXPECT_GT(nearest, ring - 1e-9);
      }
      // The spoke is the wheel's smallest radius long, the pen on it hole tenths of the way out.
      const double reach =
          std::hypot(pose.pen.x - pose.movingCentre.x, pose.pen.y - pose.movingCentre.y);
      EXPECT_NEAR(reach, pose.movingRadius * c.layer.hole / 10, 1e-9 * ring);
      EXPECT_NEAR(AngleBetween(std::atan2(pose.pen.y - pose.movingCentre.y,
                                          pose.pen.x - pose.movingCentre.x),
                               pose.movingTurn),
                  0, 1e-9);
      double inner = std::numeric_limits<double>::infinity();
      for (const CurvePoint& p : PointsAlong(pose.movingOutline, 2000))
        inner = std::min(inner, std::hypot(p.x - pose.movingCentre.x, p.y - pose.movingCentre.y));
      EXPECT_NEAR(pose.movingRadius, inner, 1e-3);
      const std::vector<CurvePoint> turned = inSpokeFrame(pose);
      ASSERT_EQ(turned.size(), shape.size());
      for (size_t k = 0; k < shape.size(); k += 101) {
        EXPECT_NEAR(turned[k].x, shape[k].x, 1e-9 * ring);
        EXPECT_NEAR(turned[k].y, shape[k].y, 1e-9 * ring);
      }
      if (HasFailure()) return;
    }
  }
  // A round wheel is its circle, its hole turned or not.
  for (const int32_t holeAngle : {0, 3000}) {
    DesignLayer round = CurveLayer(90, 28, 8, 0, 1);
    round.holeAngle = holeAngle;
    EXPECT_TRUE(AnimationTimeline(OneLayerDesign(round), 1, 30).PoseAt(5).movingOutline.empty());
  }
}

}  // namespace
