// The design painter: a plain one-layer design is PaintFigure to the call; every layer's points
// lie where the turn, copies, every and scale put them, computed here from the gear formulas; each
// layer draws in its colours and pen, the layer on top wins, hidden layers are left out, and the
// background, the legend's ink, the legend switch and the layer count.
#include "engine/paint/design_paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "engine/design/sample_presets.h"
#include "engine/paint/color_wheel.h"
#include "platform/canvas/raster_canvas.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/row_name.h"
#include "tests/support/test_support.h"

namespace {

// The recording canvas with the layers' frames, as the index of the call each came before.
class LayerRecordingCanvas : public RecordingCanvas {
 public:
  std::vector<std::pair<size_t, int32_t>> layerStarts;  // call index, layer number
  std::vector<size_t> layerEnds;

  // The frames are kept out of `calls`, so comparing two call lists ignores them. The size is the
  // index the next call will get: a frame opened before any call is stored as 0.
  void BeginLayer(int32_t number) override { layerStarts.push_back({calls.size(), number}); }
  void EndLayer() override { layerEnds.push_back(calls.size()); }
};

// One copy of a curve as the surface saw it: from a MoveTo to the last LineTo after it.
struct Stroke {
  int32_t penWidth = 0;
  // Grows in step with `colors`, so index i in both is the same LineTo. The MoveTo's own position
  // is not stored.
  std::vector<CurvePixel> points;  // the LineTos
  std::vector<TColor> colors;      // the pen colour of each
};

// Replays the calls while tracking the current pen. A colour change does not end a stroke, so one
// curve can run through many colours.
std::vector<Stroke> Strokes(const RecordingCanvas& canvas) {
  std::vector<Stroke> strokes;
  // No colour expected in these tests is negative, so a line drawn before any pen colour is set
  // cannot match by chance.
  TColor pen = -1;
  int32_t width = 1;
  bool open = false;
  for (const CanvasCall& call : canvas.calls) {
    switch (call.op) {
      case CanvasCall::kPenColor:
        pen = call.a;
        break;
      case CanvasCall::kPenWidth:
        // A negative width is passed over and the former one stays in force.
        if (call.a >= 0) width = call.a;
        break;
      case CanvasCall::kMoveTo:
        strokes.push_back({width, {}, {}});
        open = true;
        break;
      case CanvasCall::kLineTo:
        if (open) {
          strokes.back().points.push_back({call.a, call.b});
          strokes.back().colors.push_back(pen);
        }
        break;
      default:
        // Any other call, such as the legend's text, closes the stroke; a LineTo after it is
        // dropped until the next MoveTo.
        open = false;
    }
  }
  return strokes;
}

// The calls that draw curves: pen colours and widths, moves and lines, in order.
std::vector<CanvasCall> CurveCalls(const RecordingCanvas& canvas) {
  std::vector<CanvasCall> out;
  for (const CanvasCall& call : canvas.calls) {
    // Fills, fonts and text drop out, so two pictures can be compared on their curves even when
    // their legends differ.
    if (call.op == CanvasCall::kPenColor || call.op == CanvasCall::kPenWidth ||
        call.op == CanvasCall::kMoveTo || call.op == CanvasCall::kLineTo) {
      out.push_back(call);
    }
  }
  return out;
}

// Point i of copy k of `layer` on a surface `height` pixels high, before rounding: the gear
// curve, then turned by turn + k every and shrunk about the centre of the figure's square.
CurvePoint Expected(int32_t height, const DesignLayer& l, int32_t i, int32_t k) {
  const double pi = std::numbers::pi;
  // The centre is (h, h): the figure sits in a square as high as the surface, so the width plays
  // no part here.
  const int32_t h = height / 2;
  // The margin is a 21st of the height, rounded: at 480 it is 23, which leaves 240 - 23 = 217.
  const double outer = h - std::nearbyint(height / 21.0);
  // The figure's reach in gear units, chosen so that a pen at hole 10 just touches `outer`.
  // Outside, 72 and 40 give 72 + 80 = 152; inside, 96 and 30 give 96. When the wheel is the larger
  // gear, d is negative and the reach becomes 2 g2 - g1.
  const int32_t g = l.side == 0 ? (l.g1 < l.g2 ? 2 * l.g2 - l.g1 : l.g1) : l.g1 + 2 * l.g2;
  const double sigma = 2 * l.side - 1;
  const double r1 = l.g1 * outer / g;
  const double r2 = l.g2 * outer / g;
  const double d = sigma * r2 + r1;
  // One point per degree, or per 1/slow of a degree: slow 2 makes half-degree steps.
  const double t = i * pi / 180 / l.slow;
  const double phi = sigma * t * l.g1 / l.g2 + l.movement * t;
  const double x = h + d * std::cos(t) + r2 * (l.hole / 10.0) * std::cos(phi);
  const double y = h + d * std::sin(t) + r2 * (l.hole / 10.0) * std::sin(phi);
  // Without a given angle the copies share the full circle evenly, so 6 copies stand 60 degrees
  // apart. A given angle may be negative: -4550 is 45.5 degrees backwards.
  const double every = l.everyCentidegrees ? *l.everyCentidegrees / 100.0 : 360.0 / l.copies;
  const double theta = (l.turnCentidegrees / 100.0 + k * every) * pi / 180;
  const double s = l.scalePercent / 100.0;
  // Turning and shrinking work on the offsets from h, so the centre itself stays put whatever the
  // scale.
  return {h + s * ((x - h) * std::cos(theta) - (y - h) * std::sin(theta)),
          h + s * ((x - h) * std::sin(theta) + (y - h) * std::cos(theta))};
}

// The index of the last point, not the count. For gears 96 and 30 the divisor is 6, so the curve
// closes after 5 turns, at point 1800 when slow is 1.
int32_t Points(const DesignLayer& l) {
  return l.slow * 360 * (l.g2 / std::gcd(l.g1, l.g2));
}

TColor ExpectedColor(const DesignLayer& l, int32_t i) {
  static const int32_t kSteps[] = {1, 2, 3, 6, 9, 18};
  // Dividing by slow as well keeps the colour bands equally long on the curve: step index 3 is 6
  // degrees, so with slow 2 the colour changes every 12 points.
  const int32_t n = i / kSteps[l.colorStepIndex] / l.slow;
  // A layer's own colours repeat in order, so with three colours n = 4 takes the second. An empty
  // list falls back to the wheel.
  return l.colors.empty() ? WheelColor(n) : l.colors[n % l.colors.size()];
}

DesignLayer Layer(int32_t g1, int32_t g2) {
  DesignLayer l;
  l.g1 = g1;
  l.g2 = g2;
  return l;
}

Design OfLayers(std::vector<DesignLayer> layers, int32_t width = 800, int32_t height = 600) {
  Design d;
  d.width = width;
  d.height = height;
  // The order is the painting order: the first layer is at the bottom and the last one on top.
  d.layers = std::move(layers);
  return d;
}

class PaintDesignSample : public testing::TestWithParam<int32_t> {};

TEST_P(PaintDesignSample, APlainLayerIsPaintFigureToTheCall) {
  const int32_t n = GetParam();
  const SamplePreset& p = *FindSamplePreset(n);
  // 2500 is wide enough for a pen of 2500 / 1200 = 2 pixels, while 800 stays below the first step.
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{2500, 1900}}) {
    for (const BackgroundKind kind : {BackgroundKind::kBlack, BackgroundKind::kWhite}) {
      for (const CurveKernel kernel : {CurveKernel::kScalar, FastestCurveKernel()}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        DesignLayer layer = Layer(*p.g1, *p.g2);
        ApplySamplePreset(p, layer);
        Design design = OfLayers({layer}, w, h);
        design.background.kind = kind;
        LayerRecordingCanvas painted;
        PaintDesign(painted, design, kernel);
        // Paint takes the background as a number, where 1 is white and 0 is black.
        const int32_t background = kind == BackgroundKind::kWhite ? 1 : 0;
        EXPECT_EQ(painted.calls, Paint(w, h, background, FigureSettingsOf(layer), kernel).calls);
        // A design with a single layer gets no frames. This needs its own check, since the
        // recorded calls do not show them.
        EXPECT_TRUE(painted.layerStarts.empty());
      }
    }
  }
}

