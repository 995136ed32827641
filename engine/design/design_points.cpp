#include "engine/design/design_points.h"

#include "engine/geometry/wheel_shape.h"
#include "engine/int32_wrap.h"

int64_t LayerPointCount(const DesignLayer& layer) {
  // The painter's own product (MakeFigureGeometry's lastPoint), wrap-around included.
  const int32_t last = WrapMul(WrapMul(layer.slow, 360), FigureCycles(layer));
  if (last < 0 || layer.copies < 1) return 0;
  return (int64_t{last} + 1) * layer.copies;
}

int64_t DesignPointCount(const Design& design) {
  int64_t total = 0;
  // At most 2^31 points a copy times 2^31 copies is 2^62, so a few layers could pass 2^63: the
  // sum stops growing once it is past any budget.
  for (const DesignLayer& layer : design.layers) {
    const int64_t points = LayerPointCount(layer);
    total = points > INT64_MAX - total ? INT64_MAX : total + points;
  }
  return total;
}
