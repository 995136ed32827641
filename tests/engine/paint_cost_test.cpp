// The paint cost of designs: the curve's length against the painter's own points, how layers,
// copies, pens and sizes add up, and which designs the budget lets through.
#include "engine/paint/paint_cost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/design_paint.h"
#include "tests/support/design_cases.h"
#include "tests/support/row_name.h"

namespace {

DesignLayer Layer(int32_t g1, int32_t g2, int32_t hole = 10, int32_t side = 0,
                  int32_t movement = 1) {
  return CurveLayer(g1, g2, hole, side, movement);
}

// The length of the polyline through the painter's own points, unrounded.
double ChordLength(const Design& design, const DesignLayer& layer) {
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, FigureSettingsOf(layer));
  double length = 0;
  CurvePoint previous = ExactCurvePointAt(f.curve, 0);
  for (int32_t i = 1; i <= f.lastPoint; ++i) {
    const CurvePoint p = ExactCurvePointAt(f.curve, i);
    length += std::hypot(p.x - previous.x, p.y - previous.y);
    previous = p;
  }
  return length;
}

// With a one-pixel pen the ink is the curve's length: never shorter than the chords the painter
// draws, and at ten points a degree hardly longer. The cases cover inside and outside, rolling and
// slipping, the moving gear larger than the fixed one, the pen at the centre, and the one figure
// whose pen moves at a constant speed (outside, slipping, equal gears). On a track the length is
// measured piece by piece, the pen's phase on each piece taken as spread evenly over the laps,
// which it nearly is: it may fall a fraction of a percent short.
struct ThinPenCase {
  const char* what;
  DesignLayer layer;
  double shortest = 1;  // of the chords
};

const ThinPenCase kThinPenCases[] = {
    {"the window's start", Layer(100, 43)},
    {"outside", Layer(96, 30, 10, 1)},
    {"slipping", Layer(97, 89, 7, 0, 0)},
    {"moving gear larger", Layer(60, 144, 10)},
    {"pen at the centre", Layer(100, 43, 0)},
    {"constant speed", Layer(72, 72, 10, 1, 0)},
    {"nearly equal gears", Layer(143, 144, 4)},
    {"triangle inside", TrackLayer(1, 100, 3, 48, 200, 43, 8, 0, 1), 0.998},
    {"square outside slipping", TrackLayer(1, 120, 4, 20, 200, 35, 10, 1, 0), 0.998},
    {"stadium inside", TrackLayer(1, 96, 2, 40, 200, 30, 10, 0, 1), 0.998},
    {"three lobes inside", TrackLayer(2, 48, 3, 36, 64, 20, 9, 0, 1), 0.998},
    {"five lobes outside", TrackLayer(2, 88, 5, 10, 300, 41, 6, 1, 1), 0.998},
    {"pen at the centre of a hexagon's wheel", TrackLayer(1, 100, 6, 30, 200, 29, 0, 0, 1), 0.998},
};

class PaintCostInkTest : public testing::TestWithParam<ThinPenCase> {};

