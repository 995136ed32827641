// Where a track's outline lies in a picture of a one-layer design on that track, and whether the
// picture shows ink there: the middles of the track's sides, and g1's circle in the same
// directions (where a ring's fixed gear would be drawn instead).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/design/design.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/geometry/track.h"
#include "engine/paint/design_paint.h"

struct TrackMarks {
  std::vector<CurvePoint> sideMiddles;  // on the surface, turned as the layer's first copy
  std::vector<CurvePoint> ringPoints;   // g1's circle in the direction of each side's middle
};

inline TrackMarks TrackOutlineMarks(const Design& design) {
  const DesignLayer& layer = design.layers.front();
  const FigureSettings settings = FigureSettingsOf(layer);
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, settings);
  const Track track(settings);
  const double turn = layer.turnCentidegrees / 100.0 * std::numbers::pi / 180;
  auto surface = [&](double x, double y) {
    const double px = f.curve.trackScale * x, py = f.curve.trackScale * y;
    return CurvePoint{f.curve.h + px * std::cos(turn) - py * std::sin(turn),
                      f.curve.h + px * std::sin(turn) + py * std::cos(turn)};
  };
  TrackMarks marks;
  for (int32_t k = 0; k < layer.sides; ++k) {
    const TrackPoint middle = track.At(k * track.Teeth() / layer.sides);
    const double ring = track.Teeth() / std::hypot(middle.x, middle.y);
    marks.sideMiddles.push_back(surface(middle.x, middle.y));
    marks.ringPoints.push_back(surface(middle.x * ring, middle.y * ring));
  }
  return marks;
}

// Whether any pixel within one of p is `color` (0xRRGGBB).
inline bool InkNear(const QImage& image, CurvePoint p, QRgb color) {
  const int cx = static_cast<int>(std::lround(p.x)), cy = static_cast<int>(std::lround(p.y));
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (image.valid(cx + dx, cy + dy) && (image.pixel(cx + dx, cy + dy) & 0xFFFFFF) == color)
        return true;
    }
  }
  return false;
}

// Ink at every side's middle; with `farFromItsCircle` (the middles more than a few pixels in or
// out from g1's circle), none on that circle beside them.
inline void ExpectOutlineInk(const QImage& image, const TrackMarks& marks, QRgb ink,
                             bool farFromItsCircle) {
  ASSERT_FALSE(marks.sideMiddles.empty());
  for (size_t k = 0; k < marks.sideMiddles.size(); ++k) {
    SCOPED_TRACE(k);
    const CurvePoint middle = marks.sideMiddles[k], ring = marks.ringPoints[k];
    EXPECT_TRUE(InkNear(image, middle, ink));
    if (!farFromItsCircle) continue;
    EXPECT_GT(std::hypot(ring.x - middle.x, ring.y - middle.y), 3);
    EXPECT_FALSE(InkNear(image, ring, ink));
  }
}
