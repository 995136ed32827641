#include "platform/canvas/raster_canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TColor kGrey = 0x808080;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

using PixelSet = std::set<std::pair<int64_t, int64_t>>;

// Pixels of the one-pixel line from (x0, y0) to (x1, y1), end pixel left out, on a w x h
// surface: the minor coordinate at step k along the longer axis is k * minor / len rounded with
// halves away from the start, worked out afresh for every step from exact integers. Lines longer
// than kWalkAll steps (int32 extremes) only visit the steps whose major coordinate is on the
// surface; shorter ones visit every pixel of the unclipped line.
PixelSet ReferenceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t w, int64_t h) {
  constexpr int64_t kWalkAll = 50'000'000;
  PixelSet pixels;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t len = xMajor ? std::llabs(dx) : std::llabs(dy);
  const int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const int64_t size = xMajor ? w : h;
  int64_t from = 0, to = len - 1;
  if (len > kWalkAll) {
    from = std::max<int64_t>(0, sa > 0 ? -a0 : a0 - (size - 1));
    to = std::min<int64_t>(len - 1, sa > 0 ? size - 1 - a0 : a0);
  }
  for (int64_t k = from; k <= to; ++k) {
    const __int128 num = static_cast<__int128>(2) * k * minor + len;
    const int64_t offset = static_cast<int64_t>(num / (2 * static_cast<__int128>(len)));
    const int64_t a = a0 + sa * k, b = b0 + sb * offset;
    const int64_t x = xMajor ? a : b, y = xMajor ? b : a;
    if (x >= 0 && x < w && y >= 0 && y < h) pixels.insert({x, y});
  }
  return pixels;
}

// A surface of background colour with `pixels` in `color`.
QImage Expected(int32_t w, int32_t h, TColor background, const PixelSet& pixels, TColor color) {
  RasterCanvas canvas(w, h, background);
  QImage image = canvas.Image().copy();
  for (const auto& [x, y] : pixels) {
    image.setPixel(static_cast<int>(x), static_cast<int>(y),
                   RasterCanvas(1, 1, color).Image().pixel(0, 0));
  }
  return image;
}

// The pixels that differ from `background`.
PixelSet Painted(const RasterCanvas& canvas, TColor background) {
  PixelSet pixels;
  for (int32_t y = 0; y < canvas.Height(); ++y) {
    for (int32_t x = 0; x < canvas.Width(); ++x) {
      if (canvas.Pixel(x, y) != background) pixels.insert({x, y});
    }
  }
  return pixels;
}

struct LineCase {
  int32_t x0, y0, x1, y1;
};

// Ends all round a 24 x 24 surface's centre: both axes, both diagonals and the eight octants
// between them.
const std::pair<int32_t, int32_t> kLineEnds[] = {
    {20, 12}, {20, 15}, {20, 20}, {15, 20}, {12, 20}, {9, 20}, {4, 20}, {4, 15},  {4, 12},
    {4, 9},   {4, 4},   {9, 4},   {12, 4},  {15, 4},  {20, 4}, {20, 9}, {19, 13}, {5, 11}};

class RasterLineEndTest : public testing::TestWithParam<std::pair<int32_t, int32_t>> {};

TEST_P(RasterLineEndTest, EightDirectionsFromTheCentre) {
  const int32_t end[] = {GetParam().first, GetParam().second};
  RasterCanvas canvas(24, 24);
  canvas.SetPenColor(kRed);
  canvas.MoveTo(12, 12);
  canvas.LineTo(end[0], end[1]);
  const PixelSet expected = ReferenceLine(12, 12, end[0], end[1], 24, 24);
  EXPECT_EQ(canvas.Image(), Expected(24, 24, 0xFFFFFF, expected, kRed));
  // One pixel per step along the longer axis, the start included and the end left out.
  EXPECT_EQ(expected.size(),
            static_cast<size_t>(std::max(std::abs(end[0] - 12), std::abs(end[1] - 12))));
  EXPECT_TRUE(expected.count({12, 12}));
  EXPECT_FALSE(expected.count({end[0], end[1]}));
  EXPECT_EQ(canvas.PenX(), end[0]);
  EXPECT_EQ(canvas.PenY(), end[1]);
}

INSTANTIATE_TEST_SUITE_P(Ends, RasterLineEndTest, testing::ValuesIn(kLineEnds),
                         [](const testing::TestParamInfo<std::pair<int32_t, int32_t>>& info) {
                           return "to" + std::to_string(info.param.first) + "_" +
                                  std::to_string(info.param.second);
                         });

