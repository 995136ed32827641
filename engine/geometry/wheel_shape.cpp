#include "engine/geometry/wheel_shape.h"

#include <cmath>
#include <limits>
#include <mutex>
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

void ShapedWheel::Turns::Make(double kappa, int64_t count) {
  for (int64_t n = 0; n < kLow; ++n) {
    lowC.push_back(std::cos(kappa * static_cast<double>(n)));
    lowS.push_back(std::sin(kappa * static_cast<double>(n)));
  }
  for (int64_t n = 0; n <= count / kLow; ++n) {
    highC.push_back(std::cos(kappa * static_cast<double>(n * kLow)));
    highS.push_back(std::sin(kappa * static_cast<double>(n * kLow)));
  }
}

void ShapedWheel::Turns::At(int64_t n, double& c, double& s) const {
  const auto high = static_cast<size_t>(n / kLow), low = static_cast<size_t>(n % kLow);
  c = highC[high] * lowC[low] - highS[high] * lowS[low];
  s = highS[high] * lowC[low] + highC[high] * lowS[low];
}

ShapedWheel::ShapedWheel(const Figure& f)
    : track_(f),
      wheel_(WheelOutline(f)),
      teethAllRound_(f.g1),
      pointsPerLap_(int64_t{360} * f.slow),
      wheelLap_(pointsPerLap_ * f.g2),
      sigma_(f.side == 0 ? -1 : 1),
      movement_(f.movement),
      cycles_(FigureCycles(f)) {
  if (f.slow < 1 || f.g2 < 1 || f.g1 < 1 || f.slow > kMaxSlow || f.g2 > kMaxWheelTeeth ||
      f.g1 > kMaxTrackTeeth) {
    throw GyrelError("the wheel needs g1 1..999, g2 1..144 and slow 1..100");
  }
  const bool round = wheel_.Kind() == TrackKind::kRing;
  sides_ = round ? 1 : wheel_.Sides();
  // An arc's angle grows by 2 pi Q / (wheelLap N R) for each step of rem.
  const double lap = static_cast<double>(wheelLap_) * sides_;
  if (round) {
    cornerTurns_.Make(kTwoPi / static_cast<double>(wheelLap_), wheelLap_);
  } else {
    const double halfCorner = std::numbers::pi / sides_;
    cornerX_ = wheel_.cornerCentre_ * std::cos(halfCorner);
    cornerY_ = wheel_.cornerCentre_ * std::sin(halfCorner);
    nextCos_ = std::cos(2 * halfCorner);
    nextSin_ = std::sin(2 * halfCorner);
    const double start =
        wheel_.halfSideTurn_ - kTwoPi * (wheel_.sideTeeth_ / 2) / wheel_.cornerRadius_;
    cornerStartC_ = std::cos(start);
    cornerStartS_ = std::sin(start);
    cornerTurns_.Make(kTwoPi * wheel_.teeth_ / (lap * wheel_.cornerRadius_), wheelLap_);
    // Where the first half side and the corner end, in rem: the least rem at or past each.
    const auto firstAtLeast = [&](double teeth) {
      int64_t lo = 0, hi = wheelLap_;
      while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (PeriodTeeth(mid) < teeth) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      return lo;
    };
    sideEnd_ = firstAtLeast(wheel_.sideTeeth_ / 2);
    cornerEnd_ = firstAtLeast(wheel_.sideTeeth_ / 2 + wheel_.cornerTeeth_);
    if (wheel_.Kind() == TrackKind::kLobed)
      sideTurns_.Make(kTwoPi * wheel_.teeth_ / (lap * wheel_.bulgeRadius_), wheelLap_);
  }
  smallest_ = round ? wheel_.Teeth() : wheel_.sideMiddle_;
  largest_ = wheel_.FarthestOffsetDistance(0);
  // The hole lies on the line through the first contact, on the side away from the track's
  // centre: towards the contact inside, away from it outside.
  const double radius = f.hole / 10.0 * smallest_;
  holeDirection_ = (sigma_ < 0 ? 0 : std::numbers::pi) + f.holeAngle * (std::numbers::pi / 18000);
  for (int32_t k = 0; k < sides_; ++k) {
    const double turned = holeDirection_ - kTwoPi * k / sides_;
    holeX_.push_back(radius * std::cos(turned));
    holeY_.push_back(radius * std::sin(turned));
  }
  trackTable_.reserve(static_cast<size_t>(pointsPerLap_));
  for (int64_t i = 0; i < pointsPerLap_; ++i) {
    const TrackPoint p = track_.AtFraction(i, pointsPerLap_);
    trackTable_.push_back({p.x, p.y, std::cos(p.normal), std::sin(p.normal), 0});
  }
  // The scale, from the very points drawn. Along a ring every point of the track is its first
  // turned, so the centre's distance depends on the wheel's contact alone: the points visit every
  // rem that is a multiple of gcd(P N, 360 slow Q), each taken once at the track's first point.
  double farthest = 0;
  if (track_.Kind() == TrackKind::kRing) {
    const int64_t step = std::gcd(teethAllRound_ * sides_, wheelLap_);
    Contact contact;
    for (contact.rem = 0; contact.rem < wheelLap_; contact.rem += step) {
      double cx, cy, c, s;
      Centre(contact, cx, cy, c, s);
      farthest = std::max(farthest, cx * cx + cy * cy);
    }
  } else {
    Contact contact = ContactOf(0);
    for (int64_t i = 0; i <= LastPoint(); ++i, Advance(contact)) {
      double cx, cy, c, s;
      Centre(contact, cx, cy, c, s);
      farthest = std::max(farthest, cx * cx + cy * cy);
    }
  }
  farthestCentre_ = std::sqrt(farthest);
}

