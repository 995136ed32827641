// The whole figure on the raster surface: background, curve pixels and the legend's text boxes.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/error.h"
#include "engine/geometry/gear.h"
#include "engine/int32_wrap.h"
#include "engine/paint/figure.h"
#include "platform/canvas/raster_canvas.h"
#include "tests/support/legend_cases.h"
#include "tests/support/row_name.h"
#include "tests/support/zero_divisor_cases.h"

namespace {

// Not a wheel colour, and no grey that antialiased black or white text could make.
constexpr TColor kGreen = 0x00FF00;

bool Dark(TColor p) {
  return (p & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p >> 16 & 0xFF) < 0x60;
}

const std::set<TColor>& WheelColours() {
  static const std::set<TColor> colours = {0x0000FF, 0x0044FF, 0x0088FF, 0x00CCFF, 0x00FFFF,
                                           0x00EECC, 0x00DD88, 0x00BB44, 0x00AA00, 0x449900,
                                           0x887700, 0xCC4400, 0xFF0000, 0xFF0044, 0xFF0088,
                                           0xFF00CC, 0xFF00FF, 0xCC00FF, 0x8800FF, 0x4400FF};
  return colours;
}

// The surfaces whose legend lines have a height, so that their boxes show.
std::vector<LegendCase> SurfacesWithText() {
  std::vector<LegendCase> cases;
  for (const LegendCase& c : kLegendCases) {
    if (c.pitch > 0) cases.push_back(c);
  }
  return cases;
}

class LegendPixels : public testing::TestWithParam<LegendCase> {};

// A green surface shows each line's opaque white box exactly at its left edge and top, one cell
// high, with green between the lines and left of them.
TEST_P(LegendPixels, EachLineHasItsBoxWhereTheTableSays) {
  const LegendCase c = GetParam();
  RasterCanvas canvas(c.w, c.h, kGreen);
  PaintFigure(canvas, c.w, c.h, 1, FigureSettings{});
  for (int line = 1; line <= 10; ++line) {
    SCOPED_TRACE(line);
    const int32_t top = c.Top(line);
    const int32_t cell = c.Cell(line);
    EXPECT_EQ(canvas.Pixel(c.x, top - 1), kGreen);
    EXPECT_EQ(canvas.Pixel(c.x, top + cell), kGreen);
    for (int32_t y = top; y < top + cell; ++y) {
      SCOPED_TRACE(y);
      EXPECT_EQ(canvas.Pixel(c.x - 1, y), kGreen);
      EXPECT_NE(canvas.Pixel(c.x, y), kGreen);
    }
    // The box runs right from x over the text, and the text is black ink on it.
    int32_t right = c.x;
    bool inked = false;
    while (right < c.w && canvas.Pixel(right, top) != kGreen)
      ++right;
    for (int32_t y = top; y < top + cell; ++y) {
      for (int32_t x = c.x; x < right; ++x)
        inked = inked || Dark(canvas.Pixel(x, y));
    }
    EXPECT_GT(right - c.x, 3 * cell);
    EXPECT_TRUE(inked);
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, LegendPixels, testing::ValuesIn(SurfacesWithText()),
                         LegendCaseName);

TEST(FigurePixels, WhiteBackgroundLeavesTheRestUntouched) {
  RasterCanvas canvas(640, 480, kGreen);
  PaintFigure(canvas, 640, 480, 1, FigureSettings{});
  int64_t curve = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 475; ++x) {  // left of the legend
      const TColor p = canvas.Pixel(x, y);
      if (p == kGreen) continue;
      ASSERT_TRUE(WheelColours().count(p)) << x << "," << y;
      // Within the outer radius 217 about (240, 240), give or take the pixel grid.
      ASSERT_LE((x - 240) * (x - 240) + (y - 240) * (y - 240), 218 * 218) << x << "," << y;
      ++curve;
    }
  }
  EXPECT_GT(curve, 5000);
  EXPECT_EQ(canvas.Pixel(0, 0), kGreen);
  EXPECT_EQ(canvas.Pixel(639, 479), kGreen);
  EXPECT_EQ(canvas.Pixel(474, 250), kGreen);
}

