#include "engine/curve_points.h"

#include <immintrin.h>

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

// Beyond this, trust only the scalar functions (never reached within the window's ranges).
constexpr double kMaxVectorAngle = 1e6;
// Coordinates beyond this go through the scalar rounding, which saturates.
constexpr double kMaxVectorCoordinate = 2e9;

// A vector sine or cosine is within a few ulp of the scalar one, which moves x or y by far less
// than this; a point whose coordinates are further than this from a half-pixel tie therefore
// rounds to the same pixel on both paths. Points nearer to a tie are recomputed.
double TieTolerance(const CurveGeometry& g) {
  return 1e-9 * (1 + std::fabs(g.h) + std::fabs(g.d) + std::fabs(g.r2 * g.f));
}

// Vector paths only pay off where the tolerance leaves most points alone.
bool VectorUsable(const CurveGeometry& g) {
  return TieTolerance(g) < 0.01;
}

void ScalarPoints(const CurveGeometry& g, int32_t first, int32_t count, int32_t* xs, int32_t* ys) {
  for (int32_t k = 0; k < count; ++k) {
    const CurvePixel p = CurvePointAt(g, first + k);
    xs[k] = p.x;
    ys[k] = p.y;
  }
}

__attribute__((target("avx2"))) void Avx2Points(const CurveGeometry& g, int32_t first,
                                                int32_t count, int32_t* xs, int32_t* ys) {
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
  const __m256d tieLimit = _mm256_set1_pd(0.5 - TieTolerance(g));
  const __m256d maxAngle = _mm256_set1_pd(kMaxVectorAngle);
  const __m256d maxCoordinate = _mm256_set1_pd(kMaxVectorCoordinate);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);

  int32_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const __m256d i = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(first + k), lanes));
    // Same operations in the same order as CurvePointAt, so only sin and cos can differ.
    const __m256d t = _mm256_div_pd(_mm256_mul_pd(i, degree), slow);
    const __m256d phi = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(sigma, t), g1), g2),
                                      _mm256_mul_pd(movement, t));
    const __m256d xc = _mm256_add_pd(_mm256_mul_pd(_ZGVdN4v_cos(t), d), h);
    const __m256d yc = _mm256_add_pd(_mm256_mul_pd(_ZGVdN4v_sin(t), d), h);
    const __m256d x = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(_ZGVdN4v_cos(phi), r2), f), xc);
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(_ZGVdN4v_sin(phi), r2), f), yc);
    const __m256d rx = _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d ry = _mm256_round_pd(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // Ordered comparisons: a NaN anywhere fails them and sends the lane to the scalar path.
    __m256d ok = _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(x, rx), absMask), tieLimit, _CMP_LT_OQ);
    ok = _mm256_and_pd(
        ok, _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(y, ry), absMask), tieLimit, _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(x, absMask), maxCoordinate, _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(y, absMask), maxCoordinate, _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(t, absMask), maxAngle, _CMP_LE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(phi, absMask), maxAngle, _CMP_LE_OQ));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + k), _mm256_cvtpd_epi32(rx));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ys + k), _mm256_cvtpd_epi32(ry));
    const int okLanes = _mm256_movemask_pd(ok);
    if (okLanes != 0xF) {
      for (int lane = 0; lane < 4; ++lane) {
        if (okLanes & (1 << lane)) continue;
        const CurvePixel p = CurvePointAt(g, first + k + lane);
        xs[k + lane] = p.x;
        ys[k + lane] = p.y;
      }
    }
  }
  ScalarPoints(g, first + k, count - k, xs + k, ys + k);
}

