/*
 * Checks how a TBitmap gets, keeps and drops its pixels as its width and height are set one at a
 * time. The tests read the result in two ways, through the QImage from Pixels() and through the
 * surface from Canvas(), and expect both to show the same picture. A parameterised test asks for
 * sizes that cannot be allocated and expects an error message and no image.
 */
#include "platform/canvas/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "tests/support/test_support.h"

namespace {

// Compares whole 32-bit values, alpha included, so white has to be passed as 0xFFFFFFFF. An image
// without pixels passes, so the callers check the size as well.
bool AllPixels(const QImage& image, QRgb color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != color) return false;
  return true;
}

TEST(TBitmap, StartsEmptyAndGetsWhitePixelsOnceBothDimensionsAreSet) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_TRUE(bitmap.Pixels().isNull());
  EXPECT_THROW(bitmap.Canvas(), std::logic_error);

  bitmap.SetWidth(64);
  EXPECT_EQ(bitmap.Width(), 64);
  EXPECT_TRUE(bitmap.Pixels().isNull());

  bitmap.SetHeight(48);
  EXPECT_EQ(bitmap.Height(), 48);
  ASSERT_EQ(bitmap.Pixels().size(), QSize(64, 48));
  EXPECT_EQ(bitmap.Pixels().format(), QImage::Format_RGB32);
  EXPECT_TRUE(AllPixels(bitmap.Pixels(), 0xFFFFFFFF));
  EXPECT_EQ(bitmap.Canvas().Width(), 64);
  EXPECT_EQ(bitmap.Canvas().Height(), 48);
}

TEST(TBitmap, SurfaceStartsWithAOnePixelBlackPenAndAWhiteBrush) {
  TBitmap bitmap;
  bitmap.SetWidth(20);
  bitmap.SetHeight(10);
  RasterCanvas& canvas = bitmap.Canvas();
  EXPECT_EQ(canvas.PenWidth(), 1);
  // A black band, then a rectangle across it: black outline, white inside where it was black.
  for (int y = 0; y < 10; ++y) {
    // x = 20 is one past the last column, so the row is black to its edge even though a line
    // leaves out its end pixel.
    canvas.MoveTo(0, y);
    canvas.LineTo(20, y);
  }
  EXPECT_EQ(canvas.Pixel(5, 5), 0x000000);
  // The second corner is exclusive: the outline runs over columns 2 to 11 and rows 2 to 7, which
  // makes (11, 7) its last corner and (10, 6) the last white pixel inside.
  canvas.Rectangle(2, 2, 12, 8);
  EXPECT_EQ(canvas.Pixel(2, 2), 0x000000);
  EXPECT_EQ(canvas.Pixel(11, 7), 0x000000);
  EXPECT_EQ(canvas.Pixel(5, 5), 0xFFFFFF);
  EXPECT_EQ(canvas.Pixel(10, 6), 0xFFFFFF);
  // The surface draws into the bitmap's own pixels.
  EXPECT_EQ(bitmap.Pixels().pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.Pixels().pixel(2, 2), 0xFF000000u);
}

TEST(TBitmap, SettingTheCurrentSizeKeepsThePicture) {
  TBitmap bitmap;
  bitmap.SetWidth(8);
  bitmap.SetHeight(8);
  bitmap.Canvas().MoveTo(0, 3);
  bitmap.Canvas().LineTo(8, 3);
  bitmap.SetWidth(8);
  bitmap.SetHeight(8);
  EXPECT_EQ(bitmap.Canvas().Pixel(4, 3), 0x000000);

  // A new size starts over from white.
  bitmap.SetHeight(9);
  EXPECT_EQ(bitmap.Pixels().size(), QSize(8, 9));
  EXPECT_TRUE(AllPixels(bitmap.Pixels(), 0xFFFFFFFF));

  // One zero dimension is enough to drop the pixels, although the height is still 9.
  bitmap.SetWidth(0);
  EXPECT_TRUE(bitmap.Pixels().isNull());
}

struct HugeSize {
  int32_t width, height;
};

class TBitmapHugeTest : public testing::TestWithParam<HugeSize> {};

TEST_P(TBitmapHugeTest, SizesBeyondMemoryAreRefusedWithTheProgramsMessage) {
  const HugeSize& c = GetParam();
  TBitmap bitmap;
  // The width alone makes no pixels, so the refusal has to come from SetHeight.
  bitmap.SetWidth(c.width);
  EXPECT_EQ(ErrorMessageOf([&] { bitmap.SetHeight(c.height); }), "システム リソースが足りません");
  EXPECT_TRUE(bitmap.Pixels().isNull());
}

// At four bytes a pixel the first size needs about 40 GB. The last has a single row, but that row
// alone takes about 8 GB.
INSTANTIATE_TEST_SUITE_P(Sizes, TBitmapHugeTest,
                         testing::Values(HugeSize{100000, 100000}, HugeSize{INT32_MAX, INT32_MAX},
                                         HugeSize{INT32_MAX, 1}),
                         [](const testing::TestParamInfo<HugeSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
