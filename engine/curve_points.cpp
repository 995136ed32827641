#include "engine/curve_points.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/rounding.h"

// glibc's vector sine and cosine (libmvec), named by the x86-64 vector function ABI.
extern "C" {
__attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_sin(__m512d);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_cos(__m512d);
}

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr int kRows = CurvePointGenerator::kRows;

// The vector kernels evaluate sine and cosine exactly (to a few ulp) for one row of lanes and
// turn that row by a fixed angle for each further row. Every angle the scalar formulas use is a
// few roundings away from the real one, so beyond 2^-53 x 20 x this bound (about 2.2e-10 rad)
// the turned values do not stray from the scalar ones; the bound is far above anything the
// window's ranges give (the pen angle stays below 15,000 rad).
constexpr double kMaxVectorAngle = 1e5;
// Coordinates beyond this go through the scalar rounding, which saturates.
constexpr double kMaxVectorCoordinate = 2e9;

// With sines and cosines within 2.3e-10 of the scalar ones, x and y stay within 2.3e-10 x
// (|d| + |r2 f|) plus a few ulp of the scalar values: far less than this tolerance. A point
// whose coordinates are further than this from a half-pixel tie therefore rounds to the same
// pixel on both paths; points nearer to a tie are recomputed with the scalar formulas.
double TieTolerance(const CurveGeometry& g) {
  return 1e-8 * (1 + std::fabs(g.h) + std::fabs(g.d) + std::fabs(g.r2 * g.f));
}

// Vector paths only pay off where the tolerance leaves most points alone.
bool VectorUsable(const CurveGeometry& g) {
  return TieTolerance(g) < 0.01;
}

// What the kernels share besides the geometry.
struct KernelInput {
  const CurveGeometry& g;
  double tolerance;
  const double* armCos;
  const double* armSin;
  const double* penCos;
  const double* penSin;
};

void ScalarPoints(const CurveGeometry& g, int32_t first, int32_t count, int32_t* xs, int32_t* ys) {
  for (int32_t k = 0; k < count; ++k) {
    const CurvePixel p = CurvePointAt(g, first + k);
    xs[k] = p.x;
    ys[k] = p.y;
  }
}

void FixLanes(const CurveGeometry& g, int okLanes, int lanes, int32_t first, int32_t* xs,
              int32_t* ys) {
  for (int lane = 0; lane < lanes; ++lane) {
    if (okLanes & (1 << lane)) continue;
    const CurvePixel p = CurvePointAt(g, first + lane);
    xs[lane] = p.x;
    ys[lane] = p.y;
  }
}

