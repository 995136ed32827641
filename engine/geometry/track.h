// The fixed piece as a closed track of teeth, and the wheel rolling along it. Lengths are in
// units where a circle of K teeth has radius K, so one tooth of length is 2 pi units; the track's
// centre is the origin. A ring is G1's circle; a polygon or lobed track is G1 teeth all round,
// made of `sides` sides and as many corners, each an arc or a straight piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/design/figure_model.h"

enum class TrackKind : int32_t { kRing = 0, kPolygon = 1, kLobed = 2 };

// The one-line reason the figure's track or wheel cannot be drawn, naming the field to change;
// empty when it can. A ring with a round wheel is never refused.
std::string TrackRefusal(const Figure& figure);

// A point of the track with its outward normal.
struct TrackPoint {
  double x = 0;
  double y = 0;
  double normal = 0;  // angle of the outward normal, radians; grows by 2 pi a lap
};

// One piece of the outline: an arc (radius > 0) about (cx, cy) from angle `from` through `sweep`
// radians, or a straight piece (radius 0) from (x0, y0) to (x1, y1).
struct TrackPiece {
  double radius = 0;
  double cx = 0, cy = 0, from = 0, sweep = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Track {
 public:
  // The figure's track; only for a figure TrackRefusal leaves alone.
  explicit Track(const Figure& figure);

  TrackKind Kind() const { return kind_; }
  double Teeth() const { return teeth_; }  // all round
  int32_t Sides() const { return sides_; }
  double SideTeeth() const { return sideTeeth_; }      // one side's length (a ring: 0)
  double CornerTeeth() const { return cornerTeeth_; }  // one corner's length (a ring: all)

  // The point `teeth` along from the middle of the first side (which faces +x), going towards
  // +y; any real, a lap being Teeth().
  TrackPoint At(double teeth) const;
  // The point `numerator / denominator` of a lap along (0 <= numerator < denominator), reduced
  // with integers to one N-th of the lap first so that every lap gives the very same points.
  TrackPoint AtFraction(int64_t numerator, int64_t denominator) const;

  // The pieces all round, from the middle of the first side: half a side, then a corner and a
  // side in turn, the last side cut at its middle (a ring: one arc).
  std::vector<TrackPiece> Pieces() const;

  // The largest distance from the centre of a curve `offset` units out from the track (negative:
  // in), for an offset no deeper inside than the tightest bend.
  double FarthestOffsetDistance(double offset) const;

 private:
  // The point `u` teeth along one N-th of the lap (-SideTeeth/2 <= u < Teeth/N), unturned.
  TrackPoint InPeriod(double u) const;

  friend class TrackWheel;
  friend class ShapedWheel;

  TrackKind kind_;
  int32_t sides_;
  double teeth_, cornerRadius_, bulgeRadius_;
  double sideTeeth_ = 0, cornerTeeth_ = 0;
  double halfSideTurn_ = 0;  // radians a lobed side turns from its middle to its end
  double cornerCentre_ = 0;  // distance of each corner's centre from the track's centre
  double sideMiddle_ = 0;    // distance of each side's middle from the track's centre
};

// The wheel's centre and turn, in the track's units.
struct WheelPose {
  double x = 0;
  double y = 0;
  double turn = 0;  // radians, the angle of the pen hole's direction
};

// A stretch of consecutive points whose track points lie on one piece: point i + j (0 <= j <
// count) has its wheel's centre at (cx + j vx + rho cos(a0 + j da), cy + j vy + rho sin(a0 + j da))
// and its turn at p0 + j dp, to a few roundings.
struct WheelRun {
  int64_t count = 0;
  int32_t piece = 0;  // 0 a straight side, 1 a corner, 2 a lobed side: what fixes da and dp
  double cx = 0, cy = 0, vx = 0, vy = 0, rho = 0, a0 = 0, da = 0, p0 = 0, dp = 0;
};

// The wheel rolling along the figure's track: g2 teeth, inside (side 0) or outside, rolling or
// slipping, `slow` points per degree of a lap.
class TrackWheel {
 public:
  // Only for a figure TrackRefusal leaves alone; throws GyrelError for a ring with a g1, g2 or slow
  // of no size (below 1).
  explicit TrackWheel(const Figure& figure);

  const Track& GetTrack() const { return track_; }
  // Points in one lap of the track: 360 slow.
  int64_t PointsPerLap() const { return pointsPerLap_; }

  // Centre and turn at point i (i >= 0), i P / (360 slow) teeth along the track.
  WheelPose PoseAt(int64_t i) const;
  // The run of points from i (i >= 0) on the piece that point i lies on (a polygon or lobed
  // track), and how far the angles move a point on each kind of piece.
  WheelRun RunAt(int64_t i) const;
  void PieceSteps(int32_t piece, double& da, double& dp) const;
  // The pen at point i, hole tenths of the wheel's radius out from its centre.
  void PenAt(int64_t i, double& x, double& y) const;
  // Largest distance of the wheel's centre from the track's centre, plus the wheel's radius: the
  // farthest any hole reaches.
  double FarthestReach() const;
  // The pen's path over `laps` laps, in units: on each piece the wheel's centre and the pen's
  // turn move evenly, and the phase between them is taken as spread evenly over the laps, as it
  // is over a ring's whole curve.
  double PenPathLength(int64_t laps) const;

 private:
  Track track_;
  double g2_, sigma_, movement_, hole_;
  int64_t teethAllRound_;  // P, a whole number
  int64_t pointsPerLap_;
  // Where, in N times a lap's points, a period's first half side and its corner end: the
  // InPeriod tests, decided once with the same arithmetic.
  int64_t sideEnd_ = 0, cornerEnd_ = 0;
  WheelPose PoseAndNormal(int64_t i, double& normal) const;
};
