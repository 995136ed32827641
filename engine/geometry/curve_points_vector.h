// The one body of the vector kernels, written over a lane type V. Each instruction set has a file
// of its own (curve_points_avx2.cpp, curve_points_avx512.cpp) compiled for it, which defines V and
// instantiates VectorCurvePoints<V> in its one exported function.
//
// V provides:
//   Real               a vector of kLanes doubles on which + - * / are single IEEE operations
//                      per lane (GCC's vector extensions, as the _mm*_add_pd etc. intrinsics are)
//   Mask               the result of a comparison per lane
//   kLanes             lanes per vector
//   Set1(v)            v in every lane
//   Index(n)           n, n + 1, ..., n + kLanes - 1 as doubles (no lane may exceed INT32_MAX)
//   Cos(v), Sin(v)     glibc's vector cosine and sine
//   Round(v)           to the nearest integer, an exact half to the even one
//   AbsBelow(v, lim)   |v| < lim, ordered (false for NaN)
//   And(a, b)          both comparisons held
//   Bits(m)            bit n set where lane n held
//   Store(p, v)        kLanes integral lanes into p[0 .. kLanes - 1] as int32_t
//   Load(p)            p[0 .. kLanes - 1] (any alignment)
//
// Everything here has internal linkage, and the body calls no inline function of a shared header
// (not even std::min): a copy of such a function compiled for AVX2 or AVX-512 could be the one
// the linker keeps for the whole program, and run on a CPU without those instructions.
#pragma once

#include <cstdint>

#include "engine/geometry/curve_points_kernels.h"

namespace {

// Coordinates beyond this go through the scalar rounding, which saturates.
constexpr double kMaxVectorCoordinate = 2e9;

// The end of every row: the placement, in the operations and order of PlaceCurvePoint, the
// rounding, and the scalar formulas for lanes near a tie.
template <class V>
struct RowStore {
  using Real = typename V::Real;
  using Mask = typename V::Mask;
  static constexpr int kAllLanes = (1 << V::kLanes) - 1;

  explicit RowStore(const CurveKernelInput& in)
      : tieLimit(V::Set1(0.5 - in.tolerance)),
        maxCoordinate(V::Set1(kMaxVectorCoordinate)),
        // A view alone keeps the identity's turn, which gives x and y back: left out.
        placed(!in.placement.identity && !(in.placement.centre == 0 && in.placement.scale == 1 &&
                                           in.placement.cos == 1 && in.placement.sin == 0)),
        scaled(in.placement.scale != 1),
        centre(V::Set1(in.placement.centre)),
        scale(V::Set1(in.placement.scale)),
        turnCos(V::Set1(in.placement.cos)),
        turnSin(V::Set1(in.placement.sin)),
        viewed(in.placement.viewed),
        zoom(V::Set1(in.placement.zoom)),
        viewX(V::Set1(in.placement.viewX)),
        viewY(V::Set1(in.placement.viewY)) {}

  // Points first .. first + kLanes - 1 at (x, y) into xs and ys.
  void Store(const CurveKernelInput& in, Real x, Real y, int32_t first, int32_t* xs,
             int32_t* ys) const {
    if (placed) {
      const Real dx = x - centre;
      const Real dy = y - centre;
      Real tx = dx * turnCos - dy * turnSin;
      Real ty = dx * turnSin + dy * turnCos;
      // Times one is exact: a turn alone saves the two products.
      if (scaled) {
        tx = scale * tx;
        ty = scale * ty;
      }
      x = centre + tx;
      y = centre + ty;
    }
    if (viewed) {
      x = zoom * x + viewX;
      y = zoom * y + viewY;
    }
    const Real rx = V::Round(x);
    const Real ry = V::Round(y);
    // Ordered comparisons: a NaN fails them and sends the lane to the scalar path.
    Mask ok = V::AbsBelow(x - rx, tieLimit);
    ok = V::And(ok, V::AbsBelow(y - ry, tieLimit));
    ok = V::And(ok, V::AbsBelow(x, maxCoordinate));
    ok = V::And(ok, V::AbsBelow(y, maxCoordinate));
    V::Store(xs, rx);
    V::Store(ys, ry);
    const int okLanes = V::Bits(ok);
    if (okLanes != kAllLanes) FixCurveLanes(in, okLanes, V::kLanes, first, xs, ys);
  }

