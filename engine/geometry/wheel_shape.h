// A wheel of any shape rolling along the fixed piece without slipping: both are walked by arc
// length in teeth, and at each contact the wheel's point u meets the track's point s (u = s
// inside, u = -s outside) with the same outward normal inside and opposite ones outside. The pen
// is then F + (p - M) F' / M' (F the track's point, M the wheel's, p the hole in the wheel's
// frame), which for a round wheel is the circle's formula. Units and the track's centre are
// Track's.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/design/figure_model.h"
#include "engine/geometry/track.h"

// Built like a track: g2 teeth all round, wheel-sides sides and corners.
enum class WheelKind : int32_t { kRound = 0, kPolygon = 1, kLobed = 2 };

// Whether the figure is drawn by the general rolling: a polygon or lobed wheel, or a round one
// whose hole is turned (a hole at the centre turns to nowhere). Every other figure keeps the
// ring's and the track's own formulas.
bool RollsShapedWheel(const Figure& figure);

// The one-line reason the figure's wheel cannot be built or cannot roll, naming the field to
// change; empty for a round wheel and for a wheel that can. Part of TrackRefusal.
std::string WheelRefusal(const Figure& figure);

// Turns of the track before the figure's curve closes: g2 / gcd(g1, g2), and for a pen at the
// centre of a wheel of N sides the wheel's N-fold symmetry closes it after g2 / gcd(N g1, g2).
int32_t FigureCycles(const Figure& figure);

// The figure's wheel as the closed shape it is, centred on its centre of symmetry with the
// middle of its first side facing +x: a track of g2 teeth (a round wheel is a ring).
Track WheelOutline(const Figure& figure);

class ShapedWheel {
 public:
  // Only for a figure that RollsShapedWheel and TrackRefusal leaves alone.
  explicit ShapedWheel(const Figure& figure);

  const Track& GetTrack() const { return track_; }
  const Track& GetWheel() const { return wheel_; }
  int64_t PointsPerLap() const { return pointsPerLap_; }
  // The curve's last point, equal to its first: cycles laps of PointsPerLap.
  int64_t LastPoint() const { return int64_t{cycles_} * pointsPerLap_; }

  // The wheel's centre and the turn of its frame (radians; its outline as WheelOutline gives it,
  // turned by that) at point i >= 0, i P / (360 slow) teeth along the track.
  WheelPose PoseAt(int64_t i) const;
  // The pen hole's direction from the centre in the wheel's frame, radians.
  double HoleDirection() const { return holeDirection_; }
  // The pen at point i >= 0, and at points first .. first + count - 1 (the same numbers).
  void PenAt(int64_t i, double& x, double& y) const;
  void PensFrom(int64_t first, int64_t count, double* xs, double* ys) const;

  double SmallestRadius() const { return smallest_; }  // the hole's unit
  double LargestRadius() const { return largest_; }
  // The largest distance of the wheel's centre from the track's centre over the curve's points,
  // plus the wheel's largest radius: what the picture's scale fits into the square.
  double FarthestReach() const { return farthestCentre_ + largest_; }
  // The length of the pen's path through one point a degree of the curve, chord by chord, in
  // units: the paint cost's estimate.
  double PenPathLength() const;

 private:
  // One point of a piece walked by fraction of its lap: the point, the cosine and sine of its
  // normal, and the N-th of the lap it lies in (turned back to the first).
  struct Sample {
    double x = 0, y = 0, c = 1, s = 0;
    int32_t k = 0;
  };
  // Where point i stands: its point of the track's lap, and the wheel's contact `along` /
  // wheelLap_ of the wheel's lap, which is k N-ths and rem / (wheelLap_ N) of a lap more.
  struct Contact {
    int64_t lap = 0, along = 0, rem = 0;
    int32_t k = 0;
  };
  // e^(i kappa n) for 0 <= n <= count, as the product of two tables' turns.
  struct Turns {
    static constexpr int64_t kLow = 4096;
    std::vector<double> lowC, lowS, highC, highS;
    void Make(double kappa, int64_t count);
    void At(int64_t n, double& c, double& s) const;
  };
  Contact ContactOf(int64_t i) const;
  double PeriodTeeth(int64_t rem) const;  // teeth into the wheel's first N-th
  void Advance(Contact& contact) const;   // to the next point
  Sample WheelSampleOf(const Contact& contact) const;
  // The wheel centre and pen at the contact, and the turn the pen hole has as cosine and sine.
  void Place(const Contact& contact, double& cx, double& cy, double& px, double& py, double& c,
             double& s) const;
  // The centre alone, and the N-th the wheel's point was turned back by.
  int32_t Centre(const Contact& contact, double& cx, double& cy, double& c, double& s) const;

  Track track_, wheel_;
  int64_t teethAllRound_;  // P
  int64_t pointsPerLap_;
  int64_t wheelLap_;  // points of the track that roll the wheel once round: 360 slow Q
  double sigma_;      // -1 inside, +1 outside
  double movement_;   // a round wheel may slip
  int32_t cycles_;
  int32_t sides_ = 1;  // the wheel's symmetry: N, and 1 for a round wheel
  double holeDirection_ = 0;
  // The first corner's centre, the turn from one N-th of the wheel to the next, and the
  // corner's angle where rem is 0.
  double cornerX_ = 0, cornerY_ = 0, nextCos_ = 1, nextSin_ = 0;
  double cornerStartC_ = 1, cornerStartS_ = 0;
  int64_t sideEnd_ = 0, cornerEnd_ = 0;  // the rem where the first half side, the corner end
  Turns cornerTurns_, sideTurns_;        // a round wheel's turns are its corner's
  double smallest_ = 0, largest_ = 0, farthestCentre_ = 0;
  mutable std::once_flag pathOnce_;
  mutable double pathLength_ = 0;
  // The hole in the wheel's frame, turned back by each N-th of the wheel.
  std::vector<double> holeX_, holeY_;
  std::vector<Sample> trackTable_;  // each point of a track's lap
};
