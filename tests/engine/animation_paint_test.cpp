// Painting an animation a piece at a time: the pieces of every frame, painted in order over the
// background and finished with the legend, give the still picture's pixels, and a frame painted
// in pieces equals the same points painted at once.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "engine/animation/animation_timeline.h"
#include "engine/paint/design_paint.h"
#include "platform/canvas/bitmap.h"

namespace {

struct PaintCase {
  std::string name;
  Design design;
  double seconds;
  int32_t fps;
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique
// within the suite, so case names hold no spaces.
std::string CaseName(const testing::TestParamInfo<PaintCase>& info) {
  return info.param.name;
}

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the struct's raw bytes.
void PrintTo(const PaintCase& c, std::ostream* out) {
  *out << c.name;
}

// Paints the whole design in one call as the reference picture. The deep copy gives the caller an
// image that doesn't depend on the local bitmap, which is destroyed on return.
QImage Still(const Design& design) {
  TBitmap bitmap;
  bitmap.SetWidth(design.width);
  bitmap.SetHeight(design.height);
  PaintDesign(bitmap.Canvas(), design);
  return bitmap.Pixels().copy();
}

class AnimationPaintTest : public testing::TestWithParam<PaintCase> {};

TEST_P(AnimationPaintTest, FramesPaintedInOrderEndOnTheStillPicture) {
  const PaintCase& c = GetParam();
  const AnimationTimeline timeline(c.design, c.seconds, c.fps);
  TBitmap frames;
  frames.SetWidth(c.design.width);
  frames.SetHeight(c.design.height);
  PaintDesignBackground(frames.Canvas(), c.design);
  // Number of points painted so far; each frame starts from it, so consecutive pieces meet without
  // a gap.
  int64_t drawn = 0;
  for (int64_t k = 1; k <= timeline.DrawingFrames(); ++k) {
    const int64_t reach = timeline.PointsAtFrame(k);
    PaintAnimationPoints(frames.Canvas(), c.design, timeline, drawn, reach);
    drawn = reach;
    // Integer division: 13 drawing frames are checked at frame 6, while a single one gives 0,
    // which k never equals, so that case skips this check.
    if (k == timeline.DrawingFrames() / 2) {
      // Halfway: the same points painted in one piece.
      TBitmap once;
      once.SetWidth(c.design.width);
      once.SetHeight(c.design.height);
      PaintDesignBackground(once.Canvas(), c.design);
      PaintAnimationPoints(once.Canvas(), c.design, timeline, 0, reach);
      EXPECT_TRUE(once.Pixels() == frames.Pixels()) << "frame " << k;
    }
  }
  // The legend goes on last, after the final frame's points, since the still picture includes it.
  PaintDesignLegend(frames.Canvas(), c.design);
  EXPECT_TRUE(frames.Pixels() == Still(c.design));
}

std::vector<PaintCase> PaintCases() {
  std::vector<PaintCase> cases;
  Design plain;
  plain.width = 640;
  plain.height = 480;
  plain.layers = {DesignLayer()};
  cases.push_back({"PlainFigure", plain, 1, 30});
  // Half a second at one frame a second rounds up to one drawing frame, so a single call paints
  // the whole curve.
  cases.push_back({"OneFrame", plain, 0.5, 1});

  Design layered = plain;
  layered.background.kind = BackgroundKind::kWhite;
  DesignLayer copies;
  copies.g1 = 96;
  copies.g2 = 30;
  copies.hole = 6;
  copies.copies = 5;
  copies.turnCentidegrees = 1250;
  copies.scalePercent = 70;
  copies.pen = 3;
  copies.colors = {0x3050F0, 0x10C020};
  // Sits between two visible layers, so the timeline must skip it and still paint the top one with
  // its own settings.
  DesignLayer hidden;
  hidden.hidden = true;
  DesignLayer top;
  top.g1 = 80;
  top.g2 = 33;
  top.side = 1;
  top.movement = 0;
  top.slow = 2;
  layered.layers = {copies, hidden, top};
  cases.push_back({"LayersCopiesAndPens", layered, 2, 24});

  Design wide = plain;
  wide.width = 2600;  // a two-pixel pen
  wide.height = 1000;
  wide.background = {BackgroundKind::kColor, 0x402010};
  cases.push_back({"WidePenOnColour", wide, 1, 13});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Designs, AnimationPaintTest, testing::ValuesIn(PaintCases()), CaseName);

}  // namespace
