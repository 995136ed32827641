#include "engine/geometry/curve_points.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/curve_points_kernels.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/rounding.h"

namespace {

// The vector kernels evaluate sine and cosine exactly (to a few ulp) for one row of lanes and
// turn that row by a fixed angle for each further row. Every angle the scalar formulas use is a
// few roundings away from the real one, so beyond 2^-53 x 20 x this bound (about 2.2e-10 rad)
// the turned values do not stray from the scalar ones; the bound is far above anything the
// window's ranges give (the pen angle stays below 15,000 rad).
constexpr double kMaxVectorAngle = 1e5;

// With sines and cosines within 2.3e-10 of the scalar ones, x and y stay within 2.3e-10 x
// (|d| + |r2 f|) plus a few ulp of the scalar values: far less than this tolerance. A point
// whose coordinates are further than this from a half-pixel tie therefore rounds to the same
// pixel on both paths; points nearer to a tie are recomputed with the scalar formulas.
double TieTolerance(const CurveGeometry& g) {
  return 1e-8 * (1 + std::fabs(g.h) + std::fabs(g.d) + std::fabs(g.r2 * g.f));
}

// A placement turns without changing distances and shrinks or grows them by its scale, so the
// vector kernels' error grows at most by that scale (with room to spare for the turn's roundings).
double TieTolerance(const CurveGeometry& g, const CurvePlacement& p) {
  const double scale = p.identity ? 1 : 2 * std::max(1.0, std::fabs(p.scale));
  const double zoom = p.viewed ? std::max(1.0, std::fabs(p.zoom)) : 1;
  return TieTolerance(g) * scale * zoom;
}

// Vector paths only pay off where the tolerance leaves most points alone.
bool VectorUsable(double tolerance) {
  return tolerance < 0.01;
}

int LanesOf(CurveKernel kernel) {
  switch (kernel) {
    case CurveKernel::kAvx512:
      return 8;
    case CurveKernel::kAvx2:
      return 4;
    case CurveKernel::kScalar:
      break;
  }
  return 1;
}

}  // namespace

CurvePoint ExactCurvePointAt(const CurveGeometry& g, int32_t i) {
  if (g.shaped) {
    double x, y;
    g.shaped->PenAt(i, x, y);
    return {g.h + g.trackScale * x, g.h + g.trackScale * y};
  }
  if (g.track) {
    double x, y;
    g.track->PenAt(i, x, y);
    return {g.h + g.trackScale * x, g.h + g.trackScale * y};
  }
  const double t = (static_cast<double>(i) * kRadiansPerDegree) / g.slow;
  const double phi = ((g.sigma * t) * g.g1) / g.g2 + g.movement * t;
  const double xc = std::cos(t) * g.d + g.h;
  const double yc = std::sin(t) * g.d + g.h;
  return {(std::cos(phi) * g.r2) * g.f + xc, (std::sin(phi) * g.r2) * g.f + yc};
}

// Kept out of line so that the scalar path and the vector kernels' tie recomputation run the very
// same instructions.
__attribute__((noinline)) CurvePixel CurvePointAt(const CurveGeometry& g, int32_t i) {
  const CurvePoint p = ExactCurvePointAt(g, i);
  return {RoundToInt32(p.x), RoundToInt32(p.y)};
}

CurvePlacement MakeCurvePlacement(double centre, double degrees, double scale) {
  if (degrees == 0 && scale == 1) return {};
  const double theta = degrees * kRadiansPerDegree;
  return {false, centre, scale, std::cos(theta), std::sin(theta)};
}

CurvePlacement ViewedCurvePlacement(CurvePlacement placement, double zoom, double viewX,
                                    double viewY, int32_t surfaceWidth, int32_t surfaceHeight) {
  if (zoom == 1 && viewX == 0 && viewY == 0) return placement;
  // The identity's turn is exact arithmetic: centre 0, cos 1, sin 0 and scale 1 give x and y back.
  placement.identity = false;
  placement.viewed = true;
  placement.zoom = zoom;
  placement.viewX = viewX;
  placement.viewY = viewY;
  placement.surfaceWidth = surfaceWidth;
  placement.surfaceHeight = surfaceHeight;
  return placement;
}

CurvePoint PlaceCurvePoint(const CurvePlacement& p, CurvePoint point) {
  const double dx = point.x - p.centre;
  const double dy = point.y - p.centre;
  CurvePoint placed{p.centre + p.scale * (dx * p.cos - dy * p.sin),
                    p.centre + p.scale * (dx * p.sin + dy * p.cos)};
  if (p.viewed) placed = {p.zoom * placed.x + p.viewX, p.zoom * placed.y + p.viewY};
  return placed;
}

