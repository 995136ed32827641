#include "engine/geometry/gear.h"

#include <utility>

#include "engine/error.h"

int32_t GreatestCommonDivisor(int32_t a, int32_t b) {
  if (b > a) std::swap(a, b);
  // The first remainder is always taken, so a zero here is the caller's zero divisor.
  do {
    const int32_t r = ModTrunc(a, b);
    a = b;
    b = r;
  } while (b != 0);
  return a;
}

int32_t CycleCount(int32_t g1, int32_t g2) {
  return DivTrunc(g2, GreatestCommonDivisor(g1, g2));
}

int32_t DivTrunc(int32_t a, int32_t b) {
  if (b == 0) throw GyrelError(kDivByZeroMessage);
  if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
  return a / b;
}

int32_t ModTrunc(int32_t a, int32_t b) {
  if (b == 0) throw GyrelError(kDivByZeroMessage);
  if (b == -1) return 0;
  return a % b;
}
