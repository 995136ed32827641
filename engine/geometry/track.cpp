#include "engine/geometry/track.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/error.h"
#include "engine/geometry/wheel_shape.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// What the other tracks allow beyond the ring's fields: the limits keep every product of the
// integer reduction within 64 bits.
constexpr int32_t kMinTrackTeeth = 10, kMaxTrackTeeth = 999;
constexpr int32_t kMinSides = 2, kMaxSides = 12;
constexpr int32_t kMinWheel = 10, kMaxWheel = 144;
constexpr int32_t kMinSlow = 1, kMaxSlow = 100;

const char* KindName(int32_t track) {
  return track == static_cast<int32_t>(TrackKind::kLobed) ? "lobed" : "polygon";
}

std::string Range(int32_t lo, int32_t hi) {
  return std::to_string(lo) + ".." + std::to_string(hi);
}

// rem / (denominator N) of a lap of `teeth`, in teeth.
double PeriodTeeth(int64_t rem, int64_t denominator, double teeth, int32_t sides) {
  return (static_cast<double>(rem) * teeth) / (static_cast<double>(denominator) * sides);
}

// The least rem whose PeriodTeeth is `teeth` or more: rem below it gives less, as the quotient
// grows with rem.
int64_t FirstRemAtLeast(double teeth, int64_t denominator, double lap, int32_t sides) {
  int64_t lo = 0, hi = denominator;  // PeriodTeeth(denominator) is a whole period, past teeth
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (PeriodTeeth(mid, denominator, lap, sides) < teeth) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

TrackPoint Turned(TrackPoint p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.normal + angle};
}

}  // namespace

std::string TrackRefusal(const Figure& f) {
  if (f.track == static_cast<int32_t>(TrackKind::kRing)) return WheelRefusal(f);
  if (f.track != static_cast<int32_t>(TrackKind::kPolygon) &&
      f.track != static_cast<int32_t>(TrackKind::kLobed)) {
    return "track must be ring, polygon or lobed";
  }
  const std::string kind = std::string(" for a ") + KindName(f.track) + " track";
  const std::string g1 = " g1 (" + std::to_string(f.g1) + ")";
  if (f.g1 < kMinTrackTeeth || f.g1 > kMaxTrackTeeth)
    return "g1 must be " + Range(kMinTrackTeeth, kMaxTrackTeeth) + kind;
  if (f.sides < kMinSides || f.sides > kMaxSides)
    return "sides must be " + Range(kMinSides, kMaxSides) + kind;
  if (f.g2 < kMinWheel || f.g2 > kMaxWheel)
    return "g2 must be " + Range(kMinWheel, kMaxWheel) + kind;
  if (f.slow < kMinSlow || f.slow > kMaxSlow)
    return "slow must be " + Range(kMinSlow, kMaxSlow) + kind;
  if (f.side != 0 && f.side != 1) return "side must be in or out" + kind;
  if (f.corner < 1) return "corner must be at least 1" + kind;
  if (f.corner >= f.g1) return "corner must be less than" + g1 + kind;
  if (f.track == static_cast<int32_t>(TrackKind::kLobed) && f.bulge <= f.g1)
    return "bulge must be more than" + g1 + kind;
  if (f.wheel != 0) return WheelRefusal(f);
  // Inside, the wheel must fit the tightest bend; a lobed side (bulge > g1 > corner) bends less.
  if (f.side == 0 && f.corner < f.g2) {
    return "corner must be at least g2 (" + std::to_string(f.g2) + ") for a wheel rolling inside";
  }
  return "";
}

