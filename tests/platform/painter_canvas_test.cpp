// PainterCanvas on a QPainter over an image: the same pixel rules as the other surfaces, and font
// heights in the device's own pixels whatever its resolution.
#include "platform/canvas/painter_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>
#include <limits>

#include "platform/qt_color.h"
#include "tests/support/qt_test_support.h"

namespace {

// TColor has blue in its high byte and red in its low one, the reverse of QRgb. That is why
// expected pixels go through ToQRgb before they are compared with an image.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;

QImage BlankImage(int width, int height, int dpi = 96) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  // QImage stores its resolution in dots per metre and an inch is 0.0254 m, so 96 dpi becomes
  // 3779.5, rounded to 3780.
  const int dotsPerMeter = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return image;
}

// Paints through a PainterCanvas on a fresh white image and returns the image.
QImage Paint(int width, int height, const std::function<void(PainterCanvas&)>& draw, int dpi = 96) {
  QImage image = BlankImage(width, height, dpi);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  draw(canvas);
  // Painting has to be over before the image is handed out, since the painter would otherwise
  // still be active on it while the return value is made.
  painter.end();
  return image;
}

// The smallest rectangle holding every pixel of `color`.
QRect BoundsOf(const QImage& image, QRgb color) {
  // A null QRect united with another gives the other, so the first match sets the bounds. If the
  // colour is absent the result stays empty, which callers test with isEmpty(). The match is
  // exact, so blended edge pixels do not count.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == color) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

TEST(PainterCanvasTest, PenWidthReadsBackAndIgnoresNegativeWidths) {
  QImage image = BlankImage(4, 4);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  EXPECT_EQ(canvas.PenWidth(), 1);
  struct Step {
    int32_t set;
    int32_t reads;
  };
  // The steps share one canvas, so each starts from the width the last one left. -1 after 7 still
  // reads 7, 0 is accepted as a width, and -20 then leaves that 0.
  for (const Step step : {Step{7, 7}, Step{-1, 7}, Step{0, 0}, Step{-20, 0}, Step{2, 2}}) {
    SCOPED_TRACE(step.set);
    canvas.SetPenWidth(step.set);
    EXPECT_EQ(canvas.PenWidth(), step.reads);
  }
}

TEST(PainterCanvasTest, ThinLinesLeaveOutTheirEndPixelInEveryDirection) {
  // Six steps from the centre reach coordinates 4 to 16, so no direction is cut off by the 21 by
  // 21 image.
  constexpr int kCentre = 10;
  constexpr int kLength = 6;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      SCOPED_TRACE(testing::Message() << "direction " << dx << "," << dy);
      const QImage actual = Paint(21, 21, [&](PainterCanvas& canvas) {
        canvas.SetPenColor(kRed);
        canvas.MoveTo(kCentre, kCentre);
        canvas.LineTo(kCentre + dx * kLength, kCentre + dy * kLength);
      });
      QImage expected = BlankImage(21, 21);
      // k runs from 0 to 5: the start pixel is drawn, and the pixel at k = 6, where LineTo was
      // told to go, stays white.
      for (int k = 0; k < kLength; ++k)
        expected.setPixel(kCentre + dx * k, kCentre + dy * k, ToQRgb(kRed));
      EXPECT_TRUE(SameImage(actual, expected));
    }
  }
}

TEST(PainterCanvasTest, LineToContinuesFromTheEndOfTheLastLine) {
  const QImage actual = Paint(12, 12, [](PainterCanvas& canvas) {
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(2, 2);
    canvas.LineTo(8, 2);
    canvas.LineTo(8, 8);
  });
  QImage expected = BlankImage(12, 12);
  // The first line covers x = 2 to 7 and leaves out (8, 2). The second line starts there and fills
  // that pixel in, then stops at y = 7, so (8, 8) stays white.
  for (int x = 2; x < 8; ++x)
    expected.setPixel(x, 2, ToQRgb(kBlue));
  for (int y = 2; y < 8; ++y)
    expected.setPixel(8, y, ToQRgb(kBlue));
  EXPECT_TRUE(SameImage(actual, expected));
}

