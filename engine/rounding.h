// Real to integer conversion of the painter: nearest integer, an exact half going to the even one.
#pragma once

#include <cmath>
#include <cstdint>

// Round half to even (the default floating-point rounding mode) into 32 bits. Results beyond the
// 32-bit range saturate and NaN gives INT32_MIN, so every double has a defined result; such
// values only arise from inputs far outside the window's ranges.
inline int32_t RoundToInt32(double v) {
  const double r = std::nearbyint(v);
  if (!(r > -2147483648.0)) return INT32_MIN;  // also NaN
  if (r >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(r);
}