TEST_P(PaintCostInkTest, InkOfAThinPenIsTheCurvesLength) {
  const ThinPenCase& c = GetParam();
  DesignLayer layer = c.layer;
  layer.slow = 10;
  const Design design = OneLayerDesign(layer);
  const double chords = ChordLength(design, layer);
  const double ink = static_cast<double>(DesignPaintCost(design).ink);
  EXPECT_GE(ink, chords * c.shortest - 1);
  EXPECT_LE(ink, chords * 1.01 + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintCostInkTest, testing::ValuesIn(kThinPenCases),
                         [](const testing::TestParamInfo<ThinPenCase>& info) {
                           return RowName(info.param.what);
                         });

// Each visible layer and each copy is painted, a hidden layer is not; a shrunk copy is shorter,
// a wider pen lays down more ink, and the picture's pixels count whatever is drawn.
TEST(PaintCostTest, EveryVisibleLayerAndCopyCounts) {
  const Design one = OneLayerDesign(Layer(100, 43), 4800, 3600);  // a pen of 4 pixels at pen 1
  const PaintCost base = DesignPaintCost(one);
  EXPECT_EQ(base.pixels, 4800u * 3600u);
  EXPECT_EQ(base.limit, kPaintBudget);

  Design copies = one;
  copies.layers[0].copies = 12;
  Design layers = one;
  layers.layers.assign(5, one.layers[0]);
  Design hidden = layers;
  for (size_t i = 1; i < hidden.layers.size(); ++i)
    hidden.layers[i].hidden = true;
  Design shrunk = one;
  shrunk.layers[0].scalePercent = 50;
  Design pen = one;
  pen.layers[0].pen = 5;

  const double ink = static_cast<double>(base.ink);
  EXPECT_NEAR(static_cast<double>(DesignPaintCost(copies).ink), 12 * ink, 12);
  EXPECT_NEAR(static_cast<double>(DesignPaintCost(layers).ink), 5 * ink, 5);
  EXPECT_EQ(DesignPaintCost(hidden).ink, base.ink);
  EXPECT_EQ(DesignPaintCost(hidden).work, base.work);
  EXPECT_LT(DesignPaintCost(shrunk).ink, base.ink);
  EXPECT_GT(static_cast<double>(DesignPaintCost(pen).ink), 5 * ink);
  // The layers above the bottom one, added as a window that keeps their sum would.
  PaintCost sum = DesignPaintCost(one);
  for (size_t i = 1; i < layers.layers.size(); ++i)
    sum = sum + LayerPaintCost(layers, layers.layers[i]);
  EXPECT_EQ(sum.ink, DesignPaintCost(layers).ink);
  EXPECT_EQ(sum.work, DesignPaintCost(layers).work);
  EXPECT_EQ(LayerPaintCost(hidden, hidden.layers[1]).work, 0u);

  Design empty = one;
  empty.layers.clear();
  EXPECT_EQ(DesignPaintCost(empty).ink, 0u);
  EXPECT_GT(DesignPaintCost(empty).work, 0u);
  Design larger = empty;
  larger.width *= 2;
  EXPECT_EQ(DesignPaintCost(larger).work, 2 * DesignPaintCost(empty).work);
}

// What the budget lets through: the largest picture with hardly any curve, and the heaviest
// designs that paint in seconds; not the designs within every reading limit that took minutes.
TEST(PaintCostTest, TheBudgetKeepsPaintingToSeconds) {
  auto many = [](int32_t layers, int32_t copies, int32_t pen, int32_t size) {
    Design design;
    design.width = size;
    design.height = size;
    DesignLayer layer = Layer(100, 43);
    layer.copies = copies;
    layer.pen = pen;
    design.layers.assign(static_cast<size_t>(layers), layer);
    return design;
  };
  struct Case {
    const char* what;
    Design design;
    bool fits;
  };
  Design finest = OneLayerDesign(Layer(143, 144), 16384, 16384);
  finest.layers[0].slow = 100;
  const Case cases[] = {
      {"the window's picture", OneLayerDesign(Layer(100, 43)), true},
      {"one layer at the largest size", many(1, 1, 1, 16384), true},
      {"pen 20, three copies at the largest size", many(1, 3, 20, 16384), true},
      {"the finest curve at the largest size", finest, true},
      {"1,000 layers of three copies at pen 1, 800 x 600", many(1000, 3, 1, 600), true},
      {"1,000 layers of three copies at pen 5, 800 x 600", many(1000, 3, 5, 600), true},
      {"1,000 layers of three copies at pen 20, 800 x 600", many(1000, 3, 20, 600), false},
      {"1,000 layers of three copies at pen 20, largest size", many(1000, 3, 20, 16384), false},
      {"360 copies at pen 20, largest size", many(1, 360, 20, 16384), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PaintCost cost = DesignPaintCost(c.design);
    EXPECT_EQ(cost.Fits(), c.fits) << cost.work << " of " << cost.limit;
  }
  // The largest picture alone leaves room for a curve.
  Design bare = many(0, 1, 1, 16384);
  EXPECT_LT(DesignPaintCost(bare).work, kPaintBudget * 3 / 4);
}

// Sums that would pass 64 bits stay at the largest value, so that they are still refused.
TEST(PaintCostTest, HugeSumsSaturate) {
  PaintCost big;
  big.ink = big.work = big.pixels = std::numeric_limits<uint64_t>::max() - 1;
  const PaintCost sum = big + big;
  EXPECT_EQ(sum.ink, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(sum.work, std::numeric_limits<uint64_t>::max());
  EXPECT_FALSE(sum.Fits());
}

// A paint the window leaves for another thread must not fail there: the checks throw exactly where
// the painter would.
TEST(PaintCostTest, ChecksFailExactlyWhereThePainterFails) {
  class NullCanvas final : public TCanvas {
   public:
    void SetPenColor(TColor) override {}
    void SetPenWidth(int32_t width) override { width_ = width; }
    int32_t PenWidth() const override { return width_; }
    void SetBrushColor(TColor) override {}
    void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
    void MoveTo(int32_t, int32_t) override {}
    void LineTo(int32_t, int32_t) override {}
    void AssignFont(const TFont&) override {}
    void SetFontHeight(int32_t) override {}
    void SetFontColor(TColor) override {}
    void TextOut(int32_t, int32_t, const std::string&) override {}

   private:
    int32_t width_ = 1;
  };
  auto with = [](DesignLayer layer, auto change) {
    change(layer);
    return layer;
  };
  const DesignLayer plain = Layer(100, 43);
  struct Case {
    const char* what;
    DesignLayer layer;
  } const cases[] = {
      {"gears 0 and 0", Layer(0, 0)},
      {"slow 0", with(plain, [](DesignLayer& l) { l.slow = 0; })},
      {"a colour step of no item", with(plain, [](DesignLayer& l) { l.colorStepIndex = 9; })},
      {"a hidden layer is not painted", with(Layer(0, 0), [](DesignLayer& l) { l.hidden = true; })},
      {"a point count that wraps draws nothing",
       with(Layer(143, 144), [](DesignLayer& l) { l.slow = 50'000; })},
      {"no copies", with(plain, [](DesignLayer& l) { l.copies = 0; })},
      {"a track whose corner is larger than it", with(plain,
                                                      [](DesignLayer& l) {
                                                        l.track = 1;
                                                        l.corner = 120;
                                                      })},
      {"a plain figure", plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design design = OneLayerDesign(c.layer, 632, 453);
    design.legend = false;
    NullCanvas canvas;
    bool painterFails = false;
    try {
      PaintDesignLayer(canvas, design, 0);
    } catch (const GyrelError&) {
      painterFails = true;
    }
    bool checkFails = false;
    try {
      CheckLayerPaintable(design, c.layer);
    } catch (const GyrelError&) {
      checkFails = true;
    }
    EXPECT_EQ(checkFails, painterFails);
  }
  // The legend is painted from the first layer, hidden or not.
  Design legend = OneLayerDesign(cases[3].layer);
  EXPECT_THROW(CheckLegendPaintable(legend), GyrelError);
  legend.legend = false;
  EXPECT_NO_THROW(CheckLegendPaintable(legend));
}

}  // namespace