TEST(PainterCanvasTest, RectangleIsOutlinedWithThePenAndFilledWithTheBrush) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  };
  // Corners given in any order cover the same pixels.
  for (const Case& c :
       {Case{"ordered", 3, 4, 11, 9}, Case{"reversed", 11, 9, 3, 4}, Case{"mixed", 3, 9, 11, 4}}) {
    SCOPED_TRACE(c.name);
    const QImage actual = Paint(16, 14, [&](PainterCanvas& canvas) {
      canvas.SetPenColor(kRed);
      canvas.SetBrushColor(kGreen);
      canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    });
    QImage expected = BlankImage(16, 14);
    // The larger coordinate is exclusive whichever corner holds it: 3 to 11 covers columns 3 to 10
    // and 4 to 9 covers rows 4 to 8. The outline is the outermost ring of those pixels, and the
    // brush gets the rest.
    for (int y = 4; y < 9; ++y) {
      for (int x = 3; x < 11; ++x) {
        const bool edge = x == 3 || x == 10 || y == 4 || y == 8;
        expected.setPixel(x, y, ToQRgb(edge ? kRed : kGreen));
      }
    }
    EXPECT_TRUE(SameImage(actual, expected));
  }
}

TEST(PainterCanvasTest, RectangleOnePixelWideIsAllOutline) {
  const QImage actual = Paint(8, 8, [](PainterCanvas& canvas) {
    canvas.SetPenColor(kRed);
    canvas.SetBrushColor(kGreen);
    // From x = 2 to x = 3 is the single column 2, which is left and right edge at once, so no
    // pixel is left for the green brush.
    canvas.Rectangle(2, 1, 3, 6);
  });
  QImage expected = BlankImage(8, 8);
  for (int y = 1; y < 6; ++y)
    expected.setPixel(2, y, ToQRgb(kRed));
  EXPECT_TRUE(SameImage(actual, expected));
}

