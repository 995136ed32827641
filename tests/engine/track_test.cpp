#include "engine/geometry/track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "engine/error.h"
#include "tests/support/row_name.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

Figure TrackFigure(int32_t track, int32_t g1, int32_t sides, int32_t corner, int32_t bulge,
                   int32_t g2, int32_t side, int32_t movement, int32_t hole, int32_t slow) {
  Figure f;
  f.track = track;
  f.g1 = g1;
  f.sides = sides;
  f.corner = corner;
  f.bulge = bulge;
  f.g2 = g2;
  f.side = side;
  f.movement = movement;
  f.hole = hole;
  f.slow = slow;
  return f;
}

// The track built a second way: walked from a point piece by piece, each piece only a length and
// a radius (0 for straight), turning as it goes; then moved so that the mean of the sides'
// middles, which the N-fold symmetry puts at the centre, is the origin.
class WalkedTrack {
 public:
  explicit WalkedTrack(const Figure& f) {
    const long double n = f.sides, p = f.g1, c = f.corner, b = f.bulge;
    const bool lobed = f.track == 2;
    // Lengths in teeth: the sides share what the corners leave; a lobed side's turn takes its
    // share from the corner's.
    const long double side = lobed ? (p - c) / (n * (1 - c / b)) : (p - c) / n;
    const long double cornerTurn = 2 * kPi / n - (lobed ? 2 * kPi * side / b : 0);
    const long double corner = c * cornerTurn / (2 * kPi);
    const long double sideRadius = lobed ? b : 0;
    pieces_.push_back({side / 2, sideRadius});
    for (int k = 0; k < f.sides; ++k) {
      pieces_.push_back({corner, c});
      pieces_.push_back({k + 1 < f.sides ? side : side / 2, sideRadius});
    }
    sideTeeth_ = side;
    cornerTeeth_ = corner;
    // Middles of the sides: the start, then every corner and side further along.
    long double sx = 0, sy = 0;
    for (int k = 0; k < f.sides; ++k) {
      const Point m = Walk(k * p / n);
      sx += m.x;
      sy += m.y;
    }
    ox_ = sx / n;
    oy_ = sy / n;
  }

  struct Point {
    long double x, y, normal;
  };

  // `along` teeth from the start, 0 <= along <= P, the start being (0, 0) facing +x.
  Point Walk(long double along) const {
    long double x = 0, y = 0, normal = 0;
    for (const Piece& piece : pieces_) {
      const long double d = std::min(along, piece.teeth);
      Advance(piece, d, x, y, normal);
      along -= d;
      if (along <= 0) break;
    }
    return {x, y, normal};
  }

  Point At(long double along) const {
    const Point w = Walk(along);
    return {w.x - ox_, w.y - oy_, w.normal};
  }

  long double SideTeeth() const { return sideTeeth_; }
  long double CornerTeeth() const { return cornerTeeth_; }

 private:
  struct Piece {
    long double teeth, radius;
  };

  static void Advance(const Piece& piece, long double d, long double& x, long double& y,
                      long double& normal) {
    const long double units = 2 * kPi * d;
    if (piece.radius == 0) {
      x += -std::sin(normal) * units;
      y += std::cos(normal) * units;
      return;
    }
    const long double cx = x - piece.radius * std::cos(normal);
    const long double cy = y - piece.radius * std::sin(normal);
    normal += units / piece.radius;
    x = cx + piece.radius * std::cos(normal);
    y = cy + piece.radius * std::sin(normal);
  }

  std::vector<Piece> pieces_;
  long double sideTeeth_ = 0, cornerTeeth_ = 0;
  long double ox_ = 0, oy_ = 0;
};

