#include "engine/geometry/wheel_shape.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "engine/error.h"
#include "engine/geometry/gear.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kStraight = std::numeric_limits<double>::infinity();

// The same limits as a track's keep the integer reduction's products within 64 bits.
constexpr int32_t kMinTeeth = 10, kMaxTrackTeeth = 999, kMaxWheelTeeth = 144;
constexpr int32_t kMinSides = 2, kMaxSides = 12;
constexpr int32_t kMinSlow = 1, kMaxSlow = 100;
// A wheel with more points to its lap than this is walked without a table.
constexpr int64_t kMaxWheelTable = int64_t{1} << 18;

std::string Range(int32_t lo, int32_t hi) {
  return std::to_string(lo) + ".." + std::to_string(hi);
}

bool IsRound(const Figure& f) {
  return f.wheel == static_cast<int32_t>(WheelKind::kRound);
}

// How tightly a piece bends along its arc length: the radius of each stretch of one N-th of the
// lap, which runs from the middle of a side through half a side, a corner and half a side.
struct Bends {
  double period = 0, half = 0, cornerEnd = 0;
  double side = kStraight, corner = 0;
  std::string sideName, cornerName;  // the field that sets each, with its value

  explicit Bends(const Track& t, int32_t corner, int32_t bulge, bool wheel) {
    period = t.Teeth() / (t.Kind() == TrackKind::kRing ? 1 : t.Sides());
    half = t.SideTeeth() / 2;
    cornerEnd = half + t.CornerTeeth();
    this->corner = t.Kind() == TrackKind::kRing ? t.Teeth() : corner;
    if (t.Kind() == TrackKind::kLobed) side = bulge;
    const std::string prefix = wheel ? "wheel-" : "";
    cornerName = t.Kind() == TrackKind::kRing ? (wheel ? "g2" : "g1") : prefix + "corner";
    cornerName += " (" + std::to_string(static_cast<int64_t>(this->corner)) + ")";
    sideName = prefix + "bulge (" + std::to_string(bulge) + ")";
  }
  bool OnCorner(double at) const {
    const double in = at - std::floor(at / period) * period;
    return in >= half && in < cornerEnd;
  }
  // The first end of a stretch after `at`.
  double NextEnd(double at) const {
    const double base = std::floor(at / period) * period;
    for (const double end : {half, cornerEnd, period}) {
      if (base + end > at) return base + end;
    }
    return base + period + half;
  }
};

// Inside, where the wheel touches the track it must bend at least as tightly: the bends of both
// walked together over every contact of the curve.
std::string InsideFitRefusal(const Figure& f) {
  const Track track(f), wheel = WheelOutline(f);
  const Bends t(track, f.corner, f.bulge, false), w(wheel, f.wheelCorner, f.wheelBulge, true);
  const double end = static_cast<double>(FigureCycles(f)) * track.Teeth();
  const bool ring = track.Kind() == TrackKind::kRing;
  for (double at = 0; at < end;) {
    const double next = std::min(t.NextEnd(at), w.NextEnd(at));
    if (next - at > 1e-9) {
      const double mid = (at + next) / 2;
      const bool trackCorner = t.OnCorner(mid), wheelCorner = w.OnCorner(mid);
      const double trackBend = trackCorner ? t.corner : t.side;
      const double wheelBend = wheelCorner ? w.corner : w.side;
      if (wheelBend > trackBend) {
        const std::string against = trackCorner ? t.cornerName : t.sideName;
        if (wheelCorner) {
          return "wheel-corner must be at most " + against + " for a wheel rolling inside";
        }
        if (wheelBend == kStraight) {
          return std::string("wheel must be round or lobed to roll inside ") +
                 (ring ? "a ring" : "this track") + ": its straight sides cannot follow a bend";
        }
        return "wheel-bulge must be at most " + against + " for a lobed wheel rolling inside";
      }
    }
    at = next;
  }
  return "";
}

}  // namespace

bool RollsShapedWheel(const Figure& f) {
  return !IsRound(f) || (f.hole != 0 && f.holeAngle % 36000 != 0);
}

