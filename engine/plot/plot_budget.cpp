#include "engine/plot/plot_budget.h"

#include <algorithm>

#include "engine/geometry/figure_geometry.h"
#include "engine/paint/design_paint.h"

int64_t PlotStrokeCount(const Design& design) {
  int64_t strokes = 0;
  for (const DesignLayer& layer : design.layers) {
    if (layer.hidden) continue;
    const FigureSettings settings = FigureSettingsOf(layer);
    const int64_t perColor = int64_t{settings.colorStep} * settings.slow;
    if (perColor <= 0) continue;
    const FigureGeometry f = MakeFigureGeometry(design.width, design.height, settings);
    if (f.lastPoint < 1) continue;
    // Segments 1..lastPoint, one run for each colour step they fall in.
    const int64_t runs = f.lastPoint / perColor - 1 / perColor + 1;
    // Held far below the overflow of the next layer's term (at most 2^31 runs times 2^31 copies).
    strokes = std::min<int64_t>(strokes + runs * std::max(layer.copies, 0), 1'000'000'000'000'000);
  }
  return strokes;
}

std::optional<std::string> PlotStrokeRefusal(const Design& design) {
  const int64_t strokes = PlotStrokeCount(design);
  if (strokes <= kMaxPlotStrokes) return std::nullopt;
  return "the plot would have " + std::to_string(strokes) + " strokes, more than " +
         std::to_string(kMaxPlotStrokes) + " (fewer copies or layers, or more degrees per colour)";
}