double ShapedWheel::PenPathLength() const {
  // Only the paint cost asks, for an estimate: the chords of one point a degree, as Slow 1 has.
  std::call_once(pathOnce_, [&] {
    const int64_t stride = pointsPerLap_ / 360;
    double lastX = 0, lastY = 0, length = 0;
    for (int64_t i = 0; i <= LastPoint(); i += stride) {
      double x, y;
      PenAt(i, x, y);
      if (i > 0) length += std::sqrt((x - lastX) * (x - lastX) + (y - lastY) * (y - lastY));
      lastX = x;
      lastY = y;
    }
    pathLength_ = length;
  });
  return pathLength_;
}

double ShapedWheel::PeriodTeeth(int64_t rem) const {
  return (static_cast<double>(rem) * wheel_.teeth_) /
         (static_cast<double>(wheelLap_) * wheel_.sides_);
}

ShapedWheel::Contact ShapedWheel::ContactOf(int64_t i) const {
  // Rolled i P / (360 slow) teeth, reduced to the wheel's last lap with integers; outside the
  // wheel walks its outline the other way.
  Contact c;
  c.lap = i % pointsPerLap_;
  c.along = ((i % wheelLap_) * teethAllRound_) % wheelLap_;
  if (sigma_ > 0 && c.along != 0) c.along = wheelLap_ - c.along;
  const int64_t scaled = c.along * sides_;
  c.k = static_cast<int32_t>(scaled / wheelLap_);
  c.rem = scaled % wheelLap_;
  return c;
}

void ShapedWheel::Advance(Contact& c) const {
  // The same integers as ContactOf(i + 1) gives, by additions.
  c.lap = c.lap + 1 == pointsPerLap_ ? 0 : c.lap + 1;
  const int64_t step = teethAllRound_ * sides_;
  if (sigma_ < 0) {
    c.along += teethAllRound_;
    const bool wrapped = c.along >= wheelLap_;
    if (wrapped) c.along -= wheelLap_;
    c.rem += step;
    while (c.rem >= wheelLap_) {
      c.rem -= wheelLap_;
      ++c.k;
    }
    if (wrapped) c.k -= sides_;
  } else {
    c.along -= teethAllRound_;
    const bool wrapped = c.along < 0;
    if (wrapped) c.along += wheelLap_;
    c.rem -= step;
    while (c.rem < 0) {
      c.rem += wheelLap_;
      --c.k;
    }
    if (wrapped) c.k += sides_;
  }
}