std::string WheelRefusal(const Figure& f) {
  if (IsRound(f)) return "";
  if (f.wheel != static_cast<int32_t>(WheelKind::kPolygon) &&
      f.wheel != static_cast<int32_t>(WheelKind::kLobed)) {
    return "wheel must be round, polygon or lobed";
  }
  const bool lobed = f.wheel == static_cast<int32_t>(WheelKind::kLobed);
  const std::string kind = lobed ? " for a lobed wheel" : " for a polygon wheel";
  const std::string g2 = " g2 (" + std::to_string(f.g2) + ")";
  if (f.g1 < kMinTeeth || f.g1 > kMaxTrackTeeth)
    return "g1 must be " + Range(kMinTeeth, kMaxTrackTeeth) + kind;
  if (f.g2 < kMinTeeth || f.g2 > kMaxWheelTeeth)
    return "g2 must be " + Range(kMinTeeth, kMaxWheelTeeth) + kind;
  if (f.slow < kMinSlow || f.slow > kMaxSlow)
    return "slow must be " + Range(kMinSlow, kMaxSlow) + kind;
  if (f.side != 0 && f.side != 1) return "side must be in or out" + kind;
  if (f.hole < 0 || f.hole > 10) return "hole must be 0..10" + kind;
  if (f.wheelSides < kMinSides || f.wheelSides > kMaxSides)
    return "wheel-sides must be " + Range(kMinSides, kMaxSides) + kind;
  if (f.wheelCorner < 1) return "wheel-corner must be at least 1" + kind;
  if (f.wheelCorner >= f.g2) return "wheel-corner must be less than" + g2 + kind;
  if (lobed && f.wheelBulge <= f.g2) return "wheel-bulge must be more than" + g2 + kind;
  // Its centre would slide while its outline rolls: no point of the wheel would meet the track.
  if (f.movement != 1) return "movement must be real" + kind + ", which rolls";
  if (f.side == 0) return InsideFitRefusal(f);
  return "";
}

int32_t FigureCycles(const Figure& f) {
  if (!RollsShapedWheel(f) || f.g1 < 1 || f.g2 < 1) return CycleCount(f.g1, f.g2);
  // A pen at the centre comes back to its place each N-th of the wheel.
  const int64_t symmetry = f.hole == 0 && !IsRound(f) ? f.wheelSides : 1;
  return static_cast<int32_t>(f.g2 / std::gcd(int64_t{f.g1} * symmetry, int64_t{f.g2}));
}

Track WheelOutline(const Figure& f) {
  Figure shape = f;
  shape.track = f.wheel;
  shape.g1 = f.g2;
  shape.sides = f.wheelSides;
  shape.corner = f.wheelCorner;
  shape.bulge = f.wheelBulge;
  return Track(shape);
}

ShapedWheel::ShapedWheel(const Figure& f)
    : track_(f),
      wheel_(WheelOutline(f)),
      teethAllRound_(f.g1),
      wheelTeeth_(f.g2),
      pointsPerLap_(int64_t{360} * f.slow),
      wheelLap_(pointsPerLap_ * f.g2),
      wheelStep_(std::gcd(int64_t{f.g1}, wheelLap_)),
      sigma_(f.side == 0 ? -1 : 1),
      movement_(f.movement),
      cycles_(FigureCycles(f)) {
  if (f.slow < 1 || f.g2 < 1 || f.g1 < 1 || f.slow > kMaxSlow || f.g2 > kMaxWheelTeeth ||
      f.g1 > kMaxTrackTeeth) {
    throw GyrelError("the wheel needs g1 1..999, g2 1..144 and slow 1..100");
  }
  const bool round = wheel_.Kind() == TrackKind::kRing;
  if (!round) {
    const double halfCorner = std::numbers::pi / wheel_.Sides();
    cornerX_ = wheel_.cornerCentre_ * std::cos(halfCorner);
    cornerY_ = wheel_.cornerCentre_ * std::sin(halfCorner);
    nextCos_ = std::cos(2 * halfCorner);
    nextSin_ = std::sin(2 * halfCorner);
  }
  smallest_ = round ? wheel_.Teeth() : wheel_.sideMiddle_;
  largest_ = wheel_.FarthestOffsetDistance(0);
  // The hole lies on the line through the first contact, on the side away from the track's
  // centre: towards the contact inside, away from it outside.
  const double radius = f.hole / 10.0 * smallest_;
  holeDirection_ = (sigma_ < 0 ? 0 : std::numbers::pi) + f.holeAngle * (std::numbers::pi / 18000);
  const double direction = holeDirection_;
  const int32_t sides = round ? 1 : wheel_.Sides();
  for (int32_t k = 0; k < sides; ++k) {
    const double turned = direction - kTwoPi * k / sides;
    holeX_.push_back(radius * std::cos(turned));
    holeY_.push_back(radius * std::sin(turned));
  }
  trackTable_.reserve(static_cast<size_t>(pointsPerLap_));
  for (int64_t i = 0; i < pointsPerLap_; ++i)
    trackTable_.push_back(TrackSample(i));
  if (wheelLap_ / wheelStep_ <= kMaxWheelTable) {
    wheelTable_.reserve(static_cast<size_t>(wheelLap_ / wheelStep_));
    for (int64_t j = 0; j < wheelLap_; j += wheelStep_)
      wheelTable_.push_back(WheelSampleOf(j));
  }
  // The scale and the painter's length, from the very points drawn.
  double lastX = 0, lastY = 0, farthest = 0;
  for (int64_t i = 0; i <= LastPoint(); ++i) {
    double cx, cy, c, s, x, y;
    Place(i, cx, cy, x, y, c, s);
    farthest = std::max(farthest, cx * cx + cy * cy);
    if (i > 0) pathLength_ += std::sqrt((x - lastX) * (x - lastX) + (y - lastY) * (y - lastY));
    lastX = x;
    lastY = y;
  }
  farthestCentre_ = std::sqrt(farthest);
}

