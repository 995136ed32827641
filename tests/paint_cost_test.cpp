// The painting cost a window decides by: the curve's length bound holds for every kind of figure
// without being far off, and the cost fails exactly where the painter fails.
#include "engine/paint_cost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/design_paint.h"
#include "engine/error.h"

namespace {

// Sums the length of every segment the painter draws, in pixels.
class LengthCanvas final : public TCanvas {
 public:
  // Runs up over the canvas's whole life and is never reset, so each figure measured needs a
  // canvas of its own.
  double length = 0;

  void SetPenColor(TColor) override {}
  // The width does not enter the length; it is kept so that painting code reading PenWidth() back
  // gets what it last set.
  void SetPenWidth(int32_t width) override { width_ = width; }
  int32_t PenWidth() const override { return width_; }
  void SetBrushColor(TColor) override {}
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void MoveTo(int32_t x, int32_t y) override {
    x_ = x;
    y_ = y;
  }
  // Ends by moving the position, so that connected segments add up: from (0, 0), lines to (3, 4)
  // and then (3, 10) add 5 and 6, giving 11. MoveTo itself adds nothing.
  void LineTo(int32_t x, int32_t y) override {
    length += std::hypot(x - x_, y - y_);
    MoveTo(x, y);
  }
  void AssignFont(const TFont&) override {}
  void SetFontHeight(int32_t) override {}
  void SetFontColor(TColor) override {}
  void TextOut(int32_t, int32_t, const std::string&) override {}

 private:
  int32_t width_ = 1;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

// The layer becomes index 0, the index the tests below pass to the painter and to the cost
// functions.
Design OneLayer(const DesignLayer& layer) {
  Design design;
  design.width = 632;
  design.height = 453;
  design.layers = {layer};
  return design;
}

// The parameters are all int32_t, so the compiler accepts two swapped ones without a word; the
// rows below rely on this order. Layer fields not listed here keep their defaults.
DesignLayer Figure(int32_t g1, int32_t g2, int32_t hole, int32_t slow, int32_t side,
                   int32_t movement, int32_t copies = 1, int32_t scale = 100) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  layer.hole = hole;
  layer.slow = slow;
  layer.side = side;
  layer.movement = movement;
  layer.copies = copies;
  layer.scalePercent = scale;
  return layer;
}

TEST(PaintCostTest, TheLengthBoundHoldsAndIsCloseForEveryKindOfFigure) {
  struct Case {
    const char* what;
    DesignLayer layer;
  } const cases[] = {
      {"the start figure", Figure(100, 43, 10, 1, 0, 1)},
      {"hole 0: a circle", Figure(100, 43, 0, 1, 0, 1)},
      {"outside", Figure(124, 34, 10, 1, 1, 1)},
      {"slipping", Figure(120, 41, 7, 1, 0, 0)},
      {"a moving gear larger than the fixed one", Figure(48, 98, 9, 1, 0, 1)},
      {"a slow one", Figure(128, 21, 10, 10, 0, 1)},
      {"the largest", Figure(143, 144, 10, 3, 0, 1)},
      {"copies, shrunk", Figure(96, 30, 7, 1, 1, 0, 12, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Design design = OneLayer(c.layer);
    LengthCanvas drawn;
    PaintDesignLayer(drawn, design, 0);
    // The bound is checked from both sides. For a bound of 1000 the drawn length may run from 500
    // to 1050: more would make it no bound, less would make it too loose to decide by.
    const double bound = LayerCurveLength(design, 0);
    // Pixels rounded off a circle lengthen it by a few percent.
    EXPECT_LE(drawn.length, bound * 1.05);
    EXPECT_GE(drawn.length, bound / 2);
  }
}

TEST(PaintCostTest, FailsExactlyWhereThePainterFails) {
  // Gears of 0 and 0 make a visible layer fail in the first row's manner, so this row shows that
  // hiding the layer is what avoids the failure.
  DesignLayer hidden = Figure(0, 0, 10, 1, 0, 1);
  hidden.hidden = true;
  DesignLayer badStep = Figure(100, 43, 10, 1, 0, 1);
  badStep.colorStepIndex = 9;
  struct Case {
    const char* what;
    DesignLayer layer;
  } const cases[] = {
      {"gears 0 and 0", Figure(0, 0, 10, 1, 0, 1)},
      {"slow 0", Figure(100, 43, 10, 0, 0, 1)},
      {"a colour step of no item", badStep},
      {"a hidden layer is not painted", hidden},
      {"a point count that wraps draws nothing", Figure(143, 144, 10, 50'000, 0, 1)},
      {"no copies", Figure(100, 43, 10, 1, 0, 1, 0)},
      {"a plain figure", Figure(100, 43, 10, 1, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design design = OneLayer(c.layer);
    // Without the legend both calls are compared on the layer alone; the legend has its own check
    // at the end of the test.
    design.legend = false;
    LengthCanvas canvas;
    bool painterFails = false;
    // Only GyrelError counts as a failure to paint. An exception of another type leaves the test
    // body and fails the test, rather than passing for agreement.
    try {
      PaintDesignLayer(canvas, design, 0);
    } catch (const GyrelError&) {
      painterFails = true;
    }
    // The two flags are only compared with each other, so a row does not state which outcome it
    // expects. When the cost throws, EXPECT_GE has nothing to compare and the flag alone records
    // it.
    bool costFails = false;
    try {
      EXPECT_GE(LayerPaintCost(design, 0), 0);
    } catch (const GyrelError&) {
      costFails = true;
    }
    EXPECT_EQ(costFails, painterFails);
    if (c.layer.hidden) {
      EXPECT_EQ(LayerPaintCost(design, 0), 0);
    }
  }
  // The legend is painted from the first layer, hidden or not.
  Design legend = OneLayer(hidden);
  // The hidden layer still has its 0 gears, so the check throws while the legend is on and passes
  // once it is off.
  EXPECT_THROW(CheckLegendPaintable(legend), GyrelError);
  legend.legend = false;
  EXPECT_NO_THROW(CheckLegendPaintable(legend));
}

}  // namespace
