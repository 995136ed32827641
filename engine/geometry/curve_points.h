// The pixels of the gear curve's points: the per-point formulas, and vector kernels that compute
// many points at once and give exactly the same pixels.
#pragma once

#include <cstdint>
#include <memory>

class ShapedWheel;
class TrackWheel;

// What every point of one figure shares; formed once per PaintFigure.
struct CurveGeometry {
  double h = 0;         // the figure's centre is (h, h)
  double d = 0;         // distance between the gear centres (negative inside when G1 < G2)
  double r2 = 0;        // radius of the moving gear
  double f = 0;         // pen hole as a fraction of r2
  double sigma = 0;     // -1 inside, +1 outside
  double g1 = 0;        // teeth of the fixed gear
  double g2 = 0;        // teeth of the moving gear
  double movement = 0;  // 0 slipping, 1 real rolling
  double slow = 1;      // points per degree
  // A polygon or lobed track: the wheel rolling along it, whose lengths are pixels times
  // trackScale. Empty for the ring, which the fields above draw alone; on a track they keep the
  // wheel's size (r2), the centre's farthest distance (d) and the settings.
  std::shared_ptr<const TrackWheel> track;
  // A shaped wheel, or a round one whose hole is turned, on any track: its rolling gives every
  // point, in the same units as a track's.
  std::shared_ptr<const ShapedWheel> shaped;
  double trackScale = 0;
};

struct CurvePixel {
  int32_t x = 0;
  int32_t y = 0;
};

struct CurvePoint {
  double x = 0;
  double y = 0;
};

// Where one copy of a curve goes: each point (x, y) before rounding becomes
// (c + s((x - c)cos - (y - c)sin), c + s((x - c)sin + (y - c)cos)), and is rounded after that.
struct CurvePlacement {
  bool identity = true;  // the points as they are, without any arithmetic
  double centre = 0;     // c
  double scale = 1;      // s
  double cos = 1;
  double sin = 0;
};

// The placement turned by `degrees` and shrunk to `scale` about `centre`; the identity itself
// where that is exactly what the formula gives (no turn, full size).
CurvePlacement MakeCurvePlacement(double centre, double degrees, double scale);

enum class CurveKernel {
  kScalar,  // one point at a time with the C library's sin and cos
  kAvx2,    // four points at a time, glibc's vector sin and cos
  kAvx512,  // eight points at a time
};

// Point i of the curve before rounding, for surfaces that keep real coordinates.
CurvePoint ExactCurvePointAt(const CurveGeometry& geometry, int32_t i);

// Point i of the curve, rounded half to even (saturated to the 32-bit range, NaN to INT32_MIN).
CurvePixel CurvePointAt(const CurveGeometry& geometry, int32_t i);

// A point before rounding moved by `placement`.
CurvePoint PlaceCurvePoint(const CurvePlacement& placement, CurvePoint point);
// Point i of the curve moved by `placement`, then rounded as CurvePointAt rounds; CurvePointAt's
// own pixel for the identity.
CurvePixel PlacedCurvePointAt(const CurveGeometry& geometry, const CurvePlacement& placement,
                              int32_t i);

// kAvx2 and kAvx512 only in x86-64 builds (GYREL_VECTOR_KERNELS), on CPUs with the instructions.
bool CurveKernelSupported(CurveKernel kernel);
// The widest kernel this CPU runs.
CurveKernel FastestCurveKernel();

// Computes points of one curve, moved by a placement, in batches. Every kernel gives the pixels of
// PlacedCurvePointAt (CurvePointAt's without a placement).
class CurvePointGenerator {
 public:
  // An unsupported kernel falls back to kScalar, as does a geometry too large for the vector
  // kernels' error bound.
  CurvePointGenerator(const CurveGeometry& geometry, CurveKernel kernel,
                      const CurvePlacement& placement = {});

  // Points first .. first + count - 1 into xs and ys; first >= 0 and first + count - 1 must not
  // exceed INT32_MAX.
  void Compute(int32_t first, int32_t count, int32_t* xs, int32_t* ys) const;

  // Rows of lanes that share one exact evaluation of sine and cosine.
  static constexpr int kRows = 16;

 private:
  CurveGeometry geometry_;
  CurvePlacement placement_;
  CurveKernel kernel_;
  double tolerance_;
  // Cosine and sine of the angles the arm and the pen hole turn through in r rows of lanes.
  double armCos_[kRows], armSin_[kRows], penCos_[kRows], penSin_[kRows];
  // The same on a track, for each kind of piece (WheelRun::piece): the arm being the wheel's
  // centre about the piece's.
  static constexpr int kTrackPieces = 3;
  double trackArmCos_[kTrackPieces][kRows], trackArmSin_[kTrackPieces][kRows];
  double trackPenCos_[kTrackPieces][kRows], trackPenSin_[kTrackPieces][kRows];

  // A track's points, run by run on its pieces, with the vector kernel.
  void ComputeTrack(int32_t first, int32_t count, int32_t* xs, int32_t* ys) const;
};

// One-off form of CurvePointGenerator(geometry, kernel).Compute(first, count, xs, ys).
void ComputeCurvePoints(CurveKernel kernel, const CurveGeometry& geometry, int32_t first,
                        int32_t count, int32_t* xs, int32_t* ys);