__attribute__((target("avx2"))) void Avx2Points(const KernelInput& in, int32_t first, int32_t count,
                                                int32_t* xs, int32_t* ys) {
  constexpr int kLanes = 4;
  const CurveGeometry& g = in.g;
  const __m256d degree = _mm256_set1_pd(kRadiansPerDegree);
  const __m256d slow = _mm256_set1_pd(g.slow);
  const __m256d sigma = _mm256_set1_pd(g.sigma);
  const __m256d g1 = _mm256_set1_pd(g.g1);
  const __m256d g2 = _mm256_set1_pd(g.g2);
  const __m256d movement = _mm256_set1_pd(g.movement);
  const __m256d d = _mm256_set1_pd(g.d);
  const __m256d h = _mm256_set1_pd(g.h);
  const __m256d r2 = _mm256_set1_pd(g.r2);
  const __m256d f = _mm256_set1_pd(g.f);
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m256d tieLimit = _mm256_set1_pd(0.5 - in.tolerance);
  const __m256d maxCoordinate = _mm256_set1_pd(kMaxVectorCoordinate);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

  int32_t k = 0;
  while (count - k >= kLanes) {
    // One row exactly, in the operations and order of CurvePointAt.
    const __m256d i = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(first + k), lanes));
    const __m256d t = _mm256_div_pd(_mm256_mul_pd(i, degree), slow);
    const __m256d phi = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(sigma, t), g1), g2),
                                      _mm256_mul_pd(movement, t));
    const __m256d armCos0 = _ZGVdN4v_cos(t), armSin0 = _ZGVdN4v_sin(t);
    const __m256d penCos0 = _ZGVdN4v_cos(phi), penSin0 = _ZGVdN4v_sin(phi);
    const int rows = std::min(kRows, (count - k) / kLanes);
    for (int r = 0; r < rows; ++r, k += kLanes) {
      __m256d armCos = armCos0, armSin = armSin0, penCos = penCos0, penSin = penSin0;
      if (r > 0) {
        const __m256d ac = _mm256_set1_pd(in.armCos[r]), as = _mm256_set1_pd(in.armSin[r]);
        const __m256d pc = _mm256_set1_pd(in.penCos[r]), ps = _mm256_set1_pd(in.penSin[r]);
        armCos = _mm256_sub_pd(_mm256_mul_pd(armCos0, ac), _mm256_mul_pd(armSin0, as));
        armSin = _mm256_add_pd(_mm256_mul_pd(armSin0, ac), _mm256_mul_pd(armCos0, as));
        penCos = _mm256_sub_pd(_mm256_mul_pd(penCos0, pc), _mm256_mul_pd(penSin0, ps));
        penSin = _mm256_add_pd(_mm256_mul_pd(penSin0, pc), _mm256_mul_pd(penCos0, ps));
      }
      const __m256d xc = _mm256_add_pd(_mm256_mul_pd(armCos, d), h);
      const __m256d yc = _mm256_add_pd(_mm256_mul_pd(armSin, d), h);
      const __m256d x = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(penCos, r2), f), xc);
      const __m256d y = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(penSin, r2), f), yc);
      const __m256d rx = _mm256_round_pd(x, kRound);
      const __m256d ry = _mm256_round_pd(y, kRound);
      // Ordered comparisons: a NaN fails them and sends the lane to the scalar path.
      __m256d ok =
          _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(x, rx), absMask), tieLimit, _CMP_LT_OQ);
      ok = _mm256_and_pd(
          ok, _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(y, ry), absMask), tieLimit, _CMP_LT_OQ));
      ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(x, absMask), maxCoordinate, _CMP_LT_OQ));
      ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(y, absMask), maxCoordinate, _CMP_LT_OQ));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + k), _mm256_cvtpd_epi32(rx));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ys + k), _mm256_cvtpd_epi32(ry));
      const int okLanes = _mm256_movemask_pd(ok);
      if (okLanes != 0xF) FixLanes(g, okLanes, kLanes, first + k, xs + k, ys + k);
    }
  }
  ScalarPoints(g, first + k, count - k, xs + k, ys + k);
}

__attribute__((target("avx512f"))) void Avx512Points(const KernelInput& in, int32_t first,
                                                     int32_t count, int32_t* xs, int32_t* ys) {
  constexpr int kLanes = 8;
  const CurveGeometry& g = in.g;
  const __m512d degree = _mm512_set1_pd(kRadiansPerDegree);
  const __m512d slow = _mm512_set1_pd(g.slow);
  const __m512d sigma = _mm512_set1_pd(g.sigma);
  const __m512d g1 = _mm512_set1_pd(g.g1);
  const __m512d g2 = _mm512_set1_pd(g.g2);
  const __m512d movement = _mm512_set1_pd(g.movement);
  const __m512d d = _mm512_set1_pd(g.d);
  const __m512d h = _mm512_set1_pd(g.h);
  const __m512d r2 = _mm512_set1_pd(g.r2);
  const __m512d f = _mm512_set1_pd(g.f);
  const __m512d tieLimit = _mm512_set1_pd(0.5 - in.tolerance);
  const __m512d maxCoordinate = _mm512_set1_pd(kMaxVectorCoordinate);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  // The masked forms with every lane on: GCC 12 warns about the unmasked ones' undefined source.
  constexpr __mmask8 kAll = 0xFF;

  int32_t k = 0;
  while (count - k >= kLanes) {
    const __m512d i =
        _mm512_maskz_cvtepi32_pd(kAll, _mm256_add_epi32(_mm256_set1_epi32(first + k), lanes));
    const __m512d t = _mm512_div_pd(_mm512_mul_pd(i, degree), slow);
    const __m512d phi = _mm512_add_pd(_mm512_div_pd(_mm512_mul_pd(_mm512_mul_pd(sigma, t), g1), g2),
                                      _mm512_mul_pd(movement, t));
    const __m512d armCos0 = _ZGVeN8v_cos(t), armSin0 = _ZGVeN8v_sin(t);
    const __m512d penCos0 = _ZGVeN8v_cos(phi), penSin0 = _ZGVeN8v_sin(phi);
    const int rows = std::min(kRows, (count - k) / kLanes);
    for (int r = 0; r < rows; ++r, k += kLanes) {
      __m512d armCos = armCos0, armSin = armSin0, penCos = penCos0, penSin = penSin0;
      if (r > 0) {
        const __m512d ac = _mm512_set1_pd(in.armCos[r]), as = _mm512_set1_pd(in.armSin[r]);
        const __m512d pc = _mm512_set1_pd(in.penCos[r]), ps = _mm512_set1_pd(in.penSin[r]);
        armCos = _mm512_sub_pd(_mm512_mul_pd(armCos0, ac), _mm512_mul_pd(armSin0, as));
        armSin = _mm512_add_pd(_mm512_mul_pd(armSin0, ac), _mm512_mul_pd(armCos0, as));
        penCos = _mm512_sub_pd(_mm512_mul_pd(penCos0, pc), _mm512_mul_pd(penSin0, ps));
        penSin = _mm512_add_pd(_mm512_mul_pd(penSin0, pc), _mm512_mul_pd(penCos0, ps));
      }
      const __m512d xc = _mm512_add_pd(_mm512_mul_pd(armCos, d), h);
      const __m512d yc = _mm512_add_pd(_mm512_mul_pd(armSin, d), h);
      const __m512d x = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(penCos, r2), f), xc);
      const __m512d y = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(penSin, r2), f), yc);
      const __m512d rx = _mm512_maskz_roundscale_pd(kAll, x, kRound);
      const __m512d ry = _mm512_maskz_roundscale_pd(kAll, y, kRound);
      __mmask8 ok = _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(x, rx)), tieLimit, _CMP_LT_OQ);
      ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(y, ry)), tieLimit, _CMP_LT_OQ);
      ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(x), maxCoordinate, _CMP_LT_OQ);
      ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(y), maxCoordinate, _CMP_LT_OQ);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(xs + k), _mm512_maskz_cvtpd_epi32(kAll, rx));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(ys + k), _mm512_maskz_cvtpd_epi32(kAll, ry));
      if (ok != kAll) FixLanes(g, ok, kLanes, first + k, xs + k, ys + k);
    }
  }
  ScalarPoints(g, first + k, count - k, xs + k, ys + k);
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

