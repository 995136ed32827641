// Fuzzes the figure painter with any 32-bit settings, background and surface size on a small
// raster surface: it finishes or raises GyrelError, nothing else, and the scalar curve and a
// vector kernel paint the same pixels. Settings whose curve has more points than a budget are
// skipped, so that no input is slow merely for being large.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/color_wheel.h"
#include "engine/error.h"
#include "engine/figure.h"
#include "engine/figure_geometry.h"
#include "engine/figure_options.h"
#include "platform/raster_canvas.h"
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

// The painter on `canvas`; only the program's own error may leave it.
Outcome Paint(RasterCanvas& canvas, int32_t width, int32_t height, int32_t background,
              const FigureSettings& settings, CurveKernel kernel) {
  try {
    PaintFigure(canvas, width, height, background, settings, kernel);
    return {false};
  } catch (const GyrelError&) {
    return {true};
  } catch (...) {
    Require(false, "PaintFigure threw something other than GyrelError");
    return {true};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartOffscreenApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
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