  Real tieLimit, maxCoordinate;
  bool placed, scaled;
  Real centre, scale, turnCos, turnSin;
  bool viewed;
  Real zoom, viewX, viewY;
};

// Turns the row's cosines and sines by the angle whose cosine and sine are c and s.
template <class V>
void TurnRow(double c, double s, typename V::Real& cos, typename V::Real& sin) {
  const typename V::Real tc = V::Set1(c), ts = V::Set1(s);
  const typename V::Real turnedCos = cos * tc - sin * ts;
  sin = sin * tc + cos * ts;
  cos = turnedCos;
}

template <class V>
void VectorCurvePoints(const CurveKernelInput& in, int32_t first, int32_t count, int32_t* xs,
                       int32_t* ys) {
  using Real = typename V::Real;
  constexpr int kLanes = V::kLanes;
  constexpr int kRows = CurvePointGenerator::kRows;
  const CurveGeometry& g = in.g;
  const Real degree = V::Set1(kRadiansPerDegree);
  const Real slow = V::Set1(g.slow);
  const Real sigma = V::Set1(g.sigma);
  const Real g1 = V::Set1(g.g1);
  const Real g2 = V::Set1(g.g2);
  const Real movement = V::Set1(g.movement);
  const Real d = V::Set1(g.d);
  const Real h = V::Set1(g.h);
  const Real r2 = V::Set1(g.r2);
  const Real f = V::Set1(g.f);
  const RowStore<V> row(in);

  int32_t k = 0;
  while (count - k >= kLanes) {
    // One row exactly, in the operations and order of CurvePointAt.
    const Real i = V::Index(first + k);
    const Real t = (i * degree) / slow;
    const Real phi = ((sigma * t) * g1) / g2 + movement * t;
    const Real armCos0 = V::Cos(t), armSin0 = V::Sin(t);
    const Real penCos0 = V::Cos(phi), penSin0 = V::Sin(phi);
    const int rowsLeft = (count - k) / kLanes;
    const int rows = rowsLeft < kRows ? rowsLeft : kRows;
    for (int r = 0; r < rows; ++r, k += kLanes) {
      Real armCos = armCos0, armSin = armSin0, penCos = penCos0, penSin = penSin0;
      if (r > 0) {
        TurnRow<V>(in.armCos[r], in.armSin[r], armCos, armSin);
        TurnRow<V>(in.penCos[r], in.penSin[r], penCos, penSin);
      }
      const Real xc = armCos * d + h;
      const Real yc = armSin * d + h;
      Real x = (penCos * r2) * f + xc;
      Real y = (penSin * r2) * f + yc;
      row.Store(in, x, y, first + k, xs + k, ys + k);
    }
  }
  ScalarCurvePoints(in, first + k, count - k, xs + k, ys + k);
}

// A track's run on one piece: the ring's rows with a centre that moves along a line (a straight
// side) or whose arm turns about the piece's centre (an arc).
template <class V>
void VectorTrackRunPoints(const CurveKernelInput& in, const TrackRunInput& run, int32_t count,
                          int32_t* xs, int32_t* ys) {
  using Real = typename V::Real;
  constexpr int kLanes = V::kLanes;
  constexpr int kRows = CurvePointGenerator::kRows;
  const Real hx = V::Set1(run.hx), hy = V::Set1(run.hy);
  const Real vx = V::Set1(run.vx), vy = V::Set1(run.vy);
  const Real d = V::Set1(run.d), f = V::Set1(run.f);
  const Real a0 = V::Set1(run.a0), da = V::Set1(run.da);
  const Real p0 = V::Set1(run.p0), dp = V::Set1(run.dp);
  const Real rowLanes = V::Set1(kLanes);
  const RowStore<V> row(in);

  int32_t k = 0;
  while (count - k >= kLanes) {
    Real j = V::Index(k);
    const Real a = a0 + j * da;
    const Real p = p0 + j * dp;
    const Real armCos0 = V::Cos(a), armSin0 = V::Sin(a);
    const Real penCos0 = V::Cos(p), penSin0 = V::Sin(p);
    const int rowsLeft = (count - k) / kLanes;
    const int rows = rowsLeft < kRows ? rowsLeft : kRows;
    for (int r = 0; r < rows; ++r, k += kLanes, j = j + rowLanes) {
      Real armCos = armCos0, armSin = armSin0, penCos = penCos0, penSin = penSin0;
      if (r > 0) {
        TurnRow<V>(run.armCos[r], run.armSin[r], armCos, armSin);
        TurnRow<V>(run.penCos[r], run.penSin[r], penCos, penSin);
      }
      const Real x = hx + j * vx + armCos * d + penCos * f;
      const Real y = hy + j * vy + armSin * d + penSin * f;
      row.Store(in, x, y, run.first + k, xs + k, ys + k);
    }
  }
  ScalarCurvePoints(in, run.first + k, count - k, xs + k, ys + k);
}

// A shaped wheel's pens in the track's units, already computed: only the picture's scale, the
// placement and the rounding are done here, in the operations and order of the scalar path.
template <class V>
void VectorShapedPixels(const CurveKernelInput& in, const double* px, const double* py,
                        int32_t first, int32_t count, int32_t* xs, int32_t* ys) {
  using Real = typename V::Real;
  constexpr int kLanes = V::kLanes;
  const Real h = V::Set1(in.g.h), scale = V::Set1(in.g.trackScale);
  const RowStore<V> row(in);
  int32_t k = 0;
  for (; count - k >= kLanes; k += kLanes) {
    const Real x = h + scale * V::Load(px + k);
    const Real y = h + scale * V::Load(py + k);
    row.Store(in, x, y, first + k, xs + k, ys + k);
  }
  ScalarCurvePoints(in, first + k, count - k, xs + k, ys + k);
}

}  // namespace
