// Gear arithmetic: the greatest common divisor of two tooth counts and the cycle count.
#pragma once

#include <cstdint>

// Euclid by truncating remainders, larger argument first. Throws GyrelError when the smaller
// argument is 0. Defined for every pair of 32-bit values.
int32_t GreatestCommonDivisor(int32_t a, int32_t b);

// Turns of the arm before the curve closes: g2 div GreatestCommonDivisor(g1, g2).
int32_t CycleCount(int32_t g1, int32_t g2);

// Truncating 32-bit division and remainder that wrap instead of overflowing (INT32_MIN / -1 is
// INT32_MIN, INT32_MIN % -1 is 0) and throw GyrelError for a zero divisor.
int32_t DivTrunc(int32_t a, int32_t b);
int32_t ModTrunc(int32_t a, int32_t b);