// The pen at point i from the rolling's own terms: the walked track, the wheel's centre on the
// normal, and its turn from the distance rolled.
void ExpectedPen(const WalkedTrack& walked, const Figure& f, int64_t i, long double& x,
                 long double& y) {
  const int64_t perLap = int64_t{360} * f.slow;
  const long double along = static_cast<long double>(i % perLap) * f.g1 / perLap;
  const WalkedTrack::Point t = walked.At(along);
  const long double sigma = f.side == 0 ? -1 : 1;
  // Teeth rolled in all, of which the wheel's turn keeps what is past its last whole lap.
  const long double rolled = static_cast<long double>(i) * f.g1 / perLap;
  const long double phi =
      sigma * 2 * kPi * std::fmod(rolled, static_cast<long double>(f.g2)) / f.g2 +
      f.movement * t.normal;
  const long double cx = t.x + sigma * f.g2 * std::cos(t.normal);
  const long double cy = t.y + sigma * f.g2 * std::sin(t.normal);
  x = cx + f.hole / 10.0L * f.g2 * std::cos(phi);
  y = cy + f.hole / 10.0L * f.g2 * std::sin(phi);
}

struct CurveCase {
  const char* name;
  Figure figure;
};

class TrackCurveTest : public testing::TestWithParam<CurveCase> {};

// Every point of the curve, its closing and its laps, against the walked construction.
TEST_P(TrackCurveTest, EveryPointFollowsTheRolling) {
  const Figure& f = GetParam().figure;
  ASSERT_EQ(TrackRefusal(f), "");
  const WalkedTrack walked(f);
  const TrackWheel wheel(f);
  const int64_t perLap = wheel.PointsPerLap();
  const int64_t laps = f.g2 / std::gcd(f.g1, f.g2);
  const double tolerance = 1e-9 * f.g1;
  double worst = 0;
  for (int64_t i = 0; i <= perLap * laps; ++i) {
    double x, y;
    wheel.PenAt(i, x, y);
    long double ex, ey;
    ExpectedPen(walked, f, i, ex, ey);
    worst = std::max(worst, static_cast<double>(std::hypot(x - ex, y - ey)));
  }
  EXPECT_LT(worst, tolerance);

  double x0, y0, x1, y1;
  wheel.PenAt(0, x0, y0);
  wheel.PenAt(perLap * laps, x1, y1);
  EXPECT_LT(std::hypot(x1 - x0, y1 - y0), tolerance) << "the last point is not the first";
  for (int64_t lap = 1; lap < laps; ++lap) {
    wheel.PenAt(perLap * lap, x1, y1);
    EXPECT_GT(std::hypot(x1 - x0, y1 - y0), 1e-6 * f.g1) << "closed after " << lap << " laps";
  }
}

// track, P, N, corner, bulge, G2, side, movement, hole, slow
const CurveCase kCurveCases[] = {
    {"polygon_3_inside_rolling", TrackFigure(1, 100, 3, 48, 200, 43, 0, 1, 8, 1)},
    {"polygon_2_inside_slipping", TrackFigure(1, 96, 2, 40, 200, 30, 0, 0, 10, 2)},
    {"polygon_5_outside_rolling", TrackFigure(1, 105, 5, 20, 200, 36, 1, 1, 7, 1)},
    {"polygon_12_outside_slipping", TrackFigure(1, 144, 12, 60, 200, 50, 1, 0, 10, 1)},
    {"lobed_3_inside_rolling", TrackFigure(2, 48, 3, 36, 64, 20, 0, 1, 9, 1)},
    {"lobed_2_inside_slipping", TrackFigure(2, 90, 2, 30, 150, 28, 0, 0, 10, 1)},
    {"lobed_5_outside_rolling", TrackFigure(2, 88, 5, 10, 300, 41, 1, 1, 6, 3)},
    {"lobed_12_outside_slipping", TrackFigure(2, 130, 12, 24, 999, 42, 1, 0, 10, 1)},
};

INSTANTIATE_TEST_SUITE_P(Tracks, TrackCurveTest, testing::ValuesIn(kCurveCases),
                         [](const testing::TestParamInfo<CurveCase>& info) {
                           return std::string(info.param.name);
                         });

