#include "engine/paint/legend.h"

#include <optional>
#include <string>

#include "engine/geometry/gear.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/int32_wrap.h"
#include "engine/rounding.h"

namespace {

// The legend starts a little right of the rightmost point the figure can reach (2h - m).
int32_t LegendLeft(int32_t h, int32_t m) {
  return WrapSub(WrapMul(2, h), DivTrunc(m, 4));
}

// The line that says which track the wheel rolls along; none for a ring, whose legend is the
// circle of Gear 1 as it has always been.
std::optional<std::string> TrackLine(const Figure& figure) {
  const std::string sides = std::to_string(figure.sides);
  const std::string corner = std::to_string(figure.corner);
  switch (static_cast<TrackKind>(figure.track)) {
    case TrackKind::kRing:
      return std::nullopt;
    case TrackKind::kPolygon:
      return " Track : polygon " + sides + ", corner " + corner;
    case TrackKind::kLobed:
      // The circles of its sides and corners, as arc-built sets name their pieces; the words
      // for both would run past a 640 picture's edge.
      return " Track : lobed " + sides + ", arcs " + std::to_string(figure.bulge) + "/" + corner;
  }
  return std::nullopt;
}

// The words that say which wheel rolls, after Gear 2's teeth; none for a round wheel.
std::string WheelWords(const Figure& figure) {
  const std::string sides = std::to_string(figure.wheelSides);
  const std::string corner = std::to_string(figure.wheelCorner);
  switch (static_cast<WheelKind>(figure.wheel)) {
    case WheelKind::kRound:
      return "";
    case WheelKind::kPolygon:
      return " polygon " + sides + ", corner " + corner;
    case WheelKind::kLobed:
      return " lobed " + sides + ", arcs " + std::to_string(figure.wheelBulge) + "/" + corner;
  }
  return "";
}

}  // namespace

void PaintLegend(TCanvas& canvas, int32_t height, TColor ink, int32_t h, int32_t m,
                 int32_t cycleCount, const FigureSettings& settings) {
  const int32_t x = LegendLeft(h, m);
  const int32_t pitch = DivTrunc(height, 30);

  canvas.AssignFont(settings.legendFont);
  canvas.SetFontHeight(RoundToInt32(pitch * 0.8));
  canvas.SetFontColor(ink);
  const std::string lines[] = {
      "Gyrel Graph Program",
      " Cycle : " + std::to_string(cycleCount),
      " Gear 1 : " + std::to_string(settings.g1),
      " Gear 2 : " + std::to_string(settings.g2) + WheelWords(settings),
      " Hole : " + std::to_string(settings.hole) + "/10",
      " 1color/?angle : " + settings.colorStepText,
      " Gear 2 : " + settings.sideText,
      " Movement : " + settings.movementText + " type",
  };
  int32_t row = 16;
  for (const std::string& line : lines)
    canvas.TextOut(x, WrapMul(row++, pitch), line);
  // In the free row above the credits.
  if (const std::optional<std::string> track = TrackLine(settings))
    canvas.TextOut(x, WrapMul(row, pitch), *track);

  canvas.SetFontHeight(RoundToInt32(pitch * 0.6));
  canvas.TextOut(x, RoundToInt32((16 + 9.2) * pitch), "Programmed by Rel Vandosk");
  canvas.TextOut(x, WrapMul(26, pitch), "with Windows XP + Pildex 5j");
}

void PaintLayerCount(TCanvas& canvas, int32_t height, int32_t h, int32_t m, int64_t layers,
                     int64_t hidden) {
  const int32_t pitch = DivTrunc(height, 30);
  std::string line = " Layers : " + std::to_string(layers);
  if (hidden > 0) line += " (" + std::to_string(hidden) + " hidden)";
  // The size of the upper lines, one pitch and a little below the last line (26 pitches down),
  // which ends before the 30th.
  canvas.SetFontHeight(RoundToInt32(pitch * 0.8));
  canvas.TextOut(LegendLeft(h, m), RoundToInt32(27.9 * pitch), line);
}