Track::Track(const Figure& f)
    : kind_(static_cast<TrackKind>(f.track)),
      sides_(f.sides),
      teeth_(f.g1),
      cornerRadius_(f.corner),
      bulgeRadius_(f.bulge) {
  const double n = sides_;
  const double p = teeth_, c = cornerRadius_, b = bulgeRadius_;
  const double halfCorner = std::numbers::pi / n;  // half the angle between two sides' normals
  switch (kind_) {
    case TrackKind::kRing:
      sideTeeth_ = 0;
      cornerTeeth_ = p;
      sideMiddle_ = p;
      return;
    case TrackKind::kPolygon:
      sideTeeth_ = (p - c) / n;
      cornerTeeth_ = c / n;
      halfSideTurn_ = 0;
      // Half a side is pi S units long and ends where its corner begins, a corner's radius in from
      // the corner's centre; the corners' centres lie on the lines between the sides' normals.
      cornerCentre_ = std::numbers::pi * sideTeeth_ / std::sin(halfCorner);
      sideMiddle_ = cornerCentre_ * std::cos(halfCorner) + c;
      return;
    case TrackKind::kLobed:
      sideTeeth_ = (p - c) / (n * (1 - c / b));
      halfSideTurn_ = std::numbers::pi * sideTeeth_ / b;
      cornerTeeth_ = c * (1 / n - sideTeeth_ / b);
      // A side's end lies b from its centre (sideMiddle - b, 0) at angle halfSideTurn; the
      // corner's centre is c back along that normal.
      cornerCentre_ = (b - c) * std::sin(halfSideTurn_) / std::sin(halfCorner);
      sideMiddle_ = cornerCentre_ * std::cos(halfCorner) + b - (b - c) * std::cos(halfSideTurn_);
      return;
  }
}

TrackPoint Track::InPeriod(double u) const {
  const double half = sideTeeth_ / 2;
  if (u < half) {
    if (kind_ == TrackKind::kPolygon) return {sideMiddle_, kTwoPi * u, 0};
    const double beta = kTwoPi * u / bulgeRadius_;
    return {sideMiddle_ - bulgeRadius_ + bulgeRadius_ * std::cos(beta),
            bulgeRadius_ * std::sin(beta), beta};
  }
  if (u < half + cornerTeeth_) {
    const double halfCorner = std::numbers::pi / sides_;
    const double angle = halfSideTurn_ + kTwoPi * (u - half) / cornerRadius_;
    return {cornerCentre_ * std::cos(halfCorner) + cornerRadius_ * std::cos(angle),
            cornerCentre_ * std::sin(halfCorner) + cornerRadius_ * std::sin(angle), angle};
  }
  // The first half of the next side, measured back from its middle.
  return Turned(InPeriod(u - half - cornerTeeth_ - half), kTwoPi / sides_);
}

TrackPoint Track::At(double teeth) const {
  const double laps = std::floor(teeth / teeth_);
  const double along = teeth - laps * teeth_;
  TrackPoint p;
  if (kind_ == TrackKind::kRing) {
    const double angle = kTwoPi * along / teeth_;
    p = {teeth_ * std::cos(angle), teeth_ * std::sin(angle), angle};
  } else {
    const double period = teeth_ / sides_;
    const int32_t k = std::clamp(static_cast<int32_t>(along / period), 0, sides_ - 1);
    p = Turned(InPeriod(along - k * period), kTwoPi * k / sides_);
  }
  p.normal += kTwoPi * laps;
  return p;
}

TrackPoint Track::AtFraction(int64_t numerator, int64_t denominator) const {
  if (kind_ == TrackKind::kRing) {
    const double angle =
        (kTwoPi * static_cast<double>(numerator)) / static_cast<double>(denominator);
    return {teeth_ * std::cos(angle), teeth_ * std::sin(angle), angle};
  }
  // numerator / denominator of a lap is k N-ths and rem / (denominator N) more.
  const int64_t scaled = numerator * sides_;
  const int64_t k = scaled / denominator;
  const int64_t rem = scaled % denominator;
  const double u =
      (static_cast<double>(rem) * teeth_) / (static_cast<double>(denominator) * sides_);
  return Turned(InPeriod(u), kTwoPi * static_cast<double>(k) / sides_);
}