// The track's own points and normals, any length along, against the walked construction; and
// the lengths of its sides and corners.
TEST(TrackTest, PointsAndLengthsMatchTheWalk) {
  for (const CurveCase& c : kCurveCases) {
    SCOPED_TRACE(c.name);
    const Track track(c.figure);
    const WalkedTrack walked(c.figure);
    EXPECT_NEAR(track.SideTeeth(), static_cast<double>(walked.SideTeeth()), 1e-12 * c.figure.g1);
    EXPECT_NEAR(track.CornerTeeth(), static_cast<double>(walked.CornerTeeth()),
                1e-12 * c.figure.g1);
    for (int k = 0; k <= 1000; ++k) {
      const double along = c.figure.g1 * k / 1000.0;
      const TrackPoint p = track.At(along);
      const WalkedTrack::Point w = walked.At(along);
      ASSERT_NEAR(p.x, static_cast<double>(w.x), 1e-9 * c.figure.g1) << along;
      ASSERT_NEAR(p.y, static_cast<double>(w.y), 1e-9 * c.figure.g1) << along;
      ASSERT_NEAR(p.normal, static_cast<double>(w.normal), 1e-9) << along;
    }
  }
}

// The three-lobed 48 of a 64 and a 36 circle: sides of 64/7 and corners of 48/7 teeth.
TEST(TrackTest, ThreeLobedFortyEightOfSixtyFourAndThirtySix) {
  const Track track(TrackFigure(2, 48, 3, 36, 64, 20, 0, 1, 10, 1));
  EXPECT_NEAR(track.SideTeeth(), 64.0 / 7, 1e-12);
  EXPECT_NEAR(track.CornerTeeth(), 48.0 / 7, 1e-12);
}

// Half way round a track lies the middle of a side when N is even, a corner's middle when odd:
// the first side's middle faces +x, and the walk goes towards +y.
TEST(TrackTest, StartsAtTheFirstSidesMiddleGoingTowardsPlusY) {
  const Track square(TrackFigure(1, 100, 4, 20, 200, 20, 0, 1, 10, 1));
  const TrackPoint start = square.At(0);
  EXPECT_GT(start.x, 0);
  EXPECT_NEAR(start.y, 0, 1e-12);
  EXPECT_NEAR(start.normal, 0, 1e-12);
  EXPECT_GT(square.At(1).y, 0);
  const TrackPoint quarter = square.At(25);
  EXPECT_NEAR(quarter.x, 0, 1e-9);
  EXPECT_NEAR(quarter.y, start.x, 1e-9);
  EXPECT_NEAR(quarter.normal, std::numbers::pi / 2, 1e-12);
  // A further lap adds a whole turn to the normal and nothing to the point.
  const TrackPoint again = square.At(125);
  EXPECT_NEAR(again.x, quarter.x, 1e-9);
  EXPECT_NEAR(again.y, quarter.y, 1e-9);
  EXPECT_NEAR(again.normal, quarter.normal + 2 * std::numbers::pi, 1e-9);
}

// The pieces join end to end all round, and their lengths add up to the track's teeth.
TEST(TrackTest, PiecesJoinAndAddUpToTheTrack) {
  for (const CurveCase& c : kCurveCases) {
    SCOPED_TRACE(c.name);
    const Track track(c.figure);
    const std::vector<TrackPiece> pieces = track.Pieces();
    ASSERT_EQ(pieces.size(), static_cast<size_t>(2 * c.figure.sides + 1));
    auto start = [](const TrackPiece& p, double& x, double& y) {
      x = p.radius > 0 ? p.cx + p.radius * std::cos(p.from) : p.x0;
      y = p.radius > 0 ? p.cy + p.radius * std::sin(p.from) : p.y0;
    };
    auto end = [](const TrackPiece& p, double& x, double& y) {
      x = p.radius > 0 ? p.cx + p.radius * std::cos(p.from + p.sweep) : p.x1;
      y = p.radius > 0 ? p.cy + p.radius * std::sin(p.from + p.sweep) : p.y1;
    };
    double teeth = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const TrackPiece& p = pieces[k];
      teeth += p.radius > 0 ? p.radius * p.sweep / (2 * std::numbers::pi)
                            : std::hypot(p.x1 - p.x0, p.y1 - p.y0) / (2 * std::numbers::pi);
      double ex, ey, sx, sy;
      end(p, ex, ey);
      start(pieces[(k + 1) % pieces.size()], sx, sy);
      EXPECT_NEAR(ex, sx, 1e-9 * c.figure.g1) << "piece " << k;
      EXPECT_NEAR(ey, sy, 1e-9 * c.figure.g1) << "piece " << k;
    }
    EXPECT_NEAR(teeth, c.figure.g1, 1e-9 * c.figure.g1);
  }
}

