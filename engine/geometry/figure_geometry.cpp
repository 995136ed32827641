#include "engine/geometry/figure_geometry.h"

#include "engine/geometry/gear.h"
#include "engine/int32_wrap.h"
#include "engine/rounding.h"

FigureGeometry MakeFigureGeometry(int32_t width, int32_t height, const FigureSettings& s) {
  FigureGeometry f;
  f.cycles = CycleCount(s.g1, s.g2);
  f.margin = RoundToInt32(height * (1.0 / 21));
  f.half = DivTrunc(height, 2);
  // g makes |d| + r2 equal the outer radius, so a hole at 10/10 just reaches it.
  int32_t g;
  if (s.side == 0) {
    g = s.g1 < s.g2 ? WrapSub(WrapMul(2, s.g2), s.g1) : s.g1;
  } else {
    g = WrapAdd(s.g1, WrapMul(2, s.g2));
  }
  const int32_t sigma = WrapSub(WrapMul(2, s.side), 1);

  f.outer = WrapSub(f.half, f.margin);
  f.r1 = (s.g1 * f.outer) / g;
  const double r2 = (s.g2 * f.outer) / g;
  f.curve.h = f.half;
  f.curve.d = sigma * r2 + f.r1;
  f.curve.r2 = r2;
  f.curve.f = s.hole / 10.0;
  f.curve.sigma = sigma;
  f.curve.g1 = s.g1;
  f.curve.g2 = s.g2;
  f.curve.movement = s.movement;
  f.curve.slow = s.slow;

  f.penWidth = DivTrunc(width, 1200);
  f.lastPoint = WrapMul(WrapMul(s.slow, 360), f.cycles);
  return f;
}