// Out of line for the same reason as CurvePointAt.
__attribute__((noinline)) CurvePixel PlacedCurvePointAt(const CurveGeometry& g,
                                                        const CurvePlacement& placement,
                                                        int32_t i) {
  if (placement.identity) return CurvePointAt(g, i);
  const CurvePoint p = PlaceCurvePoint(placement, ExactCurvePointAt(g, i));
  return {RoundToInt32(p.x), RoundToInt32(p.y)};
}

void ScalarCurvePoints(const CurveKernelInput& in, int32_t first, int32_t count, int32_t* xs,
                       int32_t* ys) {
  for (int32_t k = 0; k < count; ++k) {
    const CurvePixel p = PlacedCurvePointAt(in.g, in.placement, first + k);
    xs[k] = p.x;
    ys[k] = p.y;
  }
}

void FixCurveLanes(const CurveKernelInput& in, int okLanes, int lanes, int32_t first, int32_t* xs,
                   int32_t* ys) {
  for (int lane = 0; lane < lanes; ++lane) {
    if (okLanes & (1 << lane)) continue;
    const CurvePixel p = PlacedCurvePointAt(in.g, in.placement, first + lane);
    xs[lane] = p.x;
    ys[lane] = p.y;
  }
}

bool CurveKernelSupported(CurveKernel kernel) {
  switch (kernel) {
    case CurveKernel::kScalar:
      return true;
    case CurveKernel::kAvx2:
    case CurveKernel::kAvx512:
#ifdef GYREL_VECTOR_KERNELS
      return CpuRunsCurveKernel(kernel);
#else
      return false;  // built without the x86-64 vector kernels
#endif
  }
  return false;
}

CurveKernel FastestCurveKernel() {
  if (CurveKernelSupported(CurveKernel::kAvx512)) return CurveKernel::kAvx512;
  if (CurveKernelSupported(CurveKernel::kAvx2)) return CurveKernel::kAvx2;
  return CurveKernel::kScalar;
}

CurvePointGenerator::CurvePointGenerator(const CurveGeometry& geometry, CurveKernel kernel,
                                         const CurvePlacement& placement)
    : geometry_(geometry),
      placement_(placement),
      kernel_(kernel),
      tolerance_(TieTolerance(geometry, placement)) {
  if (!CurveKernelSupported(kernel_) || !VectorUsable(tolerance_)) kernel_ = CurveKernel::kScalar;
  // Not a number where a placement should be: the scalar formulas give each point its pixel.
  if (!std::isfinite(placement_.centre + placement_.scale + placement_.cos + placement_.sin +
                     placement_.zoom + placement_.viewX + placement_.viewY)) {
    kernel_ = CurveKernel::kScalar;
  }
  // The turn of r rows: the arm angle grows by 1/slow degree a point, the pen angle by that
  // times (sigma g1 / g2 + movement).
  const double penRate = geometry_.sigma * geometry_.g1 / geometry_.g2 + geometry_.movement;
  bool finite = true;
  for (int r = 0; r < kRows; ++r) {
    const double arm = (r * LanesOf(kernel_) * kRadiansPerDegree) / geometry_.slow;
    const double pen = arm * penRate;
    armCos_[r] = std::cos(arm);
    armSin_[r] = std::sin(arm);
    penCos_[r] = std::cos(pen);
    penSin_[r] = std::sin(pen);
    finite = finite && std::isfinite(armCos_[r] + armSin_[r] + penCos_[r] + penSin_[r]);
  }
  if (!finite) kernel_ = CurveKernel::kScalar;
  if (!geometry_.track) return;
  for (int piece = 0; piece < kTrackPieces; ++piece) {
    double da, dp;
    geometry_.track->PieceSteps(piece, da, dp);
    for (int r = 0; r < kRows; ++r) {
      const double lanes = r * LanesOf(kernel_);
      trackArmCos_[piece][r] = std::cos(lanes * da);
      trackArmSin_[piece][r] = std::sin(lanes * da);
      trackPenCos_[piece][r] = std::cos(lanes * dp);
      trackPenSin_[piece][r] = std::sin(lanes * dp);
    }
  }
}

