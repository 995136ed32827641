/*
 * Paints a layered design in a fixed order, background, layers bottom first, then legend, because
 * later drawing covers earlier. Each layer's figure becomes a settings snapshot, from which the
 * geometry is worked out; one pen width serves the whole layer, and each copy gets its own
 * placement. The pieces can also be called one at a time, so each derives what it needs from the
 * design and leaves nothing behind but the canvas's pen, brush and font. A zoomed view takes the
 * same path, with the view folded into the curve placements.
 */
#include "engine/paint/design_paint.h"

#include <algorithm>
#include <charconv>

#include "engine/design/figure_options.h"
#include "engine/geometry/figure_curve.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/int32_wrap.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/legend.h"
#include "engine/paint/picture_view.h"

namespace {

template <size_t N>
std::string ItemText(const std::array<std::string_view, N>& items, int32_t index) {
  // The sign is tested before the cast, which would turn -1 into a huge index; outside the table
  // the text is empty.
  return index >= 0 && static_cast<size_t>(index) < N ? std::string(items[index]) : std::string();
}

// The background as PaintFigure's choice: 0 black, 1 white.
int32_t PlainBackground(const DesignBackground& background) {
  // Any kind but white gives 0, so callers ask only for black or white.
  return background.kind == BackgroundKind::kWhite ? 1 : 0;
}

// On a width x height surface through `view`.
void PaintLayer(TCanvas& canvas, const Design& design, const DesignLayer& layer, CurveKernel kernel,
                const PictureView& view, int32_t width, int32_t height) {
  // The geometry comes from the design's size, not the surface's; the view enters only through the
  // placement below.
  const FigureSettings settings = FigureSettingsOf(layer);
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, settings);
  SetLayerPen(canvas, f, layer);
  // A point count that wrapped draws no curve: not once, and not in any number of copies.
  if (f.lastPoint < 0) return;
  for (int32_t k = 0; k < layer.copies; ++k) {
    const CurvePlacement placement =
        ViewPlacement(LayerCopyPlacement(f, layer, k), view, width, height);
    PaintCurve(canvas, f, settings.colorStep, settings.slow, layer.colors, placement, kernel);
  }
}

// Layer n as PaintDesign paints it: left out when hidden; a single figure stays ungrouped, so that
// its files are today's to the byte.
void PaintLayerInTurn(TCanvas& canvas, const Design& design, size_t n, CurveKernel kernel,
                      const PictureView& view = {}, int32_t width = 0, int32_t height = 0) {
  // An index past the last layer throws std::out_of_range here, before anything is drawn.
  const DesignLayer& layer = design.layers.at(n);
  if (layer.hidden) return;
  const bool grouped = design.layers.size() > 1;
  // Hidden layers still count: with layer 1 hidden, the next one is announced as 2. The clamp
  // comes before the narrowing cast.
  if (grouped) canvas.BeginLayer(static_cast<int32_t>(std::min<size_t>(n + 1, INT32_MAX)));
  PaintLayer(canvas, design, layer, kernel, view, width, height);
  if (grouped) canvas.EndLayer();
}

}  // namespace

void PaintDesign(TCanvas& canvas, const Design& design) {
  PaintDesign(canvas, design, FastestCurveKernel());
}

void PaintDesign(TCanvas& canvas, const Design& design, CurveKernel kernel) {
  PaintDesignBackground(canvas, design);
  for (size_t n = 0; n < design.layers.size(); ++n)
    PaintLayerInTurn(canvas, design, n, kernel);
  PaintDesignLegend(canvas, design);
}

void PaintDesignView(TCanvas& canvas, const Design& design, const PictureView& view, int32_t width,
                     int32_t height, CurveKernel kernel) {
  if (view.Whole()) {
    PaintDesign(canvas, design, kernel);
    return;
  }
  // The background and legend go through the wrapper, while the curves go to the bare canvas:
  // their placements already carry the view, and the wrapper would apply it twice.
  ViewedCanvas viewed(canvas, view, width, height);
  PaintDesignBackground(viewed, design);
  for (size_t n = 0; n < design.layers.size(); ++n)
    PaintLayerInTurn(canvas, design, n, kernel, view, width, height);
  PaintDesignLegend(viewed, design);
}