TEST(RasterLine, SmallShapesByHand) {
  struct Case {
    LineCase line;
    PixelSet pixels;
  };
  const Case cases[] = {
      {{1, 1, 5, 3}, {{1, 1}, {2, 2}, {3, 2}, {4, 3}}},  // halves step early
      {{5, 3, 1, 1}, {{5, 3}, {4, 2}, {3, 2}, {2, 1}}},
      {{2, 6, 2, 2}, {{2, 6}, {2, 5}, {2, 4}, {2, 3}}},
      {{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{3, 3, 3, 3}, {}},  // a line to its own start draws nothing
      {{6, 0, 5, 6}, {{6, 0}, {6, 1}, {6, 2}, {5, 3}, {5, 4}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.line.x0 << "," << c.line.y0 << " to " << c.line.x1 << "," << c.line.y1);
    RasterCanvas canvas(8, 8);
    canvas.MoveTo(c.line.x0, c.line.y0);
    canvas.LineTo(c.line.x1, c.line.y1);
    EXPECT_EQ(Painted(canvas, 0xFFFFFF), c.pixels);
  }
}

TEST(RasterLine, ClippingFarOutsideKeepsTheVisiblePixelsOfTheWholeLine) {
  const LineCase cases[] = {
      {-3'000'000, -1'000'000, 3'000'000, 1'000'030},  // shallow, through the surface
      {-1'000'000, -3'000'000, 1'000'017, 3'000'000},  // steep
      {5'000'000, 20, -5'000'000, 21},                 // right to left
      {31, -4'000'000, 33, 4'000'000},                 // bottom to top, nearly vertical
      {-2'000'000, 2'000'047, 2'000'063, -2'000'000},  // corner to corner
      {-7, 20, 70, 20},                                // horizontal, both ends just off
      {10, -3'000'000, 10, 3'000'000},                 // vertical
      {-1'000'000, -1'000'000, 1'000'000, 1'000'000},  // the diagonal
      {-3'000'000, 48, 3'000'000, 47},                 // grazes the bottom edge
      {-3'000'000, -2, 3'000'000, -1},                 // misses above
      {0, 0, 63, 47},                                  // entirely inside, for comparison
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},    // the extremes
      {INT32_MIN, 3, INT32_MAX, 40},
      {INT32_MAX, INT32_MIN, 20, INT32_MAX},
      {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    RasterCanvas canvas(64, 48, kGrey);
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(canvas.Image(),
              Expected(64, 48, kGrey, ReferenceLine(c.x0, c.y0, c.x1, c.y1, 64, 48), kBlue));
  }
  // The extreme diagonal crosses exactly the main diagonal.
  RasterCanvas canvas(16, 16);
  canvas.MoveTo(INT32_MIN, INT32_MIN);
  canvas.LineTo(INT32_MAX, INT32_MAX);
  PixelSet diagonal;
  for (int64_t i = 0; i < 16; ++i)
    diagonal.insert({i, i});
  EXPECT_EQ(Painted(canvas, 0xFFFFFF), diagonal);
}

TEST(RasterLine, PolylineMatchesPointByPointDrawing) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> near(-20, 60);
  std::uniform_int_distribution<int32_t> far(-5'000'000, 5'000'000);
  std::uniform_int_distribution<int32_t> colour(0, 0xFFFFFF);
  for (const int32_t width : {1, 0, 2, 5}) {
    SCOPED_TRACE(width);
    std::vector<int32_t> xs, ys;
    std::vector<TColor> colors;
    for (int k = 0; k < 400; ++k) {
      const bool isFar = k % 37 == 0;
      xs.push_back(isFar ? far(random) : near(random));
      ys.push_back(isFar ? far(random) : near(random));
      if (k % 5 == 0) {  // repeated points, as a slow curve has
        xs.back() = xs.size() > 1 ? xs[xs.size() - 2] : 0;
        ys.back() = ys.size() > 1 ? ys[ys.size() - 2] : 0;
      }
      colors.push_back(colour(random));
    }
    RasterCanvas batched(40, 30, kGrey), single(40, 30, kGrey);
    for (RasterCanvas* c : {&batched, &single}) {
      c->SetPenWidth(width);
      c->MoveTo(3, 4);
    }
    batched.PolylineTo(xs.data(), ys.data(), colors.data(), static_cast<int32_t>(xs.size()));
    single.TCanvas::PolylineTo(xs.data(), ys.data(), colors.data(),
                               static_cast<int32_t>(xs.size()));
    EXPECT_EQ(batched.Image(), single.Image());
    EXPECT_EQ(batched.PenX(), xs.back());
    EXPECT_EQ(batched.PenY(), ys.back());
    EXPECT_EQ(batched.PenColor(), colors.back());
    EXPECT_NE(Painted(batched, kGrey).size(), 0u);
  }
}

// Segments along the edges and just beyond them, each on a surface of its own: a polyline leaves
// out those that cannot touch the surface, and only those.
TEST(RasterLine, PolylineAlongAndBeyondTheEdgesMatchesLineTo) {
  constexpr int32_t kW = 12, kH = 9;
  const int32_t xsNear[] = {-3, -1, 0, 1, kW - 2, kW - 1, kW, kW + 2};
  const int32_t ysNear[] = {-3, -1, 0, 1, kH - 2, kH - 1, kH, kH + 2};
  const TColor red = 0x0000FF;
  for (const int32_t x0 : xsNear) {
    for (const int32_t y0 : ysNear) {
      for (const int32_t x1 : xsNear) {
        for (const int32_t y1 : ysNear) {
          RasterCanvas batched(kW, kH, kGrey), single(kW, kH, kGrey);
          batched.MoveTo(x0, y0);
          batched.PolylineTo(&x1, &y1, &red, 1);
          single.MoveTo(x0, y0);
          single.SetPenColor(red);
          single.LineTo(x1, y1);
          if (batched.Image() != single.Image()) {
            FAIL() << "(" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")";
          }
        }
      }
    }
  }
}

TEST(RasterWidePen, CoversThePenSquareAlongTheLine) {
  struct Case {
    int32_t width;
    LineCase line;
    int32_t left, top, right, bottom;  // the covered block, right and bottom left out
  };
  const Case cases[] = {
      {2, {2, 5, 10, 5}, 1, 4, 11, 6},
      {3, {4, 2, 4, 9}, 3, 1, 6, 11},
      {4, {9, 7, 3, 7}, 1, 5, 11, 9},
      {1'000'000, {-2'000'000, 3, 2'000'000, 3}, 0, 0, 16, 12},  // a huge pen: all of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    RasterCanvas canvas(16, 12, kGrey);
    canvas.SetPenWidth(c.width);
    canvas.SetPenColor(kRed);
    canvas.MoveTo(c.line.x0, c.line.y0);
    canvas.LineTo(c.line.x1, c.line.y1);
    PixelSet block;
    for (int64_t y = c.top; y < c.bottom; ++y) {
      for (int64_t x = c.left; x < c.right; ++x)
        block.insert({x, y});
    }
    EXPECT_EQ(Painted(canvas, kGrey), block);
  }
}

TEST(RasterWidePen, FarEndsGiveTheSamePixelsAsNearOnes) {
  for (const int32_t width : {2, 3, 7}) {
    SCOPED_TRACE(width);
    RasterCanvas nearEnds(20, 20, kGrey), farEnds(20, 20, kGrey);
    nearEnds.SetPenWidth(width);
    farEnds.SetPenWidth(width);
    nearEnds.MoveTo(-30, -15);
    nearEnds.LineTo(50, 25);
    farEnds.MoveTo(-2'000'000, -1'000'000);
    farEnds.LineTo(2'000'000, 1'000'000);
    EXPECT_EQ(nearEnds.Image(), farEnds.Image());
    // The thin line's pixels lie inside the wide one.
    RasterCanvas thin(20, 20, kGrey);
    thin.MoveTo(-30, -15);
    thin.LineTo(50, 25);
    const PixelSet wide = Painted(farEnds, kGrey);
    for (const auto& p : Painted(thin, kGrey))
      EXPECT_TRUE(wide.count(p));
  }
}

TEST(RasterRectangle, OutlineInPenFillInBrushClipped) {
  struct Case {
    const char* name;
    int32_t x1, y1, x2, y2, penWidth;
    int32_t left, top, right, bottom;  // covered area, right and bottom left out
  };
  const Case cases[] = {
      {"plain", 3, 2, 10, 8, 1, 3, 2, 10, 8},
      {"swapped corners", 10, 8, 3, 2, 1, 3, 2, 10, 8},
      {"pen width 0 draws one pixel", 3, 2, 10, 8, 0, 3, 2, 10, 8},
      {"wide pen stays inside", 2, 1, 14, 11, 3, 2, 1, 14, 11},
      {"far outside", -5'000'000, 4, 5'000'000, 9, 1, 0, 4, 16, 9},
      {"extremes", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, 0, 0, 16, 12},
      {"empty", 4, 4, 4, 9, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterCanvas canvas(16, 12, kGrey);
    canvas.SetPenColor(kRed);
    canvas.SetBrushColor(kBlue);
    canvas.SetPenWidth(c.penWidth);
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    const int64_t pen = std::max(c.penWidth, 1);
    // The outline against the rectangle's own edges, wherever they are.
    const int64_t l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2);
    const int64_t t = std::min(c.y1, c.y2), b = std::max(c.y1, c.y2);
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        TColor expected = kGrey;
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
          const bool edge = x < l + pen || x >= r - pen || y < t + pen || y >= b - pen;
          expected = edge ? kRed : kBlue;
        }
        ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(RasterCanvas, StartsAsANewBitmapDoes) {
  RasterCanvas canvas(5, 4, 0x123456);
  EXPECT_EQ(canvas.Width(), 5);
  EXPECT_EQ(canvas.Height(), 4);
  EXPECT_EQ(canvas.Pixel(4, 3), 0x123456);
  EXPECT_EQ(canvas.Image().format(), QImage::Format_RGB32);
  EXPECT_EQ(canvas.Image().pixel(0, 0), 0xFF563412u);  // 0xAARRGGBB of 0x00BBGGRR
  EXPECT_EQ(canvas.PenWidth(), 1);
  EXPECT_EQ(canvas.PenColor(), 0);
  EXPECT_EQ(canvas.BrushColor(), 0xFFFFFF);
  canvas.SetPenWidth(-3);  // ignored
  EXPECT_EQ(canvas.PenWidth(), 1);
  // An empty surface takes every call and draws nothing.
  RasterCanvas empty(0, 7);
  empty.Rectangle(0, 0, 5, 5);
  empty.LineTo(10, 10);
  empty.TextOut(0, 0, "x");
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_TRUE(empty.Image().isNull());
}

TEST(RasterCanvas, FollowsAnImageReplacedThroughImage) {
  RasterCanvas canvas(40, 30);
  // A smaller image in another format: drawing must keep within it and bring it back to 32 bits.
  QImage small(6, 4, QImage::Format_Indexed8);
  small.setColorCount(1);
  small.setColor(0, qRgb(0, 0, 0));
  small.fill(0);
  canvas.Image() = small;
  EXPECT_EQ(canvas.Width(), 6);
  EXPECT_EQ(canvas.Pixel(5, 3), 0);
  canvas.SetPenColor(kRed);
  canvas.MoveTo(0, 0);
  canvas.LineTo(39, 29);
  canvas.SetBrushColor(kBlue);
  canvas.Rectangle(3, 0, 40, 30);
  EXPECT_EQ(canvas.Image().format(), QImage::Format_RGB32);
  EXPECT_EQ(canvas.Image().size(), QSize(6, 4));
  EXPECT_EQ(canvas.Pixel(0, 0), kRed);
  EXPECT_EQ(canvas.Pixel(1, 1), kRed);
  EXPECT_EQ(canvas.Pixel(4, 1), kBlue);
  EXPECT_EQ(canvas.Pixel(3, 3), kRed);  // the outline's left column
}

TEST(RasterText, OpaqueBoxOfTheCellAndPositionAfterTheText) {
  RasterCanvas canvas(200, 60, kGrey);
  canvas.AssignFont(TFont{"Century", 128, false, false, false, false, 0, 0, 0});
  canvas.SetFontHeight(16);
  canvas.SetFontColor(kRed);
  canvas.SetBrushColor(0xFFFFFF);
  canvas.TextOut(7, 11, "Gyrel 43");
  const int32_t right = canvas.PenX();
  EXPECT_GT(right, 7 + 20);
  EXPECT_EQ(canvas.PenY(), 11);
  // Everything the text changed lies in its box, and the box is all changed: white or ink.
  bool inked = false;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      const bool inBox = x >= 7 && x < right && y >= 11 && y < 11 + 16;
      const TColor p = canvas.Pixel(x, y);
      ASSERT_EQ(p != kGrey, inBox) << x << "," << y;
      if (inBox && (p & 0xFF) > 0xC0 && (p >> 8 & 0xFF) < 0x60) inked = true;
    }
  }
  EXPECT_TRUE(inked) << "no red text in the box";
  // Text off the surface changes nothing and still moves the position.
  canvas.TextOut(INT32_MAX - 5, -400, "x");
  EXPECT_EQ(canvas.PenX(), INT32_MAX);
  EXPECT_EQ(canvas.PenY(), -400);
}

}  // namespace
