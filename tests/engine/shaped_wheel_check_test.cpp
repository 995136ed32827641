// A second account of a wheel of any shape rolling along the fixed piece, written from the rolling
// rule alone: both outlines walked by arc length, the wheel's point u meeting the track's point s
// (u = s inside, u = -s outside) with the same outward normal inside and opposite ones outside,
// and the pen carried by the wheel's frame. The painter's points must follow it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/design/figure_model.h"
#include "engine/error.h"
#include "engine/geometry/curve_points.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "tests/support/test_support.h"

namespace {

using Real = long double;
constexpr Real kPi = std::numbers::pi_v<long double>;
constexpr Real kTwoPi = 2 * kPi;

struct Vec {
  Real x = 0, y = 0;
};

Vec Add(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
Vec Sub(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
Vec Scaled(Vec a, Real k) {
  return {a.x * k, a.y * k};
}
Vec Rot(Vec a, Real angle) {
  const Real c = std::cos(angle), s = std::sin(angle);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}
Vec Direction(Real angle) {
  return {std::cos(angle), std::sin(angle)};
}
Real Length(Vec a) {
  return std::hypot(a.x, a.y);
}

struct OutlinePoint {
  Vec at;
  Real normal = 0;  // outward, radians
};

// A closed convex outline of N-fold symmetry about the origin, walked anticlockwise by arc length
// in teeth (one tooth is 2 pi units, a circle of K teeth has radius K) from the middle of its
// first side, which faces +x.
class Outline {
 public:
  static Outline Ring(Real teeth) {
    Outline o;
    o.teeth_ = teeth;
    o.sides_ = 1;
    o.period_ = {{teeth, teeth, {teeth, 0}, 0}};
    return o;
  }

  // N sides and N corners, `teeth` all round; corners arcs of `corner` teeth, sides straight
  // (bulge 0) or arcs of `bulge` teeth.
  static Outline Shaped(Real teeth, int32_t sides, Real corner, Real bulge) {
    Outline o;
    o.teeth_ = teeth;
    o.sides_ = sides;
    // Per period a side of S and a corner of K teeth: S + K = Q / N, and their turns, 2 pi S / B
    // and 2 pi K / C, add up to 2 pi / N.
    const Real n = sides, inverseBulge = bulge > 0 ? 1 / bulge : 0;
    const Real side = (1 - teeth / corner) / (n * (inverseBulge - 1 / corner));
    const Real cornerTeeth = teeth / n - side;
    // Walked from the origin; the period's end must be its start turned by 2 pi / N about the
    // centre, which fixes where the start lies: (R - I) start = end - start.
    Vec at;
    Real normal = 0;
    const std::pair<Real, Real> pieces[] = {
        {side / 2, bulge}, {cornerTeeth, corner}, {side / 2, bulge}};
    for (const auto& [length, radius] : pieces) {
      o.period_.push_back({length, radius, at, normal});
      const OutlinePoint end = o.period_.back().At(length);
      at = end.at;
      normal = end.normal;
    }
    const Real c = std::cos(kTwoPi / n) - 1, s = std::sin(kTwoPi / n), det = c * c + s * s;
    const Vec start = {(c * at.x + s * at.y) / det, (-s * at.x + c * at.y) / det};
    for (Piece& piece : o.period_)
      piece.start = Add(piece.start, start);
    return o;
  }

  Real Teeth() const { return teeth_; }
  int32_t Sides() const { return sides_; }

  // The point `u` teeth along, any real.
  OutlinePoint At(Real u) const {
    const Real laps = std::floor(u / teeth_);
    Real rest = u - laps * teeth_;
    const Real period = teeth_ / sides_;
    const int32_t k = std::clamp(static_cast<int32_t>(std::floor(rest / period)), 0, sides_ - 1);
    rest -= k * period;
    size_t piece = 0;
    while (piece + 1 < period_.size() && rest >= period_[piece].teeth) {
      rest -= period_[piece].teeth;
      ++piece;
    }
    const OutlinePoint p = period_[piece].At(rest);
    const Real turn = kTwoPi * k / sides_;
    return {Rot(p.at, turn), p.normal + turn + kTwoPi * laps};
  }

  // The nearest and the farthest any point of the outline lies from the centre.
  Real SmallestRadius() const { return Extreme(false); }
  Real LargestRadius() const { return Extreme(true); }

 private:
  struct Piece {
    Real teeth;   // length
    Real radius;  // 0: straight
    Vec start;
    Real normal;  // at the start

    OutlinePoint At(Real v) const {
      if (radius == 0) return {Add(start, Scaled(Direction(normal + kPi / 2), kTwoPi * v)), normal};
      const Real angle = normal + kTwoPi * v / radius;
      return {Add(start, Scaled(Sub(Direction(angle), Direction(normal)), radius)), angle};
    }
  };

  // The outline is N turned copies of one period: its pieces' ends, and the point of each piece
  // whose normal points along (farthest) or against (nearest) the direction from the centre.
  Real Extreme(bool farthest) const {
    Real best = farthest ? 0 : std::numeric_limits<Real>::infinity();
    auto consider = [&](Vec p) {
      best = farthest ? std::max(best, Length(p)) : std::min(best, Length(p));
    };
    for (const Piece& piece : period_) {
      consider(piece.start);
      consider(piece.At(piece.teeth).at);
      if (piece.radius == 0) {
        // The foot of the perpendicular from the centre, when it lies on the piece.
        const Real along =
            -(piece.start.x * -std::sin(piece.normal) + piece.start.y * std::cos(piece.normal));
        if (!farthest && along >= 0 && along <= kTwoPi * piece.teeth)
          consider(piece.At(along / kTwoPi).at);
        continue;
      }
      const Vec centre = Sub(piece.start, Scaled(Direction(piece.normal), piece.radius));
      if (Length(centre) < 1e-12L) continue;  // every point as far
      const Real toward = std::atan2(centre.y, centre.x) + (farthest ? 0 : kPi);
      const Real sweep = kTwoPi * piece.teeth / piece.radius;
      const Real into =
          toward - piece.normal - kTwoPi * std::floor((toward - piece.normal) / kTwoPi);
      if (into <= sweep) consider(Add(centre, Scaled(Direction(toward), piece.radius)));
    }
    return best;
  }

  Real teeth_ = 0;
  int32_t sides_ = 1;
  std::vector<Piece> period_;
};

Outline TrackOf(const Figure& f) {
  if (f.track == 0) return Outline::Ring(f.g1);
  return Outline::Shaped(f.g1, f.sides, f.corner, f.track == 2 ? f.bulge : 0);
}

Outline WheelOf(const Figure& f) {
  if (f.wheel == 0) return Outline::Ring(f.g2);
  return Outline::Shaped(f.g2, f.wheelSides, f.wheelCorner, f.wheel == 2 ? f.wheelBulge : 0);
}

// The wheel rolling without slipping along the track, in the outlines' units.
class Rolling {
 public:
  explicit Rolling(const Figure& f)
      : track_(TrackOf(f)),
        wheel_(WheelOf(f)),
        inside_(f.side == 0),
        pointsPerLap_(int64_t{360} * f.slow) {
    // The hole starts on the line through the first contact, away from the track's centre, as a
    // round wheel's does: +x in the picture, which outside is the wheel's frame turned half round.
    const Real holeAngle = kTwoPi * f.holeAngle / 36000;
    const Vec hole = Scaled(Direction(holeAngle), f.hole / 10.0L * wheel_.SmallestRadius());
    hole_ = Rot(hole, -FrameTurn(0));
  }

  int64_t PointsPerLap() const { return pointsPerLap_; }
  const Outline& Wheel() const { return wheel_; }

  Vec Centre(int64_t i) const { return Carried(i, {0, 0}); }
  // How far the wheel's frame has turned at point i.
  Real FrameTurn(int64_t i) const {
    const Real s = Along(i);
    return track_.At(s).normal - wheel_.At(inside_ ? s : -s).normal + (inside_ ? 0 : kPi);
  }
  Vec Pen(int64_t i) const { return Carried(i, hole_); }

  // Whole laps until the pen is back on its first point; 0 when it is not within the wheel's
  // teeth of laps, after which both pieces are where they began.
  int64_t ClosingLaps() const {
    const Real near = 1e-9L * (track_.Teeth() + 2 * wheel_.Teeth());
    const Vec first = Pen(0);
    for (int64_t laps = 1; laps <= static_cast<int64_t>(wheel_.Teeth()); ++laps) {
      if (Length(Sub(Pen(laps * pointsPerLap_), first)) <= near) return laps;
    }
    return 0;
  }

 private:
  Real Along(int64_t i) const {
    return static_cast<Real>(i) * track_.Teeth() / static_cast<Real>(pointsPerLap_);
  }
  // A point fixed in the wheel's frame, where the wheel is at point i.
  Vec Carried(int64_t i, Vec p) const {
    const Real s = Along(i);
    const Vec contact = track_.At(s).at;
    const Vec touching = wheel_.At(inside_ ? s : -s).at;
    return Add(contact, Rot(Sub(p, touching), FrameTurn(i)));
  }

  Outline track_, wheel_;
  bool inside_;
  int64_t pointsPerLap_;
  Vec hole_;
};

// The picture `height` pixels high: the curve's centre half the height from the top and the left
// edge, and the wheel centre's farthest distance over the curve's points plus the wheel's largest
// radius reaching the margin, a 21st of the height.
class PictureModel {
 public:
  PictureModel(const Figure& f, int32_t height) : rolling_(f) {
    laps_ = rolling_.ClosingLaps();
    Real farthestCentre = 0;
    for (int64_t i = 0; i <= LastPoint(); ++i)
      farthestCentre = std::max(farthestCentre, Length(rolling_.Centre(i)));
    half_ = height / 2;
    const Real outer = half_ - std::nearbyint(height / 21.0L);
    scale_ = outer / (farthestCentre + rolling_.Wheel().LargestRadius());
  }

  int64_t Laps() const { return laps_; }
  int64_t LastPoint() const { return laps_ * rolling_.PointsPerLap(); }
  Vec Point(int64_t i) const {
    const Vec pen = rolling_.Pen(i);
    return {half_ + scale_ * pen.x, half_ + scale_ * pen.y};
  }

 private:
  Rolling rolling_;
  int64_t laps_ = 0;
  Real half_ = 0, scale_ = 0;
};

Real Distance(CurvePoint a, Vec b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}
Real Distance(CurvePoint a, CurvePoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Every point of the painter's curve against the model's, and the largest gap.
Real WorstGap(const std::vector<CurvePoint>& points, const PictureModel& model) {
  Real worst = 0;
  for (size_t i = 0; i < points.size(); ++i)
    worst = std::max(worst, Distance(points[i], model.Point(static_cast<int64_t>(i))));
  return worst;
}

// A round wheel rolling in a ring or round it: g1, g2, side, hole, slow.
Figure RoundInRing(int32_t g1, int32_t g2, int32_t side, int32_t hole, int32_t slow) {
  return CurveSettings(g1, g2, hole, slow, side, 1);
}

// Each table's rows go by their names, in the test's name and in its failures.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}
template <typename Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

struct RoundCase {
  const char* name;
  Figure figure;
};
void PrintTo(const RoundCase& c, std::ostream* os) {
  *os << c.name;
}

class RoundWheelCheck : public testing::TestWithParam<RoundCase> {};

// With a round wheel and a ring the rolling is today's figure, closure and scale included.
TEST_P(RoundWheelCheck, RollingGivesTodaysFigure) {
  const Figure& f = GetParam().figure;
  for (const auto& [width, height] : {std::pair{1000, 1000}, {601, 601}, {800, 600}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const std::vector<CurvePoint> points = UnroundedFigurePoints(f, width, height);
    const PictureModel model(f, height);
    EXPECT_EQ(static_cast<int64_t>(points.size()), model.LastPoint() + 1);
    EXPECT_LT(WorstGap(points, model), 1e-10L);
  }
}

const RoundCase kRoundCases[] = {
    {"inside", RoundInRing(100, 43, 0, 10, 1)},
    {"inside_slow", RoundInRing(96, 30, 0, 7, 2)},
    {"inside_wheel_larger_than_ring", RoundInRing(60, 84, 0, 5, 1)},
    {"outside", RoundInRing(80, 32, 1, 10, 1)},
    {"outside_slow", RoundInRing(105, 24, 1, 4, 3)},
};

INSTANTIATE_TEST_SUITE_P(Rings, RoundWheelCheck, testing::ValuesIn(kRoundCases),
                         CaseName<RoundCase>);

struct ShapedCase {
  const char* name;
  Figure figure;
  size_t laps;  // Q / gcd(P, Q), or fewer where the wheel's symmetry closes it for a centred pen
};

// wheel: 1 polygon, 2 lobed; its teeth, sides, corner, bulge.
Figure Shaped(int32_t wheel, int32_t g2, int32_t sides, int32_t corner, int32_t bulge) {
  Figure f;
  f.wheel = wheel;
  f.g2 = g2;
  f.wheelSides = sides;
  f.wheelCorner = corner;
  f.wheelBulge = bulge;
  return f;
}

// The fixed piece: 0 a ring, 1 polygon, 2 lobed; side, hole, hole's angle, slow.
Figure On(Figure f, int32_t track, int32_t g1, int32_t sides, int32_t corner, int32_t bulge,
          int32_t side, int32_t hole, int32_t holeAngle, int32_t slow) {
  f.track = track;
  f.g1 = g1;
  f.sides = sides;
  f.corner = corner;
  f.bulge = bulge;
  f.side = side;
  f.hole = hole;
  f.holeAngle = holeAngle;
  f.slow = slow;
  return f;
}

const Figure kTwoLobed = Shaped(2, 28, 2, 14, 56);
const Figure kRound30 = Shaped(0, 30, 2, 20, 80);

const ShapedCase kShapedCases[] = {
    {"two_lobed_in_ring_pen_off_centre", On(kTwoLobed, 0, 90, 3, 48, 200, 0, 10, 0, 1), 14},
    {"two_lobed_in_ring_pen_at_centre", On(kTwoLobed, 0, 90, 3, 48, 200, 0, 0, 0, 1), 7},
    {"two_lobed_in_ring_hole_turned", On(kTwoLobed, 0, 90, 3, 48, 200, 0, 6, 3000, 4), 14},
    {"two_lobed_in_ring_many_points", On(kTwoLobed, 0, 90, 3, 48, 200, 0, 10, 0, 40), 14},
    {"two_lobed_outside_ring", On(kTwoLobed, 0, 90, 3, 48, 200, 1, 10, 0, 1), 14},
    {"two_lobed_outside_ring_pen_at_centre", On(kTwoLobed, 0, 90, 3, 48, 200, 1, 0, 0, 2), 7},
    {"triangle_outside_ring", On(Shaped(1, 30, 3, 12, 80), 0, 100, 3, 48, 200, 1, 8, -4500, 1), 3},
    {"triangle_outside_lobed_track", On(Shaped(1, 30, 3, 12, 80), 2, 96, 3, 30, 150, 1, 9, 0, 1),
     5},
    {"square_outside_polygon_track",
     On(Shaped(1, 36, 4, 16, 80), 1, 100, 5, 40, 200, 1, 7, 1250, 1), 9},
    {"three_lobed_in_ring", On(Shaped(2, 36, 3, 12, 40), 0, 100, 3, 48, 200, 0, 9, 0, 1), 9},
    {"three_lobed_in_ring_pen_at_centre",
     On(Shaped(2, 36, 3, 12, 40), 0, 100, 3, 48, 200, 0, 0, 0, 2), 3},
    {"triangle_outside_ring_pen_at_centre",
     On(Shaped(1, 30, 3, 12, 80), 0, 100, 3, 48, 200, 1, 0, 0, 1), 1},
    {"lobed_in_lobed_track", On(Shaped(2, 20, 2, 10, 25), 2, 96, 3, 30, 150, 0, 10, 0, 1), 5},
    {"round_hole_turned_in_ring", On(kRound30, 0, 96, 3, 48, 200, 0, 8, 4500, 1), 5},
    {"round_in_polygon_track", On(kRound30, 1, 100, 3, 48, 200, 0, 8, 0, 1), 3},
};

void PrintTo(const ShapedCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapedWheelCheck : public testing::TestWithParam<ShapedCase> {};

// The curve closes on its first point after the laps the teeth and the wheel's symmetry give,
// never sooner, and is drawn once; every point follows the rolling to 1e-9 of the picture.
TEST_P(ShapedWheelCheck, PainterFollowsTheRolling) {
  const ShapedCase& c = GetParam();
  constexpr int32_t kSize = 1000;
  const PictureModel model(c.figure, kSize);
  ASSERT_EQ(static_cast<size_t>(model.Laps()), c.laps) << "the model closes after other laps";

  const std::vector<CurvePoint> points = UnroundedFigurePoints(c.figure, kSize, kSize);
  const size_t perLap = size_t{360} * c.figure.slow;
  ASSERT_EQ(points.size(), c.laps * perLap + 1) << "not exactly one closed curve";
  EXPECT_LT(Distance(points.back(), points.front()), 1e-9 * kSize);
  for (size_t lap = 1; lap < c.laps; ++lap) {
    EXPECT_GT(Distance(points[lap * perLap], points.front()), 1e-6 * kSize)
        << "back on the first point after " << lap << " laps";
  }
  EXPECT_LT(WorstGap(points, model), 1e-9L * kSize);
}

// The wheel the animation draws: its outline, and where the rolling puts it and how far turned.
class WheelPoseCheck : public testing::TestWithParam<ShapedCase> {};

TEST_P(WheelPoseCheck, WheelOutlineAndPoseFollowTheRolling) {
  const Figure& f = GetParam().figure;
  const ShapedWheel engine(f);
  const Rolling model(f);
  const Outline& wheel = model.Wheel();
  const Real near = 1e-9L * (f.g1 + 2 * f.g2);
  const Track outline = WheelOutline(f);
  Real worstPoint = 0, worstNormal = 0;
  for (int32_t k = 0; k < 1000; ++k) {
    const Real u = wheel.Teeth() * k / 1000;
    const TrackPoint e = outline.At(static_cast<double>(u));
    const OutlinePoint m = wheel.At(u);
    worstPoint = std::max(worstPoint, std::hypot(e.x - m.at.x, e.y - m.at.y));
    worstNormal = std::max(worstNormal, std::fabs(std::remainder(e.normal - m.normal, kTwoPi)));
  }
  EXPECT_LT(worstPoint, near);
  EXPECT_LT(worstNormal, 1e-12L);
  EXPECT_NEAR(engine.SmallestRadius(), wheel.SmallestRadius(), near);
  EXPECT_NEAR(engine.LargestRadius(), wheel.LargestRadius(), near);

  Real worstCentre = 0, worstTurn = 0;
  for (int64_t i = 0; i <= engine.LastPoint(); ++i) {
    const WheelPose pose = engine.PoseAt(i);
    const Vec centre = model.Centre(i);
    worstCentre = std::max(worstCentre, std::hypot(pose.x - centre.x, pose.y - centre.y));
    worstTurn =
        std::max(worstTurn, std::fabs(std::remainder(pose.turn - model.FrameTurn(i), kTwoPi)));
  }
  EXPECT_LT(worstCentre, near);
  EXPECT_LT(worstTurn, 1e-9L);
}

INSTANTIATE_TEST_SUITE_P(Wheels, ShapedWheelCheck, testing::ValuesIn(kShapedCases),
                         CaseName<ShapedCase>);

// The rows whose wheel rolls by the general rule (a round one with its hole unturned keeps the
// track's own formulas).
std::vector<ShapedCase> GenerallyRolled() {
  std::vector<ShapedCase> rows;
  for (const ShapedCase& c : kShapedCases)
    if (RollsShapedWheel(c.figure)) rows.push_back(c);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Wheels, WheelPoseCheck, testing::ValuesIn(GenerallyRolled()),
                         CaseName<ShapedCase>);

struct FitCase {
  const char* name;
  Figure figure;
  bool fits;
};
void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class WheelFitCheck : public testing::TestWithParam<FitCase> {};

// From inside, the wheel must bend at least as tightly as the track wherever they touch; outside
// every convex wheel rolls. A wheel that does not fit is refused in one line, and the picture
// is not made.
TEST_P(WheelFitCheck, InsideTheWheelBendsAtLeastAsTightly) {
  const FitCase& c = GetParam();
  const std::string refusal = TrackRefusal(c.figure);
  EXPECT_EQ(refusal.empty(), c.fits) << refusal;
  EXPECT_EQ(refusal.find('\n'), std::string::npos);
  if (c.fits) {
    EXPECT_NO_THROW(UnroundedFigurePoints(c.figure, 800, 800));
  } else {
    EXPECT_THROW(UnroundedFigurePoints(c.figure, 800, 800), GyrelError);
  }
}

const Figure kSmallLobed = Shaped(2, 20, 2, 10, 25);
const Figure kTriangle = Shaped(1, 30, 3, 12, 80);

const FitCase kFitCases[] = {
    {"lobed_sides_as_the_ring", On(kTwoLobed, 0, 56, 3, 48, 200, 0, 10, 0, 1), true},
    {"lobed_sides_flatter_than_the_ring", On(kTwoLobed, 0, 55, 3, 48, 200, 0, 10, 0, 1), false},
    {"lobed_outside_a_tighter_ring", On(kTwoLobed, 0, 20, 3, 48, 200, 1, 10, 0, 1), true},
    {"straight_sides_inside_a_ring", On(kTriangle, 0, 100, 3, 48, 200, 0, 10, 0, 1), false},
    {"straight_sides_outside_a_ring", On(kTriangle, 0, 100, 3, 48, 200, 1, 10, 0, 1), true},
    {"lobed_in_lobed_track", On(kSmallLobed, 2, 96, 3, 30, 150, 0, 10, 0, 1), true},
    {"lobed_sides_flatter_than_the_corner",
     On(Shaped(2, 20, 2, 10, 31), 2, 96, 3, 30, 150, 0, 10, 0, 1), false},
};

INSTANTIATE_TEST_SUITE_P(Wheels, WheelFitCheck, testing::ValuesIn(kFitCases), CaseName<FitCase>);

}  // namespace