TEST(FigurePixels, BlackBackgroundFillsEverythingFirst) {
  RasterCanvas canvas(800, 600, kGreen);
  PaintFigure(canvas, 800, 600, 0, FigureSettings{});
  bool whiteText = false;
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      const TColor p = canvas.Pixel(x, y);
      ASSERT_NE(p, kGreen) << x << "," << y;
      if (x < 593) {
        ASSERT_TRUE(p == 0 || WheelColours().count(p)) << x << "," << y;
      }
      whiteText = whiteText || (x >= 593 && p == 0xFFFFFF);
    }
  }
  EXPECT_TRUE(whiteText);
}

TEST(FigurePixels, VectorAndScalarPathsPaintTheSameImage) {
  for (const int32_t slow : {1, 3}) {
    SCOPED_TRACE(slow);
    FigureSettings s;
    s.slow = slow;
    RasterCanvas scalar(632, 453), vector(632, 453);
    PaintFigure(scalar, 632, 453, 0, s, CurveKernel::kScalar);
    PaintFigure(vector, 632, 453, 0, s, FastestCurveKernel());
    EXPECT_EQ(scalar.Image(), vector.Image());
  }
}

class FigurePixelsZeroDivisor : public testing::TestWithParam<ZeroDivisorCase> {};

TEST_P(FigurePixelsZeroDivisor, ZeroDivisorLeavesTheBlackFillAndNoLegend) {
  const ZeroDivisorCase& c = GetParam();
  const FigureSettings& s = c.settings;
  RasterCanvas canvas(640, 480, kGreen);
  EXPECT_THROW(PaintFigure(canvas, 640, 480, 0, s), GyrelError);
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x)
      ASSERT_EQ(canvas.Pixel(x, y), 0) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, FigurePixelsZeroDivisor, testing::ValuesIn(kZeroDivisorCases),
                         RowNamed());

// Anything a control can be typed to, on surfaces of any size: the painter finishes or raises
// the program's own error, and nothing undefined happens on the way (the sanitizer build checks
// that). Only combinations with a bounded point count run, to keep the test short.
TEST(FigureBadInput, ExtremeSettingsFinishOrRaiseTheProgramsError) {
  const int32_t gears[] = {INT32_MIN, -144, -1, 0, 1, 10, 144, INT32_MAX};
  const int32_t slows[] = {INT32_MIN, -7, -1, 0, 1, 100, 11930465, INT32_MAX};
  const int32_t steps[] = {INT32_MIN, -1, 0, 18, INT32_MAX};
  const int32_t holes[] = {INT32_MIN, -10, 0, 10, INT32_MAX};
  const int32_t sides[] = {0, 1, INT32_MIN, INT32_MAX, -1};
  const int32_t movements[] = {1, 0, INT32_MAX, INT32_MIN};
  const int32_t sizes[][2] = {{1, 1},         {INT32_MAX, INT32_MAX}, {7, 5},
                              {INT32_MAX, 3}, {3, INT32_MAX},         {640, 480}};
  constexpr int64_t kMaxPoints = 20000;
  int run = 0, raised = 0;
  int variant = 0;
  for (const int32_t g1 : gears) {
    for (const int32_t g2 : gears) {
      for (const int32_t slow : slows) {
        for (const int32_t step : steps) {
          ++variant;
          FigureSettings s;
          s.g1 = g1;
          s.g2 = g2;
          s.slow = slow;
          s.colorStep = step;
          s.hole = holes[variant % 5];
          s.side = sides[variant % 5];
          s.movement = movements[variant % 4];
          const auto& size = sizes[variant % 6];
          // Skip what would take long: the count of points is the wrapped Slow x 360 x N.
          int32_t cycles = 1;
          try {
            cycles = CycleCount(g1, g2);
          } catch (const GyrelError&) {
          }
          const int32_t last = WrapMul(WrapMul(slow, 360), cycles);
          if (last >= kMaxPoints) continue;
          SCOPED_TRACE(testing::Message()
                       << "G1 " << g1 << " G2 " << g2 << " Slow " << slow << " step " << step
                       << " hole " << s.hole << " side " << s.side << " movement " << s.movement
                       << " size " << size[0] << "x" << size[1]);
          RasterCanvas canvas(24, 18);
          try {
            PaintFigure(canvas, size[0], size[1], variant % 2, s);
            ++run;
          } catch (const GyrelError& e) {
            EXPECT_STREQ(e.what(), kDivByZeroMessage);
            ++raised;
          }
        }
      }
    }
  }
  EXPECT_GT(run, 200);
  EXPECT_GT(raised, 100);
}

}  // namespace