bool CurveKernelSupported(CurveKernel kernel) {
  switch (kernel) {
    case CurveKernel::kScalar:
      return true;
    case CurveKernel::kAvx2:
      return __builtin_cpu_supports("avx2");
    case CurveKernel::kAvx512:
      return __builtin_cpu_supports("avx512f");
  }
  return false;
}

CurveKernel FastestCurveKernel() {
  if (CurveKernelSupported(CurveKernel::kAvx512)) return CurveKernel::kAvx512;
  if (CurveKernelSupported(CurveKernel::kAvx2)) return CurveKernel::kAvx2;
  return CurveKernel::kScalar;
}

CurvePointGenerator::CurvePointGenerator(const CurveGeometry& geometry, CurveKernel kernel)
    : geometry_(geometry), kernel_(kernel), tolerance_(TieTolerance(geometry)) {
  if (!CurveKernelSupported(kernel_) || !VectorUsable(geometry_)) kernel_ = CurveKernel::kScalar;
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
}

void CurvePointGenerator::Compute(int32_t first, int32_t count, int32_t* xs, int32_t* ys) const {
  if (count <= 0) return;
  const CurveGeometry& g = geometry_;
  // The angles grow in size with the point index: the last point has the largest.
  const double lastArm =
      std::fabs((static_cast<double>(first + count - 1) * kRadiansPerDegree) / g.slow);
  const double lastPen = lastArm * (std::fabs(g.sigma * g.g1 / g.g2) + std::fabs(g.movement));
  const bool inRange = lastArm <= kMaxVectorAngle && lastPen <= kMaxVectorAngle;
  const KernelInput in{g, tolerance_, armCos_, armSin_, penCos_, penSin_};
  switch (inRange ? kernel_ : CurveKernel::kScalar) {
    case CurveKernel::kAvx512:
      Avx512Points(in, first, count, xs, ys);
      return;
    case CurveKernel::kAvx2:
      Avx2Points(in, first, count, xs, ys);
      return;
    case CurveKernel::kScalar:
      ScalarPoints(g, first, count, xs, ys);
      return;
  }
}

void ComputeCurvePoints(CurveKernel kernel, const CurveGeometry& geometry, int32_t first,
                        int32_t count, int32_t* xs, int32_t* ys) {
  CurvePointGenerator(geometry, kernel).Compute(first, count, xs, ys);
}
