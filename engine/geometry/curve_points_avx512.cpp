// The vector kernel for AVX-512: eight points at a time. This file is compiled with -mavx512f,
// so nothing in it may run before CpuRunsCurveKernel(CurveKernel::kAvx512) has said yes.
#include <immintrin.h>

#include <cstdint>

#include "engine/geometry/curve_points_kernels.h"
#include "engine/geometry/curve_points_vector.h"

// glibc's vector sine and cosine (libmvec), named by the x86-64 vector function ABI.
extern "C" {
__m512d _ZGVeN8v_sin(__m512d);
__m512d _ZGVeN8v_cos(__m512d);
}

namespace {

// The masked forms with every lane on: GCC 12 warns about the unmasked ones' undefined source.
constexpr __mmask8 kAll = 0xFF;

struct Avx512Lanes {
  using Real = __m512d;
  using Mask = __mmask8;
  static constexpr int kLanes = 8;

  static Real Set1(double v) { return _mm512_set1_pd(v); }
  static Real Index(int32_t n) {
    return _mm512_maskz_cvtepi32_pd(
        kAll, _mm256_add_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  }
  static Real Cos(Real v) { return _ZGVeN8v_cos(v); }
  static Real Sin(Real v) { return _ZGVeN8v_sin(v); }
  static Real Round(Real v) {
    return _mm512_maskz_roundscale_pd(kAll, v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  static Mask AbsBelow(Real v, Real limit) {
    return _mm512_cmp_pd_mask(_mm512_abs_pd(v), limit, _CMP_LT_OQ);
  }
  static Mask And(Mask a, Mask b) { return a & b; }
  static int Bits(Mask m) { return m; }
  static Real Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(int32_t* p, Real v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_maskz_cvtpd_epi32(kAll, v));
  }
};

}  // namespace

void Avx512CurvePoints(const CurveKernelInput& in, int32_t first, int32_t count, int32_t* xs,
                       int32_t* ys) {
  VectorCurvePoints<Avx512Lanes>(in, first, count, xs, ys);
}

void Avx512TrackRunPoints(const CurveKernelInput& in, const TrackRunInput& run, int32_t count,
                          int32_t* xs, int32_t* ys) {
  VectorTrackRunPoints<Avx512Lanes>(in, run, count, xs, ys);
}

void Avx512ShapedPixels(const CurveKernelInput& in, const double* px, const double* py,
                        int32_t first, int32_t count, int32_t* xs, int32_t* ys) {
  VectorShapedPixels<Avx512Lanes>(in, px, py, first, count, xs, ys);
}