// The farthest reach is the wheel's centre at its farthest, found by walking, plus its radius.
TEST(TrackTest, FarthestReachIsTheCentresFarthestPlusTheWheel) {
  for (const CurveCase& c : kCurveCases) {
    SCOPED_TRACE(c.name);
    const TrackWheel wheel(c.figure);
    double farthest = 0;
    for (int64_t i = 0; i < wheel.PointsPerLap() * 10; ++i) {
      const WheelPose pose = wheel.PoseAt(i);
      farthest = std::max(farthest, std::hypot(pose.x, pose.y));
    }
    // Sampled at a tenth of a point, the walk comes within a hair of the true farthest.
    EXPECT_GE(wheel.FarthestReach() + 1e-9, farthest + c.figure.g2);
    EXPECT_LT(wheel.FarthestReach(), farthest + c.figure.g2 + 1e-4 * c.figure.g1);
  }
}

// Each run's straight-line or arc description gives the wheel's every pose along it, and runs
// follow one another to the end of the curve.
TEST(TrackTest, RunsDescribeTheWheelPieceByPiece) {
  for (const CurveCase& c : kCurveCases) {
    SCOPED_TRACE(c.name);
    const TrackWheel wheel(c.figure);
    const int64_t last = wheel.PointsPerLap() * 2 + 5;
    int64_t runs = 0;
    for (int64_t i = 0; i <= last;) {
      const WheelRun run = wheel.RunAt(i);
      ASSERT_GE(run.count, 1);
      ++runs;
      for (int64_t j = 0; j < run.count; ++j) {
        const WheelPose pose = wheel.PoseAt(i + j);
        const double a = run.a0 + j * run.da;
        ASSERT_NEAR(pose.x, run.cx + j * run.vx + run.rho * std::cos(a), 1e-9 * c.figure.g1)
            << i + j;
        ASSERT_NEAR(pose.y, run.cy + j * run.vy + run.rho * std::sin(a), 1e-9 * c.figure.g1)
            << i + j;
        const double turn = std::remainder(pose.turn - (run.p0 + j * run.dp), 2 * std::numbers::pi);
        ASSERT_NEAR(turn, 0, 1e-9) << i + j;
      }
      i += run.count;
    }
    // Three pieces a side, each cut in two at its middle where the periods meet, two laps round.
    EXPECT_EQ(runs, 2 * 3 * c.figure.sides + 1);
  }
}

// A ring rolls as today's figure does: centre G1 + sigma G2 out along the arm, turned by
// sigma t G1 / G2 + movement t.
TEST(TrackTest, RingRollsAsTodaysFigure) {
  for (const int32_t side : {0, 1}) {
    for (const int32_t movement : {0, 1}) {
      const Figure f = TrackFigure(0, 100, 3, 48, 200, 43, side, movement, 10, 2);
      const TrackWheel wheel(f);
      const double sigma = side == 0 ? -1 : 1;
      EXPECT_DOUBLE_EQ(wheel.FarthestReach(), side == 0 ? 100 : 186);
      for (const int64_t i : {0, 1, 359, 720, 15479, 30959}) {
        const double t = i * std::numbers::pi / 180 / 2;
        const double phi = sigma * t * 100 / 43 + movement * t;
        double x, y;
        wheel.PenAt(i, x, y);
        EXPECT_NEAR(x, (100 + sigma * 43) * std::cos(t) + 43 * std::cos(phi), 1e-9);
        EXPECT_NEAR(y, (100 + sigma * 43) * std::sin(t) + 43 * std::sin(phi), 1e-9);
      }
    }
  }
}