std::vector<TrackPiece> Track::Pieces() const {
  if (kind_ == TrackKind::kRing) {
    TrackPiece ring;
    ring.radius = teeth_;
    ring.sweep = kTwoPi;
    return {ring};
  }
  std::vector<TrackPiece> pieces;
  const double halfCorner = std::numbers::pi / sides_;
  // Side k from `from` to `to` teeth of its middle.
  auto side = [&](int32_t k, double from, double to) {
    const double turn = kTwoPi * k / sides_;
    TrackPiece piece;
    if (kind_ == TrackKind::kPolygon) {
      const TrackPoint a = Turned(InPeriod(from), turn), b = Turned(InPeriod(to), turn);
      piece.x0 = a.x;
      piece.y0 = a.y;
      piece.x1 = b.x;
      piece.y1 = b.y;
    } else {
      piece.radius = bulgeRadius_;
      piece.cx = (sideMiddle_ - bulgeRadius_) * std::cos(turn);
      piece.cy = (sideMiddle_ - bulgeRadius_) * std::sin(turn);
      piece.from = turn + kTwoPi * from / bulgeRadius_;
      piece.sweep = kTwoPi * (to - from) / bulgeRadius_;
    }
    pieces.push_back(piece);
  };
  const double half = sideTeeth_ / 2;
  side(0, 0, half);
  for (int32_t k = 0; k < sides_; ++k) {
    const double turn = kTwoPi * k / sides_;
    TrackPiece corner;
    corner.radius = cornerRadius_;
    corner.cx = cornerCentre_ * std::cos(turn + halfCorner);
    corner.cy = cornerCentre_ * std::sin(turn + halfCorner);
    corner.from = turn + halfSideTurn_;
    corner.sweep = kTwoPi / sides_ - 2 * halfSideTurn_;
    pieces.push_back(corner);
    side(k + 1, -half, k + 1 < sides_ ? half : 0);
  }
  return pieces;
}

double Track::FarthestOffsetDistance(double offset) const {
  if (kind_ == TrackKind::kRing) return std::fabs(teeth_ + offset);
  // A corner's farthest point lies on the line through its centre, inside its arc; a side's is
  // its middle or its ends, which are the corners' ends.
  return std::max(sideMiddle_ + offset, cornerCentre_ + cornerRadius_ + offset);
}

TrackWheel::TrackWheel(const Figure& f)
    : track_(f),
      g2_(f.g2),
      sigma_(f.side == 0 ? -1 : 1),
      movement_(f.movement),
      hole_(f.hole / 10.0),
      teethAllRound_(f.g1),
      pointsPerLap_(int64_t{360} * f.slow) {
  // Any ring reaches here; these bounds keep the reduction's products within 64 bits.
  if (f.slow < 1 || f.slow > 100000 || f.g2 < 1 || f.g2 > 1000000 || f.g1 < 1) {
    throw GyrelError("the wheel needs g1 and g2 at least 1 and slow 1..100000");
  }
  if (track_.kind_ != TrackKind::kRing) {
    const double half = track_.sideTeeth_ / 2;
    sideEnd_ = FirstRemAtLeast(half, pointsPerLap_, track_.teeth_, track_.sides_);
    cornerEnd_ =
        FirstRemAtLeast(half + track_.cornerTeeth_, pointsPerLap_, track_.teeth_, track_.sides_);
  }
}

WheelPose TrackWheel::PoseAt(int64_t i) const {
  double normal;
  return PoseAndNormal(i, normal);
}

WheelPose TrackWheel::PoseAndNormal(int64_t i, double& normal) const {
  const TrackPoint p = track_.AtFraction(i % pointsPerLap_, pointsPerLap_);
  normal = p.normal;
  // Rolled i P / (360 slow) teeth: the wheel has turned that over g2 laps of itself, which is
  // reduced to its last lap with integers.
  const int64_t wheelLap = pointsPerLap_ * static_cast<int64_t>(g2_);
  const double rolled = (kTwoPi * static_cast<double>((i * teethAllRound_) % wheelLap)) /
                        static_cast<double>(wheelLap);
  const double turn = sigma_ * rolled + movement_ * p.normal;
  return {p.x + sigma_ * g2_ * std::cos(p.normal), p.y + sigma_ * g2_ * std::sin(p.normal), turn};
}