TEST(PainterCanvasTest, FarOffCoordinatesDrawWhatFallsOnTheSurface) {
  // The distance from kMin to kMax is 4294967295, more than an int32_t holds, so a width worked
  // out in 32 bits would overflow. Each case still has to draw exactly its visible part.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    std::function<void(PainterCanvas&)> draw;
    QRect covered;  // what ends up in the pen or brush colour
  };
  const Case cases[] = {
      {"rectangle over everything", [](PainterCanvas& c) { c.Rectangle(kMin, kMin, kMax, kMax); },
       QRect(0, 0, 20, 10)},
      {"rectangle from far left", [](PainterCanvas& c) { c.Rectangle(kMin, 2, 5, 6); },
       QRect(0, 2, 5, 4)},
      {"thin line across",
       [](PainterCanvas& c) {
         c.MoveTo(kMin, 4);
         c.LineTo(kMax, 4);
       },
       QRect(0, 4, 20, 1)},
      {"thin line back",
       [](PainterCanvas& c) {
         c.MoveTo(kMax, 7);
         c.LineTo(kMin, 7);
       },
       QRect(0, 7, 20, 1)},
      {"line far off the surface",
       [](PainterCanvas& c) {
         // The whole line lies above the image, so no pixel may turn green and BoundsOf has to
         // return a null rectangle.
         c.MoveTo(kMin, kMin);
         c.LineTo(kMax, kMin);
       },
       QRect()},
      {"text box of the largest cell",
       [](PainterCanvas& c) {
         // The box starts at row 3 and is far taller than the image, so it fills the 7 rows that
         // are left. The dot sits on a baseline far below them, which leaves plain background in
         // view.
         c.SetFontHeight(kMax);
         c.TextOut(0, 3, ".");
       },
       QRect(0, 3, 20, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = Paint(20, 10, [&](PainterCanvas& canvas) {
      // Pen and brush share one colour, so that outline, inside and text box all count towards the
      // covered area.
      canvas.SetPenColor(kGreen);
      canvas.SetBrushColor(kGreen);
      c.draw(canvas);
    });
    EXPECT_EQ(BoundsOf(image, ToQRgb(kGreen)), c.covered);
    // The bounds show only how far the colour reaches. Looking at each pixel inside them also
    // finds gaps, such as a line that breaks off and starts again.
    if (!c.covered.isEmpty()) {
      for (int y = c.covered.top(); y <= c.covered.bottom(); ++y) {
        for (int x = c.covered.left(); x <= c.covered.right(); ++x) {
          ASSERT_EQ(image.pixel(x, y), ToQRgb(kGreen)) << x << "," << y;
        }
      }
    }
  }
}

TEST(PainterCanvasTest, WidePenDrawsAStrokeOfItsWidth) {
  const QImage image = Paint(60, 40, [](PainterCanvas& canvas) {
    canvas.SetPenColor(kBlack);
    canvas.SetPenWidth(9);
    canvas.MoveTo(10, 20);
    canvas.LineTo(50, 20);
  });
  const QRect stroke = BoundsOf(image, ToQRgb(kBlack));
  // Nine rows across; the round caps reach about half the width past each end.
  EXPECT_EQ(stroke.height(), 9);
  EXPECT_EQ(stroke.center().y(), 20);
  // Half of 9 is 4.5, so the caps reach to about 5.5 on the left of x = 10 and 54.5 on the right
  // of x = 50. The ranges leave some room for how the round ends are rasterised.
  EXPECT_GE(stroke.left(), 5);
  EXPECT_LE(stroke.left(), 7);
  EXPECT_GE(stroke.right(), 53);
  EXPECT_LE(stroke.right(), 55);
}

TEST(PainterCanvasTest, TextStandsInAnOpaqueBoxAndMovesThePositionToItsEnd) {
  constexpr int kCell = 30;
  const QImage image = Paint(300, 80, [&](PainterCanvas& canvas) {
    TFont font;
    font.name = "Arial";
    font.height = kCell;
    font.color = kRed;
    canvas.AssignFont(font);
    canvas.SetBrushColor(kGreen);
    canvas.TextOut(20, 10, "Gyrel 100");
    // A line from the current position to the right shows where the text ended.
    canvas.SetPenColor(kBlue);
    canvas.LineTo(299, 10);
  });
  const QRect box = BoundsOf(image, ToQRgb(kGreen));
  ASSERT_FALSE(box.isEmpty());
  EXPECT_EQ(box.left(), 20);
  EXPECT_EQ(box.top(), 10);
  EXPECT_EQ(box.height(), kCell);
  const QRect line = BoundsOf(image, ToQRgb(kBlue));
  ASSERT_FALSE(line.isEmpty());
  EXPECT_EQ(line.top(), 10);
  // right() is the last green column, so the line has to begin in the very next one. A smaller
  // value would mean that the position stopped inside the box, a larger one that it went past it.
  EXPECT_EQ(line.left(), box.right() + 1);
  // The glyphs are in the font colour (edges may be blended) inside the box.
  const QRect ink = BoundsOf(image, ToQRgb(kRed));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(box.contains(ink));
}

TEST(PainterCanvasTest, FontHeightsCountTheDevicesOwnPixelsAtAnyResolution) {
  // A height taken as points would grow with the resolution: 12 points are 12 pixels at 72 dpi but
  // 200 at 1200 dpi. Here 12 has to give a box 12 pixels tall at each resolution.
  for (const int dpi : {72, 96, 300, 1200}) {
    for (const int32_t height : {12, 40, 120}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, height " << height);
      const QImage image = Paint(
          1200, 200,
          [&](PainterCanvas& canvas) {
            TFont font;
            font.name = "Arial";
            font.height = 10;
            canvas.AssignFont(font);
            // Replaces the 10 assigned with the font, so a box of the expected height also shows
            // that the later call counts.
            canvas.SetFontHeight(height);
            canvas.SetFontColor(kBlack);
            canvas.SetBrushColor(kGreen);
            canvas.TextOut(0, 0, "Hole 10");
          },
          dpi);
      EXPECT_EQ(BoundsOf(image, ToQRgb(kGreen)).height(), height);
    }
  }
}

TEST(PainterCanvasTest, FontColourAndBrushAreTheOnesSetLast) {
  const QImage image = Paint(200, 40, [](PainterCanvas& canvas) {
    TFont font;
    font.name = "Arial";
    font.height = 24;
    font.color = kRed;
    canvas.AssignFont(font);
    canvas.SetFontColor(kBlue);
    // This brush is replaced before anything is drawn, so a black pixel in the result would mean
    // that the earlier colour was still in use. Red plays the same part for the font colour.
    canvas.SetBrushColor(kBlack);
    canvas.SetBrushColor(kGreen);
    canvas.TextOut(0, 0, "Real");
  });
  EXPECT_TRUE(BoundsOf(image, ToQRgb(kRed)).isEmpty());
  EXPECT_TRUE(BoundsOf(image, ToQRgb(kBlack)).isEmpty());
  EXPECT_FALSE(BoundsOf(image, ToQRgb(kBlue)).isEmpty());
  EXPECT_FALSE(BoundsOf(image, ToQRgb(kGreen)).isEmpty());
}

}  // namespace
