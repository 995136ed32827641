// The gears drawn over an animation's frame: a polygon or lobed wheel is drawn as its own outline,
// where the rolling has placed and turned it.
#include "output/animation/gear_overlay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "engine/animation/animation_timeline.h"
#include "tests/support/design_cases.h"
#include "tests/support/outline_points.h"

namespace {

QImage Overlay(const GearPose& pose, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  PaintGearOverlay(image, pose, 0xffffff);
  return image;
}

bool Inked(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
         qAlpha(image.pixel(x, y)) != 0;
}

// The pixels the wheel adds, against the same pose with its wheel shrunk to its centre, lie on
// its outline as the pose gives it, and the whole outline is drawn.
TEST(GearOverlayTest, AShapedWheelIsDrawnAsItsOutlineWhereItHasRolled) {
  const DesignLayer lobed = WheelLayer(CurveLayer(90, 28, 8, 0, 1), 2, 2, 14, 56, 0);
  const DesignLayer square = WheelLayer(CurveLayer(96, 30, 10, 1, 1), 1, 4, 8, 80, 0);
  constexpr int kWidth = 900, kHeight = 700;
  for (const DesignLayer& layer : {lobed, square}) {
    SCOPED_TRACE(layer.wheel);
    const AnimationTimeline timeline(OneLayerDesign(layer, kWidth, kHeight), 2, 30);
    for (const int64_t point : {int64_t{0}, timeline.PointCount() / 3}) {
      SCOPED_TRACE(point);
      const GearPose pose = timeline.PoseAt(point);
      ASSERT_FALSE(pose.movingOutline.empty());
      GearPose shrunk = pose;
      TrackPiece centre;
      centre.x0 = centre.x1 = pose.movingCentre.x;
      centre.y0 = centre.y1 = pose.movingCentre.y;
      shrunk.movingOutline = {centre};
      const QImage drawn = Overlay(pose, kWidth, kHeight);
      const QImage without = Overlay(shrunk, kWidth, kHeight);
      const std::vector<CurvePoint> outline = PointsAlong(pose.movingOutline, 4000);
      int added = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          if (!Inked(drawn, x, y) || Inked(without, x, y)) continue;
          ++added;
          double nearest = INFINITY;
          for (const CurvePoint& p : outline)
            nearest = std::min(nearest, std::hypot(p.x - (x + 0.5), p.y - (y + 0.5)));
          ASSERT_LT(nearest, 1.5) << x << "," << y;
        }
      }
      EXPECT_GT(added, 0);
      for (size_t k = 0; k < outline.size(); k += 97) {
        const int x = static_cast<int>(std::floor(outline[k].x));
        const int y = static_cast<int>(std::floor(outline[k].y));
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1 && !near; ++dx)
            near = Inked(drawn, x + dx, y + dy);
        }
        EXPECT_TRUE(near) << outline[k].x << "," << outline[k].y;
      }
    }
  }
}

}  // namespace