__attribute__((target("avx512f"))) void Avx512Points(const CurveGeometry& g, int32_t first,
                                                     int32_t count, int32_t* xs, int32_t* ys) {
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
  const __m512d tieLimit = _mm512_set1_pd(0.5 - TieTolerance(g));
  const __m512d maxAngle = _mm512_set1_pd(kMaxVectorAngle);
  const __m512d maxCoordinate = _mm512_set1_pd(kMaxVectorCoordinate);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  // The masked forms with every lane on: GCC 12 warns about the unmasked ones' undefined source.
  constexpr __mmask8 kAll = 0xFF;

  int32_t k = 0;
  for (; k + 8 <= count; k += 8) {
    const __m512d i =
        _mm512_maskz_cvtepi32_pd(kAll, _mm256_add_epi32(_mm256_set1_epi32(first + k), lanes));
    const __m512d t = _mm512_div_pd(_mm512_mul_pd(i, degree), slow);
    const __m512d phi = _mm512_add_pd(_mm512_div_pd(_mm512_mul_pd(_mm512_mul_pd(sigma, t), g1), g2),
                                      _mm512_mul_pd(movement, t));
    const __m512d xc = _mm512_add_pd(_mm512_mul_pd(_ZGVeN8v_cos(t), d), h);
    const __m512d yc = _mm512_add_pd(_mm512_mul_pd(_ZGVeN8v_sin(t), d), h);
    const __m512d x = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(_ZGVeN8v_cos(phi), r2), f), xc);
    const __m512d y = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(_ZGVeN8v_sin(phi), r2), f), yc);
    const __m512d rx = _mm512_maskz_roundscale_pd(kAll, x, kRound);
    const __m512d ry = _mm512_maskz_roundscale_pd(kAll, y, kRound);
    __mmask8 ok = _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(x, rx)), tieLimit, _CMP_LT_OQ);
    ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(y, ry)), tieLimit, _CMP_LT_OQ);
    ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(x), maxCoordinate, _CMP_LT_OQ);
    ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(y), maxCoordinate, _CMP_LT_OQ);
    ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(t), maxAngle, _CMP_LE_OQ);
    ok &= _mm512_cmp_pd_mask(_mm512_abs_pd(phi), maxAngle, _CMP_LE_OQ);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(xs + k), _mm512_maskz_cvtpd_epi32(kAll, rx));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ys + k), _mm512_maskz_cvtpd_epi32(kAll, ry));
    if (ok != 0xFF) {
      for (int lane = 0; lane < 8; ++lane) {
        if (ok & (1 << lane)) continue;
        const CurvePixel p = CurvePointAt(g, first + k + lane);
        xs[k + lane] = p.x;
        ys[k + lane] = p.y;
      }
    }
  }
  ScalarPoints(g, first + k, count - k, xs + k, ys + k);
}

}  // namespace

// Kept out of line so that the scalar path and the vector kernels' tie recomputation run the very
// same instructions.
__attribute__((noinline)) CurvePixel CurvePointAt(const CurveGeometry& g, int32_t i) {
  const double t = (static_cast<double>(i) * kRadiansPerDegree) / g.slow;
  const double phi = ((g.sigma * t) * g.g1) / g.g2 + g.movement * t;
  const double xc = std::cos(t) * g.d + g.h;
  const double yc = std::sin(t) * g.d + g.h;
  const double x = (std::cos(phi) * g.r2) * g.f + xc;
  const double y = (std::sin(phi) * g.r2) * g.f + yc;
  return {RoundToInt32(x), RoundToInt32(y)};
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

void ComputeCurvePoints(CurveKernel kernel, const CurveGeometry& geometry, int32_t first,
                        int32_t count, int32_t* xs, int32_t* ys) {
  if (kernel != CurveKernel::kScalar &&
      (!CurveKernelSupported(kernel) || !VectorUsable(geometry))) {
    kernel = CurveKernel::kScalar;
  }
  switch (kernel) {
    case CurveKernel::kAvx512:
      Avx512Points(geometry, first, count, xs, ys);
      return;
    case CurveKernel::kAvx2:
      Avx2Points(geometry, first, count, xs, ys);
      return;
    case CurveKernel::kScalar:
      ScalarPoints(geometry, first, count, xs, ys);
      return;
  }
}
