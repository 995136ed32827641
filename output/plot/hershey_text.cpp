#include "output/plot/hershey_text.h"

extern "C" {
#include <hersheyfont.h>
}

#include <memory>

#include "engine/error.h"

namespace {

// The face's units: capitals 21 above the baseline, descenders 7 below it, with room above for
// accents. A cell of 32 units holds every glyph.
constexpr double kCellUnits = 32;
constexpr double kAscentUnits = 25;
// The face's glyphs for what a space, an unknown or a non-ASCII character advances.
constexpr unsigned char kFallback = ' ';

struct FontFree {
  void operator()(hershey_font* font) const { hershey_font_free(font); }
};

}  // namespace

std::vector<PlotStroke> HersheyTextStrokes(const std::vector<PlotText>& lines) {
  std::vector<PlotStroke> strokes;
  if (lines.empty()) return strokes;
  const std::unique_ptr<hershey_font, FontFree> font(hershey_font_load("rowmans"));
  if (!font) throw GyrelError("the Hershey font rowmans could not be loaded");
  for (const PlotText& line : lines) {
    const double unit = line.height / kCellUnits;
    const double baseline = line.y + kAscentUnits * unit;
    double pen = line.x;
    for (const char c : line.text) {
      const auto code = static_cast<unsigned char>(c);
      hershey_glyph* glyph = hershey_font_glyph(font.get(), code < 128 ? code : kFallback);
      if (glyph == nullptr || glyph->width == 0) glyph = hershey_font_glyph(font.get(), kFallback);
      if (glyph == nullptr) continue;
      for (const hershey_path* path = glyph->paths; path != nullptr; path = path->next) {
        if (path->nverts < 2) continue;
        PlotStroke stroke;
        for (unsigned i = 0; i < path->nverts; ++i) {
          // The face's y points up.
          stroke.points.push_back(
              {pen + path->verts[i].x * unit, baseline - path->verts[i].y * unit});
        }
        strokes.push_back(std::move(stroke));
      }
      pen += glyph->width * unit;
    }
  }
  return strokes;
}