void PaintDesignBackground(TCanvas& canvas, const Design& design) {
  const DesignBackground& background = design.background;
  // Pen and brush get the same colour, so the rectangle shows no outline.
  if (background.kind != BackgroundKind::kWhite && background.kind != BackgroundKind::kNone) {
    const TColor color = DesignBackgroundColor(background);
    canvas.SetPenColor(color);
    canvas.SetBrushColor(color);
    canvas.Rectangle(0, 0, design.width, design.height);
  }
}

void PaintDesignLayer(TCanvas& canvas, const Design& design, size_t index) {
  PaintLayerInTurn(canvas, design, index, FastestCurveKernel());
}

void PaintDesignLegend(TCanvas& canvas, const Design& design) {
  if (!design.legend || design.layers.empty()) return;
  // The first layer describes the design even when it is hidden.
  const DesignLayer& first = design.layers.front();
  const FigureSettings settings = FigureSettingsOf(first);
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, settings);
  const TColor ink = DesignInkColor(design.background);
  PaintLegend(canvas, design.height, ink, f.half, f.margin, f.cycles, settings);
  if (design.layers.size() > 1) {
    const auto hidden = std::count_if(design.layers.begin(), design.layers.end(),
                                      [](const DesignLayer& layer) { return layer.hidden; });
    // Must follow PaintLegend, whose font face and ink this line reuses.
    PaintLayerCount(canvas, design.height, f.half, f.margin,
                    static_cast<int64_t>(design.layers.size()), hidden);
  }
}

double LayerCopyDegrees(const DesignLayer& layer, int32_t k) {
  const double turn = layer.turnCentidegrees / 100.0;
  // Without a step of its own, a layer spreads its copies evenly: 3 copies with a turn of 1500
  // stand at 15, 135 and 255 degrees. A given step of 0 counts as given and stacks them.
  const double every =
      layer.everyCentidegrees ? *layer.everyCentidegrees / 100.0 : 360.0 / layer.copies;
  return turn + k * every;
}

CurvePlacement LayerCopyPlacement(const FigureGeometry& f, const DesignLayer& layer, int32_t k) {
  return MakeCurvePlacement(f.curve.h, LayerCopyDegrees(layer, k), layer.scalePercent / 100.0);
}

void SetLayerPen(TCanvas& canvas, const FigureGeometry& f, const DesignLayer& layer) {
  // Today's width, at least one pixel, times the layer's pen.
  canvas.SetPenWidth(SaturateInt32(int64_t{f.penWidth} * layer.pen));
  if (canvas.PenWidth() == 0) canvas.SetPenWidth(layer.pen);
}

FigureSettings FigureSettingsOf(const Figure& figure) {
  FigureSettings s;
  // Copies only the Figure part; the remaining fields keep their defaults unless set below.
  static_cast<Figure&>(s) = figure;
  s.colorStepText = ItemText(kColorStepTexts, figure.colorStepIndex);
  // std::from_chars leaves its target untouched when it finds no number, so the 0 must be set
  // first.
  s.colorStep = 0;
  std::from_chars(s.colorStepText.data(), s.colorStepText.data() + s.colorStepText.size(),
                  s.colorStep);
  s.sideText = ItemText(kSideTexts, figure.side);
  s.movementText = ItemText(kMovementTexts, figure.movement);
  return s;
}

TColor DesignBackgroundColor(const DesignBackground& background) {
  switch (background.kind) {
    case BackgroundKind::kBlack:
    case BackgroundKind::kWhite:
      return BackgroundColor(PlainBackground(background));
    case BackgroundKind::kColor:
      // Drops the top byte, which is no part of a 0x00BBGGRR colour.
      return background.color & 0xFFFFFF;
    case BackgroundKind::kNone:
      break;
  }
  return BackgroundColor(1);
}

TColor DesignInkColor(const DesignBackground& background) {
  switch (background.kind) {
    case BackgroundKind::kBlack:
    case BackgroundKind::kWhite:
      return InkColor(PlainBackground(background));
    case BackgroundKind::kColor: {
      // Relative luminance with the sRGB weights, on the 0..255 channel values.
      const TColor c = background.color;
      // Pure green gives about 182 and gets black ink; pure red gives about 54 and gets white.
      const double luminance =
          0.2126 * (c & 0xFF) + 0.7152 * ((c >> 8) & 0xFF) + 0.0722 * ((c >> 16) & 0xFF);
      return luminance < 128 ? 0xFFFFFF : 0;
    }
    case BackgroundKind::kNone:
      break;
  }
  return 0;
}
