// The window's kept pictures of its design: the layers without the legend, and the layers below
// the top one, so that adding a layer, or changing or taking away the top one, paints that layer
// alone and not every layer beneath it.
#pragma once

#include <optional>
#include <vector>

#include "engine/design.h"
#include "platform/raster_canvas.h"

class DesignPicture {
 public:
  // Makes `target` (of the design's size) hold what PaintDesign paints over a background cleared
  // to the design's colour, painting only what the kept pictures lack. Throws what the painter
  // throws; `target` and the kept pictures are then as they were.
  void Paint(RasterCanvas& target, const Design& design);
  // Drops the kept pictures, for a window whose pixels no longer match them.
  void Forget();

 private:
  struct Kept {
    RasterCanvas picture;
    std::vector<DesignLayer> layers;  // the layers it holds, bottom first
  };

  // The background alone, as the painter puts it down.
  static Kept Background(const Design& design);
  // `from` with design.layers[count - 1] painted over it.
  static Kept WithLayer(Kept from, const Design& design, size_t count);

  std::optional<Kept> all_;    // every layer of the design last painted
  std::optional<Kept> below_;  // every layer of it but the top one
  // What the kept pictures were painted on: a change to either makes them useless.
  DesignBackground background_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
