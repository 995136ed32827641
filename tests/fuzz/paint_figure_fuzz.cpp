// Fuzzes the figure painter with any 32-bit settings, background and surface size on a small
// raster surface, and the design painter with random designs of up to six layers (any turn,
// copies, every, scale, pen, palette, background, legend switch): each finishes or raises
// GyrelError, nothing else, and the scalar curve and a vector kernel paint the same pixels; a
// plain one-layer design paints what PaintFigure paints, and the paint budget prices what is
// drawn. Inputs whose curves have more points than a budget are skipped, so that no input is slow
// merely for being large.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/design/design_points.h"
#include "engine/design/figure_options.h"
#include "engine/error.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "engine/paint/figure.h"
#include "engine/paint/paint_cost.h"
#include "platform/canvas/raster_canvas.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/offscreen_application.h"

namespace {

// Every gear pair in range at Slow 1 (at most 144 cycles of 360 points); more points find
// nothing new and only slow the run down.
constexpr int32_t kPointBudget = 60'000;
constexpr int32_t kMaxCanvasSide = 64;
// A colour PaintFigure never uses, so that a fill that missed a pixel shows.
constexpr TColor kUnpainted = 0x123456;

// An item's text for `index`, or whatever text the input gives.
template <size_t N>
std::string ItemText(FuzzedDataProvider& in, const std::array<std::string_view, N>& items,
                     int32_t index) {
  if (in.ConsumeBool()) return in.ConsumeRandomLengthString(12);
  return index >= 0 && static_cast<size_t>(index) < N ? std::string(items[index]) : std::string();
}

struct Outcome {
  bool raised = false;
};

// A painter call; only the program's own error may leave it.
template <class F>
Outcome Run(F paint) {
  try {
    paint();
    return {false};
  } catch (const GyrelError&) {
    return {true};
  } catch (...) {
    Require(false, "the painter threw something other than GyrelError");
    return {true};
  }
}

Outcome Paint(RasterCanvas& canvas, int32_t width, int32_t height, int32_t background,
              const FigureSettings& settings, CurveKernel kernel) {
  return Run([&] { PaintFigure(canvas, width, height, background, settings, kernel); });
}

// Mostly values in the design's ranges, sometimes any 32-bit value.
int32_t Field(FuzzedDataProvider& in, int32_t lo, int32_t hi) {
  return in.ConsumeProbability<float>() < 0.9f ? in.ConsumeIntegralInRange(lo, hi)
                                               : in.ConsumeIntegral<int32_t>();
}

DesignLayer RandomLayer(FuzzedDataProvider& in) {
  DesignLayer l;
  l.g1 = Field(in, 10, 144);
  l.g2 = Field(in, 10, 144);
  l.hole = Field(in, 0, 10);
  l.slow = Field(in, 1, 3);
  l.colorStepIndex = Field(in, 0, 5);
  l.side = Field(in, 0, 1);
  l.movement = Field(in, 0, 1);
  // The design's own fields stay in the ranges every reader of designs holds them to.
  l.turnCentidegrees = in.ConsumeIntegralInRange(-36000, 36000);
  l.copies = in.ConsumeIntegralInRange(1, 12);
  if (in.ConsumeBool()) l.everyCentidegrees = in.ConsumeIntegralInRange(-36000, 36000);
  l.scalePercent = in.ConsumeIntegralInRange(5, 100);
  l.pen = in.ConsumeIntegralInRange(1, 20);
  l.hidden = in.ConsumeProbability<float>() < 0.2f;
  const int32_t colors = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange(1, 70);
  for (int32_t k = 0; k < colors; ++k)
    l.colors.push_back(in.ConsumeIntegral<TColor>());
  return l;
}

// A plain layer: today's figure, every new field at its default.
bool Plain(const DesignLayer& l) {
  DesignLayer plain;
  plain.g1 = l.g1;
  plain.g2 = l.g2;
  plain.hole = l.hole;
  plain.slow = l.slow;
  plain.colorStepIndex = l.colorStepIndex;
  plain.side = l.side;
  plain.movement = l.movement;
  return l == plain;
}

int FuzzDesign(FuzzedDataProvider& in) {
  const int32_t canvasWidth = in.ConsumeIntegralInRange<int32_t>(0, kMaxCanvasSide);
  const int32_t canvasHeight = in.ConsumeIntegralInRange<int32_t>(0, kMaxCanvasSide);
  Design design;
  const bool ownSize = in.ConsumeBool();
  design.width = ownSize ? canvasWidth : in.ConsumeIntegralInRange(16, 16384);
  design.height = ownSize ? canvasHeight : in.ConsumeIntegralInRange(16, 16384);
  design.background.kind = static_cast<BackgroundKind>(Field(in, 0, 3));
  design.background.color = in.ConsumeIntegral<TColor>();
  design.legend = in.ConsumeBool();
  const int32_t layers = in.ConsumeIntegralInRange(0, 6);
  for (int32_t k = 0; k < layers; ++k)
    design.layers.push_back(RandomLayer(in));
  const CurveKernel vector = in.ConsumeBool() ? CurveKernel::kAvx2 : CurveKernel::kAvx512;

  // Counted a layer at a time: a layer whose count divides by zero makes DesignPointCount raise,
  // yet the painter still paints the other layers, so the whole count would let them past.
  int64_t points = 0;
  for (const DesignLayer& layer : design.layers) {
    int64_t layerPoints = 0;
    Run([&] { layerPoints = LayerPointCount(layer); });
    points += layerPoints;
  }
  if (points > kPointBudget) return -1;
  // A layer drawn whose cycle count divides by zero stops the painter.
  bool divides = false;
  for (const DesignLayer& layer : design.layers) {
    if (!layer.hidden) divides = divides || Run([&] { LayerPointCount(layer); }).raised;
  }

  RasterCanvas scalar(canvasWidth, canvasHeight, kUnpainted);
  RasterCanvas batched(canvasWidth, canvasHeight, kUnpainted);
  const Outcome first = Run([&] { PaintDesign(scalar, design, CurveKernel::kScalar); });
  const Outcome second = Run([&] { PaintDesign(batched, design, vector); });
  Require(first.raised == second.raised, "one kernel raised an error and the other did not");
  Require(scalar.Image() == batched.Image(), "the kernels painted different pixels");
  if (divides) Require(first.raised, "a zero divisor in a layer was not raised");
  // The paint budget prices the layers the painter draws: it raises only for a drawn layer whose
  // count divides by zero, and the ink it counts is part of the work.
  PaintCost cost;
  const Outcome priced = Run([&] { cost = DesignPaintCost(design); });
  Require(priced.raised == divides, "the paint cost raised where no drawn layer divides by zero");
  Require(cost.work >= cost.ink, "ink left out of the paint work");

  const BackgroundKind kind = design.background.kind;
  if (design.layers.size() == 1 && Plain(design.layers[0]) &&
      (kind == BackgroundKind::kBlack || kind == BackgroundKind::kWhite)) {
    RasterCanvas figure(canvasWidth, canvasHeight, kUnpainted);
    const int32_t background = kind == BackgroundKind::kWhite ? 1 : 0;
    const FigureSettings settings = FigureSettingsOf(design.layers[0]);
    const Outcome single =
        Paint(figure, design.width, design.height, background, settings, CurveKernel::kScalar);
    // PaintFigure always writes the legend; compare where both paint the same.
    if (design.legend) {
      Require(single.raised == first.raised, "a plain design raised where its figure did not");
      Require(figure.Image() == scalar.Image(), "a plain design differs from its figure");
    }
  }
  return 0;
}

int FuzzFigure(FuzzedDataProvider& in);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartOffscreenApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  return in.ConsumeBool() ? FuzzDesign(in) : FuzzFigure(in);
}