// The end of the range is exclusive: the last sample run is kSampleCount - 1.
INSTANTIATE_TEST_SUITE_P(Samples, PaintDesignSample, testing::Range(int32_t{0}, kSampleCount),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return "sample" + std::to_string(info.param);
                         });

struct LayersCase {
  const char* name;
  int32_t width, height;
  std::vector<DesignLayer> layers;
};

std::vector<LayersCase> LayersCases() {
  // Takes the layer by value and returns the changed copy, so each row states just what differs
  // from a plain layer.
  auto with = [](DesignLayer l, auto change) {
    change(l);
    return l;
  };
  // Red is the low byte of a TColor: red FF, green 88, blue 00.
  const std::vector<TColor> orange = {0x0088FF};
  const std::vector<TColor> three = {0x112233, 0x445566, 0x778899};
  return {
      {"turned",
       800,
       600,
       {with(Layer(96, 30), [](DesignLayer& l) { l.turnCentidegrees = 1250; })}},
      {"rosette, one colour, thick pen",
       1300,
       700,
       {with(Layer(96, 30),
             [&](DesignLayer& l) {
               l.copies = 6;
               l.scalePercent = 80;
               l.pen = 3;
               l.colors = orange;
             })}},
      {"two layers, every given backwards",
       640,
       480,
       {Layer(100, 43), with(Layer(96, 30),
                             [&](DesignLayer& l) {
                               // Starts at 30 degrees and steps back by 45.5, so the copies stand
                               // at 30, -15.5 and -61 degrees.
                               l.turnCentidegrees = 3000;
                               l.copies = 3;
                               l.everyCentidegrees = -4550;
                               l.colors = three;
                             })}},
      {"three layers, one hidden",
       2600,
       800,
       {with(Layer(60, 25),
             [](DesignLayer& l) {
               l.colorStepIndex = 3;
               l.slow = 2;
               l.scalePercent = 50;
             }),
        with(Layer(120, 50), [](DesignLayer& l) { l.hidden = true; }),
        with(Layer(72, 40),
             [&](DesignLayer& l) {
               l.side = 1;
               l.movement = 0;
               l.hole = 5;
               l.copies = 4;
               l.pen = 2;
               l.colors = three;
             })}},
      {"four layers at the ends of the ranges",
       700,
       500,
       {with(Layer(30, 12), [](DesignLayer& l) { l.turnCentidegrees = -36000; }),
        with(Layer(30, 12),
             [](DesignLayer& l) {
               l.scalePercent = 5;
               l.turnCentidegrees = 36000;
             }),
        with(Layer(30, 12),
             [](DesignLayer& l) {
               // Copies a hundredth of a degree apart shift by about 0.04 pixel at the rim, so
               // they nearly coincide, yet each must still be a stroke of its own.
               l.copies = 5;
               l.everyCentidegrees = 1;
               l.colorStepIndex = 5;
               l.pen = 20;
             }),
        with(Layer(144, 10),
             [&](DesignLayer& l) {
               // The second copy is a whole turn after the first and so lands on top of it.
               l.turnCentidegrees = 1;
               l.copies = 2;
               l.everyCentidegrees = 36000;
               l.colors = orange;
             })}},
  };
}