void CurvePointGenerator::ComputeTrack(int32_t first, int32_t count, int32_t* xs,
                                       int32_t* ys) const {
#ifdef GYREL_VECTOR_KERNELS
  const CurveGeometry& g = geometry_;
  const double s = g.trackScale;
  const CurveKernelInput in{g, placement_, tolerance_, armCos_, armSin_, penCos_, penSin_};
  for (int32_t k = 0; k < count;) {
    const WheelRun run = g.track->RunAt(first + k);
    const auto n = static_cast<int32_t>(std::min<int64_t>(run.count, count - k));
    const int p = run.piece;
    const TrackRunInput points{first + k,       g.h + s * run.cx, g.h + s * run.cy, s * run.vx,
                               s * run.vy,      s * run.rho,      run.a0,           run.da,
                               s * g.f * g.g2,  run.p0,           run.dp,           trackArmCos_[p],
                               trackArmSin_[p], trackPenCos_[p],  trackPenSin_[p]};
    if (kernel_ == CurveKernel::kAvx512) {
      Avx512TrackRunPoints(in, points, n, xs + k, ys + k);
    } else {
      Avx2TrackRunPoints(in, points, n, xs + k, ys + k);
    }
    k += n;
  }
#else
  const CurveKernelInput in{geometry_, placement_, tolerance_, armCos_, armSin_, penCos_, penSin_};
  ScalarCurvePoints(in, first, count, xs, ys);
#endif
}

void CurvePointGenerator::Compute(int32_t first, int32_t count, int32_t* xs, int32_t* ys) const {
  if (count <= 0) return;
  if (geometry_.shaped) {
    // A run of points walks the wheel by additions; each gets PlacedCurvePointAt's pixel. The
    // pens are the same on every path, so only exact ties need the scalar rounding.
    constexpr int32_t kBatch = 1024;
    double px[kBatch], py[kBatch];
    const CurveGeometry& g = geometry_;
    for (int32_t k = 0; k < count; k += kBatch) {
      const int32_t n = std::min(kBatch, count - k);
      g.shaped->PensFrom(first + k, n, px, py);
#ifdef GYREL_VECTOR_KERNELS
      if (kernel_ != CurveKernel::kScalar) {
        const CurveKernelInput in{g, placement_, 0, armCos_, armSin_, penCos_, penSin_};
        if (kernel_ == CurveKernel::kAvx512) {
          Avx512ShapedPixels(in, px, py, first + k, n, xs + k, ys + k);
        } else {
          Avx2ShapedPixels(in, px, py, first + k, n, xs + k, ys + k);
        }
        continue;
      }
#endif
      for (int32_t j = 0; j < n; ++j) {
        CurvePoint p{g.h + g.trackScale * px[j], g.h + g.trackScale * py[j]};
        if (!placement_.identity) p = PlaceCurvePoint(placement_, p);
        xs[k + j] = RoundToInt32(p.x);
        ys[k + j] = RoundToInt32(p.y);
      }
    }
    return;
  }
  if (geometry_.track && kernel_ != CurveKernel::kScalar) {
    ComputeTrack(first, count, xs, ys);
    return;
  }
  const CurveGeometry& g = geometry_;
#ifdef GYREL_VECTOR_KERNELS
  // The angles grow in size with the point index: the last point has the largest.
  const double lastArm =
      std::fabs((static_cast<double>(first + count - 1) * kRadiansPerDegree) / g.slow);
  const double lastPen = lastArm * (std::fabs(g.sigma * g.g1 / g.g2) + std::fabs(g.movement));
  const bool inRange = lastArm <= kMaxVectorAngle && lastPen <= kMaxVectorAngle;
  const CurveKernelInput in{g, placement_, tolerance_, armCos_, armSin_, penCos_, penSin_};
  switch (inRange ? kernel_ : CurveKernel::kScalar) {
    case CurveKernel::kAvx512:
      Avx512CurvePoints(in, first, count, xs, ys);
      return;
    case CurveKernel::kAvx2:
      Avx2CurvePoints(in, first, count, xs, ys);
      return;
    case CurveKernel::kScalar:
      break;
  }
#else
  const CurveKernelInput in{g, placement_, tolerance_, armCos_, armSin_, penCos_, penSin_};
#endif
  ScalarCurvePoints(in, first, count, xs, ys);
}

void ComputeCurvePoints(CurveKernel kernel, const CurveGeometry& geometry, int32_t first,
                        int32_t count, int32_t* xs, int32_t* ys) {
  CurvePointGenerator(geometry, kernel).Compute(first, count, xs, ys);
}
