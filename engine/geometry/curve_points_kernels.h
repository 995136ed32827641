// Inside the curve point files only: what curve_points.cpp shares with the x86-64 vector kernels
// (curve_points_x86.cpp, curve_points_avx2.cpp, curve_points_avx512.cpp). Those files are built
// only with GYREL_VECTOR_KERNELS on, which defines the macro of that name.
#pragma once

#include <cstdint>
#include <numbers>

#include "engine/geometry/curve_points.h"

inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// What the kernels share besides the geometry.
struct CurveKernelInput {
  const CurveGeometry& g;
  const CurvePlacement& placement;
  double tolerance;
  const double* armCos;
  const double* armSin;
  const double* penCos;
  const double* penSin;
};

// One run of a track's points on one piece, in pixels before placement: point first + j is
// (hx + j vx + d cos(a0 + j da) + f cos(p0 + j dp), hy + j vy + d sin(a0 + j da) + f sin(p0 + j
// dp)). The rows after the first are turned by the tables, whose row r turns r lanes' worth of da
// (arm) and dp (pen).
struct TrackRunInput {
  int32_t first;
  double hx, hy, vx, vy, d, a0, da, f, p0, dp;
  const double* armCos;
  const double* armSin;
  const double* penCos;
  const double* penSin;
};

// Points first .. first + count - 1 with PlacedCurvePointAt.
void ScalarCurvePoints(const CurveKernelInput& in, int32_t first, int32_t count, int32_t* xs,
                       int32_t* ys);
// Recomputes with PlacedCurvePointAt the lanes of one row whose bit in okLanes is clear.
void FixCurveLanes(const CurveKernelInput& in, int okLanes, int lanes, int32_t first, int32_t* xs,
                   int32_t* ys);

#ifdef GYREL_VECTOR_KERNELS
// Whether this CPU runs kAvx2 or kAvx512.
bool CpuRunsCurveKernel(CurveKernel kernel);
// The kernels; call each only where CpuRunsCurveKernel says so.
void Avx2CurvePoints(const CurveKernelInput& in, int32_t first, int32_t count, int32_t* xs,
                     int32_t* ys);
void Avx512CurvePoints(const CurveKernelInput& in, int32_t first, int32_t count, int32_t* xs,
                       int32_t* ys);
// The run's first `count` points into xs and ys.
void Avx2TrackRunPoints(const CurveKernelInput& in, const TrackRunInput& run, int32_t count,
                        int32_t* xs, int32_t* ys);
void Avx512TrackRunPoints(const CurveKernelInput& in, const TrackRunInput& run, int32_t count,
                          int32_t* xs, int32_t* ys);
// A shaped wheel's points first .. first + count - 1, whose pens in the track's units are px and
// py, into xs and ys.
void Avx2ShapedPixels(const CurveKernelInput& in, const double* px, const double* py, int32_t first,
                      int32_t count, int32_t* xs, int32_t* ys);
void Avx512ShapedPixels(const CurveKernelInput& in, const double* px, const double* py,
                        int32_t first, int32_t count, int32_t* xs, int32_t* ys);
#endif