class PaintDesignLayers : public testing::TestWithParam<LayersCase> {};

// Walks the layers and their copies in painting order and uses up one recorded stroke for each,
// comparing every point with the formulas above.
TEST_P(PaintDesignLayers, EveryLayersPointsColoursAndPenAreWhereTheTransformPutsThem) {
  const LayersCase& c = GetParam();
  const Design design = OfLayers(c.layers, c.width, c.height);
  std::vector<CanvasCall> scalarCalls;
  for (const CurveKernel kernel : {CurveKernel::kScalar, FastestCurveKernel()}) {
    LayerRecordingCanvas canvas;
    PaintDesign(canvas, design, kernel);
    // Every kernel gives the very same pixels.
    if (kernel == CurveKernel::kScalar) {
      // The scalar kernel runs first so that its calls are there to compare with. Where it is also
      // the fastest, the second pass only stores them again.
      scalarCalls = canvas.calls;
    } else {
      EXPECT_EQ(canvas.calls, scalarCalls);
    }
    const std::vector<Stroke> strokes = Strokes(canvas);
    // Runs on across layers. A hidden layer does not advance it, so a stroke painted for one would
    // put the later checks out of step or be left over at the end.
    size_t next = 0;
    std::vector<int32_t> framed;
    for (size_t n = 0; n < c.layers.size(); ++n) {
      const DesignLayer& l = c.layers[n];
      if (l.hidden) continue;
      // Frames carry the layer's place in the design, hidden ones counted: with the second of
      // three hidden, the numbers are 1 and 3.
      framed.push_back(static_cast<int32_t>(n + 1));
      // The base width is one pixel per 1200 of surface width, but at least 1. At 2600 the base is
      // 2, so pen 2 draws 4 pixels wide; at 700 the base is 1.
      const int32_t pen = std::max(c.width / 1200, 1) * l.pen;
      for (int32_t k = 0; k < l.copies; ++k, ++next) {
        SCOPED_TRACE(testing::Message() << "layer " << n + 1 << ", copy " << k);
        // Stops the test here when strokes are missing, before the index below would run past the
        // end.
        ASSERT_LT(next, strokes.size());
        const Stroke& stroke = strokes[next];
        EXPECT_EQ(stroke.penWidth, pen);
        // Points 0 .. Points(l); the first LineTo is the MoveTo's own point.
        ASSERT_EQ(stroke.points.size(), static_cast<size_t>(Points(l)) + 1);
        int32_t wrong = 0;
        for (int32_t i = 0; i <= Points(l); ++i) {
          const CurvePixel& got = stroke.points[static_cast<size_t>(i)];
          const CurvePoint want = Expected(c.height, l, i, k);
          // Rounded to the nearest pixel; either one at an exact half.
          const bool near =
              std::fabs(got.x - want.x) <= 0.5 + 1e-6 && std::fabs(got.y - want.y) <= 0.5 + 1e-6;
          const bool colored = stroke.colors[static_cast<size_t>(i)] == ExpectedColor(l, i);
          // Counts every bad point but reports only the first three, as a shifted curve could
          // otherwise print thousands of lines.
          if ((!near || !colored) && wrong++ < 3) {
            ADD_FAILURE() << "point " << i << " at (" << got.x << ", " << got.y << ") for ("
                          << want.x << ", " << want.y << ")" << (colored ? "" : " wrong colour");
          }
        }
        EXPECT_EQ(wrong, 0);
      }
    }
    EXPECT_EQ(next, strokes.size()) << "more strokes than copies";
    std::vector<int32_t> numbers;
    for (const auto& start : canvas.layerStarts)
      numbers.push_back(start.second);
    if (c.layers.size() > 1) {
      EXPECT_EQ(numbers, framed);
      EXPECT_EQ(canvas.layerEnds.size(), framed.size());
    } else {
      EXPECT_TRUE(numbers.empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, PaintDesignLayers, testing::ValuesIn(LayersCases()), RowNamed());

// The colours of a white picture's pixels that are not white, legend left out.
std::set<QRgb> InkColors(const Design& design, std::vector<QPoint>* where) {
  // A white background draws no rectangle, so the white is the canvas's own. Callers must switch
  // the legend off, or its text would count as ink.
  RasterCanvas canvas(design.width, design.height);
  PaintDesign(canvas, design);
  std::set<QRgb> colors;
  const QImage& image = canvas.Image();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Drops the alpha byte so that colours compare as plain RGB.
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      if (p == 0xFFFFFF) continue;
      colors.insert(p);
      if (where) where->push_back({x, y});
    }
  }
  return colors;
}

// Both layers have the same shape, so the upper one must hide the lower completely: a single pixel
// of the other colour fails the test.
TEST(PaintDesign, TheLayerOnTopCoversTheOneBelow) {
  DesignLayer red = Layer(96, 30);
  red.colors = {0x0000FF};
  DesignLayer blue = red;
  blue.colors = {0xFF0000};
  Design redOnTop = OfLayers({blue, red}, 400, 300);
  redOnTop.background.kind = BackgroundKind::kWhite;
  redOnTop.legend = false;
  Design blueOnTop = redOnTop;
  std::swap(blueOnTop.layers[0], blueOnTop.layers[1]);
  std::vector<QPoint> redPixels, bluePixels;
  // QRgb has red in the high byte and TColor in the low one, so the layer colour 0x0000FF reads
  // back as 0xFF0000.
  EXPECT_EQ(InkColors(redOnTop, &redPixels), std::set<QRgb>{0xFF0000});
  EXPECT_EQ(InkColors(blueOnTop, &bluePixels), std::set<QRgb>{0x0000FF});
  EXPECT_EQ(redPixels, bluePixels);
  EXPECT_GT(redPixels.size(), 500u);
}

TEST(PaintDesign, HiddenLayersAreLeftOut) {
  DesignLayer hidden = Layer(120, 50);
  hidden.hidden = true;
  // Three copies, so painting this layer by mistake would add three strokes.
  hidden.copies = 3;
  LayerRecordingCanvas with, without;
  PaintDesign(with, OfLayers({Layer(96, 30), hidden, Layer(72, 40)}));
  PaintDesign(without, OfLayers({Layer(96, 30), Layer(72, 40)}));
  // Only the curves are compared, because the legend's layer count differs between the two
  // designs.
  EXPECT_EQ(CurveCalls(with), CurveCalls(without));
  LayerRecordingCanvas alone;
  PaintDesign(alone, OfLayers({hidden}));
  EXPECT_TRUE(alone.Only(CanvasCall::kLineTo).empty());
}

struct BackgroundCase {
  const char* name;
  DesignBackground background;
  // When false, `fill` is not looked at and no rectangle or brush may appear.
  bool filled;
  TColor fill, ink;
};

// Pure green takes black ink and pure blue takes white, so the channels cannot count equally in
// judging a colour light or dark.
const BackgroundCase kBackgroundCases[] = {
    {"black", {BackgroundKind::kBlack, 0}, true, 0x000000, 0xFFFFFF},
    {"white", {BackgroundKind::kWhite, 0}, false, 0, 0x000000},
    {"none", {BackgroundKind::kNone, 0}, false, 0, 0x000000},
    {"dark blue 402010", {BackgroundKind::kColor, 0x402010}, true, 0x402010, 0xFFFFFF},
    {"light green 00FF00", {BackgroundKind::kColor, 0x00FF00}, true, 0x00FF00, 0x000000},
    {"dark blue FF0000", {BackgroundKind::kColor, 0xFF0000}, true, 0xFF0000, 0xFFFFFF},
    {"light sand 80C0F0", {BackgroundKind::kColor, 0x80C0F0}, true, 0x80C0F0, 0x000000},
};

class PaintDesignBackground : public testing::TestWithParam<BackgroundCase> {};

TEST_P(PaintDesignBackground, BackgroundAndTheLegendsInk) {
  const BackgroundCase& c = GetParam();
  Design design = OfLayers({Layer(96, 30)});
  design.background = c.background;
  RecordingCanvas canvas;
  PaintDesign(canvas, design);
  const std::vector<CanvasCall> rectangles = canvas.Only(CanvasCall::kRectangle);
  if (c.filled) {
    ASSERT_GE(canvas.calls.size(), 3u);
    // The fill must be the first three calls, since a later one would cover the curves.
    EXPECT_EQ(canvas.calls[0], (CanvasCall{CanvasCall::kPenColor, c.fill}));
    EXPECT_EQ(canvas.calls[1], (CanvasCall{CanvasCall::kBrushColor, c.fill}));
    EXPECT_EQ(canvas.calls[2], (CanvasCall{CanvasCall::kRectangle, 0, 0, 800, 600}));
    EXPECT_EQ(rectangles.size(), 1u);
  } else {
    EXPECT_TRUE(rectangles.empty());
    EXPECT_TRUE(canvas.Only(CanvasCall::kBrushColor).empty());
  }
  EXPECT_EQ(canvas.Only(CanvasCall::kFontColor),
            std::vector<CanvasCall>{(CanvasCall{CanvasCall::kFontColor, c.ink})});
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, PaintDesignBackground, testing::ValuesIn(kBackgroundCases),
                         RowNamed());

TEST(PaintDesign, LegendOffWritesNothingAndMovesNothing) {
  DesignLayer rosette = Layer(96, 30);
  rosette.copies = 6;
  Design on = OfLayers({rosette, Layer(72, 40)});
  Design off = on;
  off.legend = false;
  RecordingCanvas withLegend, withoutLegend;
  PaintDesign(withLegend, on);
  PaintDesign(withoutLegend, off);
  // Shows that the legend is written when on, so that its absence below means something.
  EXPECT_FALSE(withLegend.Only(CanvasCall::kTextOut).empty());
  EXPECT_TRUE(withoutLegend.Only(CanvasCall::kTextOut).empty());
  EXPECT_TRUE(withoutLegend.Only(CanvasCall::kAssignFont).empty());
  EXPECT_EQ(CurveCalls(withoutLegend), CurveCalls(withLegend));
}

struct LegendCountCase {
  const char* name;
  std::vector<DesignLayer> layers;
  int32_t height;
  const char* line;  // nullptr: no count
};

std::vector<LegendCountCase> LegendCountCases() {
  // Hidden layers still count in the total, and the line gives their number in brackets.
  DesignLayer hidden = Layer(72, 40);
  hidden.hidden = true;
  return {
      {"one layer", {Layer(96, 30)}, 600, nullptr},
      {"two layers", {Layer(96, 30), Layer(60, 25)}, 600, " Layers : 2"},
      {"three, the middle hidden, low picture",
       {Layer(96, 30), hidden, Layer(60, 25)},
       480,
       " Layers : 3 (1 hidden)"},
      {"two, the first hidden, tall picture",
       {hidden, Layer(60, 25)},
       1000,
       " Layers : 2 (1 hidden)"},
  };
}

class PaintDesignLegendCount : public testing::TestWithParam<LegendCountCase> {};

TEST_P(PaintDesignLegendCount, LegendCountsTheLayersBelowItsLinesWithinThePicture) {
  const LegendCountCase& c = GetParam();
  RecordingCanvas canvas;
  PaintDesign(canvas, OfLayers(c.layers, 800, c.height));
  const std::vector<CanvasCall> texts = canvas.Only(CanvasCall::kTextOut);
  // The legend describes the first layer, hidden or not.
  ASSERT_GE(texts.size(), 10u);
  EXPECT_EQ(texts[2].text, " Gear 1 : " + std::to_string(c.layers[0].g1));
  if (!c.line) {
    EXPECT_EQ(texts.size(), 10u);
    return;
  }
  ASSERT_EQ(texts.size(), 11u);
  const CanvasCall& count = texts.back();
  EXPECT_EQ(count.text, c.line);
  EXPECT_EQ(count.a, texts[0].a);  // the legend's column
  // The count is the last text written, so the last height set is its own.
  const int32_t height = canvas.Only(CanvasCall::kFontHeight).back().a;
  // The count must start at least one row, measured by the second height set, below the top of the
  // tenth line, and its foot must stay inside the picture.
  EXPECT_GE(count.b, texts[9].b + canvas.Only(CanvasCall::kFontHeight)[1].a);
  EXPECT_LE(count.b + height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Layers, PaintDesignLegendCount, testing::ValuesIn(LegendCountCases()),
                         RowNamed());

TEST(PaintDesign, AZeroDivisorInALayerStopsAfterTheLayersBelow) {
  DesignLayer broken = Layer(96, 30);
  broken.colorStepIndex = 6;  // no such item: step 0
  RecordingCanvas canvas;
  EXPECT_EQ(ErrorMessageOf([&] {
              PaintDesign(canvas, OfLayers({Layer(96, 30), broken}));
            }),
            kDivByZeroMessage);
  // The lower layer is complete, and the error comes before the broken one makes its first move.
  // The legend is never reached.
  EXPECT_EQ(Strokes(canvas).size(), 1u);
  EXPECT_TRUE(canvas.Only(CanvasCall::kTextOut).empty());
}

}  // namespace
