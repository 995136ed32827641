// Settings that divide by zero in the painter, shared by the call-level and pixel-level tests.
#pragma once

#include "engine/design/figure_settings.h"

struct ZeroDivisorCase {
  const char* name;
  FigureSettings settings;
};

inline ZeroDivisorCase MakeZeroDivisorCase(const char* name, int32_t g1, int32_t g2, int32_t slow,
                                           int32_t step) {
  ZeroDivisorCase c{name, {}};
  c.settings.g1 = g1;
  c.settings.g2 = g2;
  c.settings.slow = slow;
  c.settings.colorStep = step;
  return c;
}

// A gear count of 0 divides in the cycle count, a Slow or colour step of 0 at the first point.
inline const ZeroDivisorCase kZeroDivisorCases[] = {
    MakeZeroDivisorCase("gear 1", 0, 43, 1, 1),
    MakeZeroDivisorCase("gear 2", 100, 0, 1, 1),
    MakeZeroDivisorCase("slow", 100, 43, 0, 1),
    MakeZeroDivisorCase("colour step", 100, 43, 1, 0),
};
