#include "engine/geometry/figure_geometry.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/error.h"
#include "engine/geometry/gear.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/int32_wrap.h"
#include "engine/rounding.h"

namespace {

// g makes |d| + r2 equal the outer radius, so a hole at 10/10 just reaches it.
void SizeRing(const FigureSettings& s, FigureGeometry& f) {
  int32_t g;
  if (s.side == 0) {
    g = s.g1 < s.g2 ? WrapSub(WrapMul(2, s.g2), s.g1) : s.g1;
  } else {
    g = WrapAdd(s.g1, WrapMul(2, s.g2));
  }
  f.r1 = (s.g1 * f.outer) / g;
  const double r2 = (s.g2 * f.outer) / g;
  f.curve.d = f.curve.sigma * r2 + f.r1;
  f.curve.r2 = r2;
}

// A polygon or lobed track: the wheel's farthest reach meets the outer radius, as a ring's does.
void SizeTrack(const FigureSettings& s, FigureGeometry& f) {
  if (const std::string refusal = TrackRefusal(s); !refusal.empty()) throw GyrelError(refusal);
  auto wheel = std::make_shared<const TrackWheel>(s);
  const double reach = wheel->FarthestReach();
  const double scale = f.outer / reach;
  // A circle of the track's teeth stands for the fixed piece where a radius is all that is asked.
  f.r1 = s.g1 * scale;
  f.curve.d = (reach - s.g2) * scale;
  f.curve.r2 = s.g2 * scale;
  f.curve.track = std::move(wheel);
  f.curve.trackScale = scale;
}

// The wheel of the figure: the last few are kept, as its scale walks every point of the curve and
// the painter, its cost and the animation each ask for the same figure's geometry in turn.
std::shared_ptr<const ShapedWheel> ShapedWheelOf(const Figure& figure) {
  static std::mutex mutex;
  static std::deque<std::pair<Figure, std::shared_ptr<const ShapedWheel>>> kept;
  {
    const std::lock_guard lock(mutex);
    for (const auto& [f, wheel] : kept) {
      if (f == figure) return wheel;
    }
  }
  auto wheel = std::make_shared<const ShapedWheel>(figure);
  const std::lock_guard lock(mutex);
  kept.emplace_front(figure, wheel);
  if (kept.size() > 4) kept.pop_back();
  return wheel;
}

// A shaped wheel: its centre's farthest distance over the curve's points plus its largest radius
// meets the outer radius.
void SizeShapedWheel(const FigureSettings& s, FigureGeometry& f) {
  if (const std::string refusal = TrackRefusal(s); !refusal.empty()) throw GyrelError(refusal);
  std::shared_ptr<const ShapedWheel> wheel = ShapedWheelOf(s);
  const double scale = f.outer / wheel->FarthestReach();
  f.r1 = s.g1 * scale;
  f.curve.d = (wheel->FarthestReach() - wheel->LargestRadius()) * scale;
  f.curve.r2 = wheel->LargestRadius() * scale;
  f.curve.shaped = std::move(wheel);
  f.curve.trackScale = scale;
}

}  // namespace

std::vector<CurvePoint> UnroundedFigurePoints(const Figure& figure, int32_t width, int32_t height) {
  if (const std::string refusal = TrackRefusal(figure); !refusal.empty()) throw GyrelError(refusal);
  FigureSettings settings;
  static_cast<Figure&>(settings) = figure;
  const FigureGeometry f = MakeFigureGeometry(width, height, settings);
  std::vector<CurvePoint> points;
  for (int32_t i = 0; i <= f.lastPoint; ++i)
    points.push_back(ExactCurvePointAt(f.curve, i));
  return points;
}

FigureGeometry MakeFigureGeometry(int32_t width, int32_t height, const FigureSettings& s) {
  FigureGeometry f;
  f.cycles = FigureCycles(s);
  f.margin = RoundToInt32(height * (1.0 / 21));
  f.half = DivTrunc(height, 2);
  f.outer = WrapSub(f.half, f.margin);
  f.curve.sigma = WrapSub(WrapMul(2, s.side), 1);
  if (RollsShapedWheel(s)) {
    SizeShapedWheel(s, f);
  } else if (s.track == static_cast<int32_t>(TrackKind::kRing)) {
    SizeRing(s, f);
  } else {
    SizeTrack(s, f);
  }
  f.curve.h = f.half;
  f.curve.f = s.hole / 10.0;
  f.curve.g1 = s.g1;
  f.curve.g2 = s.g2;
  f.curve.movement = s.movement;
  f.curve.slow = s.slow;

  f.penWidth = DivTrunc(width, 1200);
  f.lastPoint = WrapMul(WrapMul(s.slow, 360), f.cycles);
  return f;
}