ShapedWheel::Sample ShapedWheel::TrackSample(int64_t i) const {
  const TrackPoint p = track_.AtFraction(i, pointsPerLap_);
  return {p.x, p.y, std::cos(p.normal), std::sin(p.normal), 0};
}

ShapedWheel::Sample ShapedWheel::WheelSampleOf(int64_t j) const {
  if (wheel_.Kind() == TrackKind::kRing) {
    const double angle = (kTwoPi * static_cast<double>(j)) / static_cast<double>(wheelLap_);
    const double c = std::cos(angle), s = std::sin(angle);
    return {wheel_.Teeth() * c, wheel_.Teeth() * s, c, s, 0};
  }
  // j / wheelLap_ of the wheel's lap is k N-ths and a point of the first N-th, left unturned so
  // that the wheel's symmetry gives the very same numbers each N-th.
  const int64_t scaled = j * wheel_.Sides();
  const int64_t rem = scaled % wheelLap_;
  const double u = (static_cast<double>(rem) * wheel_.Teeth()) /
                   (static_cast<double>(wheelLap_) * wheel_.Sides());
  Sample m = PeriodSample(u);
  m.k = static_cast<int32_t>(scaled / wheelLap_);
  return m;
}

ShapedWheel::Sample ShapedWheel::PeriodSample(double u) const {
  // Track::InPeriod's pieces, each with one sine and cosine that serve the point and its normal.
  const Track& w = wheel_;
  const double half = w.sideTeeth_ / 2;
  const auto side = [&](double v) -> Sample {
    if (w.kind_ == TrackKind::kPolygon) return {w.sideMiddle_, kTwoPi * v, 1, 0, 0};
    const double beta = kTwoPi * v / w.bulgeRadius_;
    const double c = std::cos(beta), s = std::sin(beta);
    return {w.sideMiddle_ - w.bulgeRadius_ + w.bulgeRadius_ * c, w.bulgeRadius_ * s, c, s, 0};
  };
  if (u < half) return side(u);
  if (u < half + w.cornerTeeth_) {
    const double angle = w.halfSideTurn_ + kTwoPi * (u - half) / w.cornerRadius_;
    const double c = std::cos(angle), s = std::sin(angle);
    return {cornerX_ + w.cornerRadius_ * c, cornerY_ + w.cornerRadius_ * s, c, s, 0};
  }
  // The first half of the next side, measured back from its middle, turned on to it.
  const Sample p = side(u - half - w.cornerTeeth_ - half);
  return {p.x * nextCos_ - p.y * nextSin_, p.x * nextSin_ + p.y * nextCos_,
          p.c * nextCos_ - p.s * nextSin_, p.c * nextSin_ + p.s * nextCos_, 0};
}

ShapedWheel::Sample ShapedWheel::WheelSample(int64_t i) const {
  // Rolled i P / (360 slow) teeth, reduced to the wheel's last lap with integers; outside the
  // wheel walks its outline the other way.
  int64_t j = ((i % wheelLap_) * teethAllRound_) % wheelLap_;
  if (sigma_ > 0 && j != 0) j = wheelLap_ - j;
  if (!wheelTable_.empty()) return wheelTable_[static_cast<size_t>(j / wheelStep_)];
  return WheelSampleOf(j);
}

void ShapedWheel::Place(int64_t i, double& cx, double& cy, double& px, double& py, double& c,
                        double& s) const {
  const Sample& f = trackTable_[static_cast<size_t>(i % pointsPerLap_)];
  const Sample m = WheelSample(i);
  // F' / M': the turn that takes the wheel's normal at its contact onto the track's, and half a
  // turn more outside. It puts the centre where the outlines touch.
  c = sigma_ * -(f.c * m.c + f.s * m.s);
  s = sigma_ * -(f.s * m.c - f.c * m.s);
  cx = f.x - (m.x * c - m.y * s);
  cy = f.y - (m.x * s + m.y * c);
  // A slipping round wheel turns as if it rolled, leaving the track's normal out of the turn.
  if (movement_ == 0) {
    c = sigma_ * -m.c;
    s = sigma_ * m.s;
  }
  const double hx = holeX_[static_cast<size_t>(m.k)], hy = holeY_[static_cast<size_t>(m.k)];
  px = cx + (hx * c - hy * s);
  py = cy + (hx * s + hy * c);
}

WheelPose ShapedWheel::PoseAt(int64_t i) const {
  double x, y, px, py, c, s;
  Place(i, x, y, px, py, c, s);
  // The frame's turn, less the N-ths the wheel's point was turned back by.
  const Sample m = WheelSample(i);
  const int32_t sides = wheel_.Kind() == TrackKind::kRing ? 1 : wheel_.Sides();
  return {x, y, std::atan2(s, c) - kTwoPi * m.k / sides};
}

void ShapedWheel::PenAt(int64_t i, double& x, double& y) const {
  double cx, cy, c, s;
  Place(i, cx, cy, x, y, c, s);
}