[[gnu::always_inline]] inline ShapedWheel::Sample ShapedWheel::WheelSampleOf(
    const Contact& contact) const {
  double c, s;
  if (wheel_.Kind() == TrackKind::kRing) {
    cornerTurns_.At(contact.rem, c, s);
    return {wheel_.Teeth() * c, wheel_.Teeth() * s, c, s, 0};
  }
  // rem / (wheelLap N) of the wheel's lap into its first N-th, left unturned so that the wheel's
  // symmetry gives the very same numbers each N-th: Track::InPeriod's pieces, each arc's turn
  // from the tables.
  const Track& w = wheel_;
  const int64_t rem = contact.rem;
  Sample m;
  if (rem >= sideEnd_ && rem < cornerEnd_) {
    double tc, ts;
    cornerTurns_.At(rem, tc, ts);
    c = cornerStartC_ * tc - cornerStartS_ * ts;
    s = cornerStartS_ * tc + cornerStartC_ * ts;
    m = {cornerX_ + w.cornerRadius_ * c, cornerY_ + w.cornerRadius_ * s, c, s, contact.k};
    return m;
  }
  // A side: the first half, or the first half of the next side measured back from its middle.
  const bool next = rem >= sideEnd_;
  if (w.kind_ == TrackKind::kPolygon) {
    const double half = w.sideTeeth_ / 2, u = PeriodTeeth(rem);
    m = {w.sideMiddle_, kTwoPi * (next ? u - half - w.cornerTeeth_ - half : u), 1, 0, contact.k};
  } else {
    sideTurns_.At(next ? wheelLap_ - rem : rem, c, s);
    if (next) s = -s;
    m = {w.sideMiddle_ - w.bulgeRadius_ + w.bulgeRadius_ * c, w.bulgeRadius_ * s, c, s, contact.k};
  }
  if (!next) return m;
  return {m.x * nextCos_ - m.y * nextSin_, m.x * nextSin_ + m.y * nextCos_,
          m.c * nextCos_ - m.s * nextSin_, m.c * nextSin_ + m.s * nextCos_, contact.k};
}

[[gnu::always_inline]] inline void ShapedWheel::Place(const Contact& contact, double& cx,
                                                      double& cy, double& px, double& py, double& c,
                                                      double& s) const {
  const int32_t k = Centre(contact, cx, cy, c, s);
  const double hx = holeX_[static_cast<size_t>(k)], hy = holeY_[static_cast<size_t>(k)];
  px = cx + (hx * c - hy * s);
  py = cy + (hx * s + hy * c);
}

[[gnu::always_inline]] inline int32_t ShapedWheel::Centre(const Contact& contact, double& cx,
                                                          double& cy, double& c, double& s) const {
  const Sample& f = trackTable_[static_cast<size_t>(contact.lap)];
  const Sample m = WheelSampleOf(contact);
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
  return m.k;
}

WheelPose ShapedWheel::PoseAt(int64_t i) const {
  double x, y, px, py, c, s;
  const Contact contact = ContactOf(i);
  Place(contact, x, y, px, py, c, s);
  // The frame's turn: the hole's, less the hole's own direction and the N-ths the wheel's point
  // was turned back by.
  return {x, y, std::atan2(s, c) - kTwoPi * contact.k / sides_};
}

void ShapedWheel::PenAt(int64_t i, double& x, double& y) const {
  double cx, cy, c, s;
  Place(ContactOf(i), cx, cy, x, y, c, s);
}

void ShapedWheel::PensFrom(int64_t first, int64_t count, double* xs, double* ys) const {
  Contact contact = ContactOf(first);
  for (int64_t n = 0; n < count; ++n, Advance(contact)) {
    double cx, cy, c, s;
    Place(contact, cx, cy, xs[n], ys[n], c, s);
  }
}