struct RefusalCase {
  const char* name;
  Figure figure;
  const char* message;
};

// Each refusal names the field to change; a drawable track and any ring are not refused.
TEST(TrackRefusalTest, NamesTheFieldToChange) {
  const RefusalCase cases[] = {
      {"polygon", TrackFigure(1, 100, 3, 48, 200, 43, 0, 1, 10, 1), ""},
      {"lobed", TrackFigure(2, 48, 3, 36, 64, 20, 0, 1, 10, 1), ""},
      {"corner just fits the wheel", TrackFigure(1, 100, 3, 43, 200, 43, 0, 1, 10, 1), ""},
      {"a ring with any track numbers", TrackFigure(0, 100, 99, -5, 0, 43, 0, 1, 10, 1), ""},
      {"a ring with a wheel larger than it", TrackFigure(0, 30, 3, 48, 200, 144, 0, 1, 10, 1), ""},
      {"polygon corner as large as the track", TrackFigure(1, 100, 3, 100, 200, 43, 1, 1, 10, 1),
       "corner must be less than g1 (100) for a polygon track"},
      {"lobed corner beyond the track", TrackFigure(2, 60, 3, 70, 200, 20, 1, 1, 10, 1),
       "corner must be less than g1 (60) for a lobed track"},
      {"lobed bulge as small as the track", TrackFigure(2, 60, 3, 30, 60, 20, 1, 1, 10, 1),
       "bulge must be more than g1 (60) for a lobed track"},
      {"wheel inside wider than a corner", TrackFigure(1, 100, 3, 42, 200, 43, 0, 1, 10, 1),
       "corner must be at least g2 (43) for a wheel rolling inside"},
      {"outside, any corner takes the wheel", TrackFigure(1, 100, 3, 1, 200, 144, 1, 1, 10, 1), ""},
      {"one side", TrackFigure(1, 100, 1, 48, 200, 43, 0, 1, 10, 1),
       "sides must be 2..12 for a polygon track"},
      {"thirteen sides", TrackFigure(2, 100, 13, 48, 200, 43, 0, 1, 10, 1),
       "sides must be 2..12 for a lobed track"},
      {"no corner", TrackFigure(1, 100, 3, 0, 200, 43, 1, 1, 10, 1),
       "corner must be at least 1 for a polygon track"},
      {"track too long", TrackFigure(1, 1000, 3, 48, 2000, 43, 0, 1, 10, 1),
       "g1 must be 10..999 for a polygon track"},
      {"no wheel", TrackFigure(1, 100, 3, 48, 200, 0, 1, 1, 10, 1),
       "g2 must be 10..144 for a polygon track"},
      {"no slow", TrackFigure(2, 100, 3, 48, 200, 43, 0, 1, 10, 0),
       "slow must be 1..100 for a lobed track"},
      {"no such side", TrackFigure(1, 100, 3, 48, 200, 43, 2, 1, 10, 1),
       "side must be in or out for a polygon track"},
      {"no such track", TrackFigure(3, 100, 3, 48, 200, 43, 0, 1, 10, 1),
       "track must be ring, polygon or lobed"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrackRefusal(c.figure), c.message);
  }
}

// A ring's wheel with nothing to roll is refused rather than divided by.
TEST(TrackRefusalTest, RingWheelOfNoSizeThrows) {
  for (const Figure& f : {TrackFigure(0, 100, 3, 48, 200, 0, 0, 1, 10, 1),
                          TrackFigure(0, 100, 3, 48, 200, 43, 0, 1, 10, 0)}) {
    EXPECT_THROW(TrackWheel{f}, GyrelError);
  }
}

}  // namespace