namespace {

int FuzzFigure(FuzzedDataProvider& in) {
  const int32_t canvasWidth = in.ConsumeIntegralInRange<int32_t>(0, kMaxCanvasSide);
  const int32_t canvasHeight = in.ConsumeIntegralInRange<int32_t>(0, kMaxCanvasSide);
  // The size PaintFigure is told: the surface's own, or anything at all.
  const bool ownSize = in.ConsumeBool();
  const int32_t width = ownSize ? canvasWidth : in.ConsumeIntegral<int32_t>();
  const int32_t height = ownSize ? canvasHeight : in.ConsumeIntegral<int32_t>();
  const int32_t background =
      in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 1) : in.ConsumeIntegral<int32_t>();
  FigureSettings s;
  s.g1 = in.ConsumeIntegral<int32_t>();
  s.g2 = in.ConsumeIntegral<int32_t>();
  s.hole = in.ConsumeIntegral<int32_t>();
  s.slow = in.ConsumeIntegral<int32_t>();
  s.colorStep = in.ConsumeIntegral<int32_t>();
  s.colorStepIndex = in.ConsumeIntegral<int32_t>();
  s.side = in.ConsumeIntegral<int32_t>();
  s.movement = in.ConsumeIntegral<int32_t>();
  s.colorStepText = ItemText(in, kColorStepTexts, s.colorStepIndex);
  s.sideText = ItemText(in, kSideTexts, s.side);
  s.movementText = ItemText(in, kMovementTexts, s.movement);
  const CurveKernel vector = in.ConsumeBool() ? CurveKernel::kAvx2 : CurveKernel::kAvx512;

  std::optional<FigureGeometry> geometry;
  try {
    geometry = MakeFigureGeometry(width, height, s);
  } catch (const GyrelError&) {
  }
  // Too many points to be quick; not a finding, and not worth keeping.
  if (geometry && geometry->lastPoint > kPointBudget) return -1;

  RasterCanvas scalar(canvasWidth, canvasHeight, kUnpainted);
  RasterCanvas batched(canvasWidth, canvasHeight, kUnpainted);
  const Outcome first = Paint(scalar, width, height, background, s, CurveKernel::kScalar);
  // An unsupported kernel falls back to the scalar formulas, in batches all the same.
  const Outcome second = Paint(batched, width, height, background, s, vector);
  Require(first.raised == second.raised, "one kernel raised an error and the other did not");
  Require(scalar.Image() == batched.Image(), "the kernels painted different pixels");
  // The cycle count's zero divisor is the one error the geometry raises; the painter raises it
  // too, after the background.
  if (!geometry) Require(first.raised, "a zero divisor in the geometry was not raised");

  // A black background covers the whole surface it is told of before anything else.
  const bool covered = width >= canvasWidth && height >= canvasHeight;
  if (BackgroundColor(background) == 0 && covered) {
    for (int32_t y = 0; y < canvasHeight; ++y) {
      for (int32_t x = 0; x < canvasWidth; ++x)
        Require(scalar.Pixel(x, y) != kUnpainted, "the black background left a pixel out");
    }
  }
  return 0;
}

}  // namespace
