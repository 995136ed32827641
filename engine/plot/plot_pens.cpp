/*
 * Matches a colour to a pen by straight-line distance in L*a*b*. NearestPen tries each pen through
 * ColorDifference, where ToLab undoes the sRGB curve with Linear, mixes the channels into X, Y and
 * Z and bends those with LabCurve.
 */
#include "engine/plot/plot_pens.h"

#include <array>
#include <cmath>

namespace {

struct Lab {
  double l, a, b;
};

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabCurve(double t) {
  constexpr double kDelta = 6.0 / 29;
  // The two branches meet at t = (6/29)^3, where both give 6/29, so the curve has no jump.
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29;
}

Lab ToLab(TColor color) {
  // Red is the lowest byte; the top byte is ignored.
  const double r = Linear(color & 0xFF), g = Linear((color >> 8) & 0xFF),
               b = Linear((color >> 16) & 0xFF);
  // sRGB to XYZ, each divided by the D65 white's own X, Y, Z.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

}  // namespace

double ColorDifference(TColor a, TColor b) {
  const Lab p = ToLab(a), q = ToLab(b);
  return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
}

size_t NearestPen(std::span<const TColor> pens, TColor color) {
  size_t best = 0;
  double nearest = INFINITY;
  for (size_t n = 0; n < pens.size(); ++n) {
    const double d = ColorDifference(pens[n], color);
    if (d < nearest) {
      nearest = d;
      best = n;
    }
  }
  return best;
}
