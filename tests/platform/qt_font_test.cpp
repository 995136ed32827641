/*
 * Checks how ToQFont turns the height of a TFont into a pixel size, measured on a raster canvas's
 * image. A positive height is the whole cell, a negative one the em size and zero the default cell
 * height. Style flags and the face name are checked as well.
 */
#include "platform/qt_font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/canvas/raster_canvas.h"

namespace {

TEST(QtFont, HeightsMeanCellEmOrDefault) {
  RasterCanvas canvas(10, 10);
  const QImage& device = canvas.Image();
  for (const int32_t cell : {9, 10, 12, 13, 15, 16, 19, 20, 26, 40, 132}) {
    SCOPED_TRACE(cell);
    const TFont font{"Century", 128, false, false, false, false, 0, cell, 0};
    const QFont q = ToQFont(font, &device);
    const int height = QFontMetrics(q, &device).height();
    // Pixel sizes are whole numbers, so the cell is a limit that is not always met: for 20 the
    // font may measure 20 or 19.
    EXPECT_LE(height, cell);
    EXPECT_GE(height, cell - 1);
    // The next size up would not fit.
    QFont bigger = q;
    bigger.setPixelSize(q.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(bigger, &device).height(), cell);
  }
  // -21 sets the pixel size to 21 directly, with no fitting.
  EXPECT_EQ(
      ToQFont(TFont{"Century", 128, false, false, false, false, 0, -21, 0}, &device).pixelSize(),
      21);
  EXPECT_EQ(
      QFontMetrics(ToQFont(TFont{}, &device), &device).height(),
      QFontMetrics(
          ToQFont(TFont{"", 1, false, false, false, false, 0, kDefaultFontCellHeight, 0}, &device),
          &device)
          .height());
  const TFont styled{"Century", 128, true, true, true, true, 1, 20, 0};
  const QFont q = ToQFont(styled, &device);
  EXPECT_TRUE(q.bold() && q.italic() && q.underline() && q.strikeOut() && q.fixedPitch());
  // "Century" resolves to its substitute (fontconfig may append the foundry).
  const TFont century{"Century", 128, false, false, false, false, 0, 20, 0};
  EXPECT_TRUE(QFontInfo(ToQFont(century, &device)).family().startsWith("C059"));
}

}  // namespace
