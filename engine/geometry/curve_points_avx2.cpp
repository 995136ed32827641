// The vector kernel for AVX2: four points at a time. This file is compiled with -mavx2, so
// nothing in it may run before CpuRunsCurveKernel(CurveKernel::kAvx2) has said yes.
#include <immintrin.h>

#include <cstdint>

#include "engine/geometry/curve_points_kernels.h"
#include "engine/geometry/curve_points_vector.h"

// glibc's vector sine and cosine (libmvec), named by the x86-64 vector function ABI.
extern "C" {
__m256d _ZGVdN4v_sin(__m256d);
__m256d _ZGVdN4v_cos(__m256d);
}

namespace {

struct Avx2Lanes {
  using Real = __m256d;
  using Mask = __m256d;  // all ones in the lanes that held
  static constexpr int kLanes = 4;

  static Real Set1(double v) { return _mm256_set1_pd(v); }
  static Real Index(int32_t n) {
    return _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(n), _mm_setr_epi32(0, 1, 2, 3)));
  }
  static Real Cos(Real v) { return _ZGVdN4v_cos(v); }
  static Real Sin(Real v) { return _ZGVdN4v_sin(v); }
  static Real Round(Real v) {
    return _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  static Mask AbsBelow(Real v, Real limit) {
    const Real absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    return _mm256_cmp_pd(_mm256_and_pd(v, absMask), limit, _CMP_LT_OQ);
  }
  static Mask And(Mask a, Mask b) { return _mm256_and_pd(a, b); }
  static int Bits(Mask m) { return _mm256_movemask_pd(m); }
  static Real Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(int32_t* p, Real v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtpd_epi32(v));
  }
};

}  // namespace

void Avx2CurvePoints(const CurveKernelInput& in, int32_t first, int32_t count, int32_t* xs,
                     int32_t* ys) {
  VectorCurvePoints<Avx2Lanes>(in, first, count, xs, ys);
}

void Avx2TrackRunPoints(const CurveKernelInput& in, const TrackRunInput& run, int32_t count,
                        int32_t* xs, int32_t* ys) {
  VectorTrackRunPoints<Avx2Lanes>(in, run, count, xs, ys);
}

void Avx2ShapedPixels(const CurveKernelInput& in, const double* px, const double* py, int32_t first,
                      int32_t count, int32_t* xs, int32_t* ys) {
  VectorShapedPixels<Avx2Lanes>(in, px, py, first, count, xs, ys);
}
