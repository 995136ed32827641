// Which of the x86-64 vector kernels this CPU runs. Compiled for the baseline x86-64, unlike the
// kernels' own files.
#include "engine/geometry/curve_points_kernels.h"

bool CpuRunsCurveKernel(CurveKernel kernel) {
  switch (kernel) {
    case CurveKernel::kAvx2:
      return __builtin_cpu_supports("avx2");
    case CurveKernel::kAvx512:
      return __builtin_cpu_supports("avx512f");
    case CurveKernel::kScalar:
      break;
  }
  return false;
}