void TrackWheel::PenAt(int64_t i, double& x, double& y) const {
  const WheelPose pose = PoseAt(i);
  x = pose.x + hole_ * g2_ * std::cos(pose.turn);
  y = pose.y + hole_ * g2_ * std::sin(pose.turn);
}

double TrackWheel::FarthestReach() const {
  return track_.FarthestOffsetDistance(sigma_ * g2_) + g2_;
}

void TrackWheel::PieceSteps(int32_t piece, double& da, double& dp) const {
  // A point moves P / (360 slow) teeth along; on an arc of radius R its normal turns 2 pi of
  // that over R.
  const double teeth = static_cast<double>(teethAllRound_) / static_cast<double>(pointsPerLap_);
  const double radius = piece == 1 ? track_.cornerRadius_ : track_.bulgeRadius_;
  da = piece == 0 ? 0 : kTwoPi * teeth / radius;
  dp = sigma_ * kTwoPi * teeth / g2_ + movement_ * da;
}

WheelRun TrackWheel::RunAt(int64_t i) const {
  const int64_t scaled = (i % pointsPerLap_) * track_.sides_;
  const int64_t rem = scaled % pointsPerLap_;
  WheelRun run;
  // The piece ends where the period's next test turns, or at the period's end.
  int64_t end;
  if (rem < sideEnd_) {
    end = sideEnd_;
  } else if (rem < cornerEnd_) {
    end = cornerEnd_;
    run.piece = 1;
  } else {
    end = pointsPerLap_;
  }
  if (run.piece == 0 && track_.kind_ == TrackKind::kLobed) run.piece = 2;
  // Points step N through rem: the ones before `end`.
  run.count = (end - rem + track_.sides_ - 1) / track_.sides_;
  double normal;
  const WheelPose pose = PoseAndNormal(i, normal);
  PieceSteps(run.piece, run.da, run.dp);
  run.a0 = normal;
  run.p0 = pose.turn;
  if (run.piece == 0) {
    const double step =
        kTwoPi * static_cast<double>(teethAllRound_) / static_cast<double>(pointsPerLap_);
    run.cx = pose.x;
    run.cy = pose.y;
    run.vx = -std::sin(normal) * step;
    run.vy = std::cos(normal) * step;
  } else {
    run.rho = (run.piece == 1 ? track_.cornerRadius_ : track_.bulgeRadius_) + sigma_ * g2_;
    run.cx = pose.x - run.rho * std::cos(normal);
    run.cy = pose.y - run.rho * std::sin(normal);
  }
  return run;
}

double TrackWheel::PenPathLength(int64_t laps) const {
  // Per tooth rolled on a piece of radius R (0: straight), the centre moves a and the pen about
  // it b; the mean of |a + b e^(i theta)| over theta is (2 / pi)(a + b) E(2 sqrt(ab) / (a + b)).
  auto meanSpeed = [&](double radius) {
    const double a = radius > 0 ? kTwoPi * std::fabs(radius + sigma_ * g2_) / radius : kTwoPi;
    const double b =
        hole_ * g2_ *
        std::fabs(sigma_ * kTwoPi / g2_ + (radius > 0 ? movement_ * kTwoPi / radius : 0));
    if (a + b == 0) return 0.0;
    const double modulus = std::min(1.0, 2 * std::sqrt(a * b) / (a + b));
    return (2 / std::numbers::pi) * (a + b) * std::comp_ellint_2(modulus);
  };
  const double side = meanSpeed(track_.kind_ == TrackKind::kLobed ? track_.bulgeRadius_ : 0);
  const double corner = meanSpeed(track_.cornerRadius_);
  const double lap = track_.sides_ * (track_.sideTeeth_ * side + track_.cornerTeeth_ * corner);
  return lap * static_cast<double>(laps);
}
