#include "ui/design_picture.h"

#include <algorithm>

#include "engine/design_paint.h"

namespace {

// Whether `prefix` is the first layers of `layers`.
bool StartsWith(const std::vector<DesignLayer>& layers, const std::vector<DesignLayer>& prefix) {
  return prefix.size() <= layers.size() && std::equal(prefix.begin(), prefix.end(), layers.begin());
}

}  // namespace

void DesignPicture::Paint(RasterCanvas& target, const Design& design) {
  if (design.background != background_ || design.width != width_ || design.height != height_) {
    Forget();
    background_ = design.background;
    width_ = design.width;
    height_ = design.height;
  }
  const std::vector<DesignLayer>& layers = design.layers;
  const size_t count = layers.size();
  // The new pictures are made beside the kept ones and replace them only once all is painted.
  std::optional<Kept> all = all_;
  std::optional<Kept> below = below_;
  if (!all || all->layers != layers) {
    if (count == 0) {
      all = Background(design);
      below.reset();
    } else if (below && below->layers.size() + 1 == count && StartsWith(layers, below->layers)) {
      // The top layer changed.
      all = WithLayer(*below, design, count);
    } else if (all && all->layers.size() + 1 == count && StartsWith(layers, all->layers)) {
      // A layer added on top.
      below = std::move(all);
      all = WithLayer(*below, design, count);
    } else if (below && below->layers == layers) {
      // The top layer taken away: what lies below it is no longer kept.
      all = std::move(below);
      below.reset();
    } else {
      Kept under = Background(design);
      for (size_t n = 1; n < count; ++n)
        under = WithLayer(std::move(under), design, n);
      all = WithLayer(under, design, count);
      below = std::move(under);
    }
  }
  RasterCanvas shown = all->picture;
  PaintDesignLegend(shown, design);
  target = std::move(shown);
  all_ = std::move(all);
  below_ = std::move(below);
}

void DesignPicture::Forget() {
  all_.reset();
  below_.reset();
}

DesignPicture::Kept DesignPicture::Background(const Design& design) {
  const TColor color = DesignBackgroundColor(design.background);
  Kept kept{RasterCanvas(design.width, design.height, color), {}};
  // The painter's own background, with the pen and brush it leaves behind.
  kept.picture.SetPenColor(color);
  kept.picture.SetBrushColor(color);
  kept.picture.Rectangle(0, 0, design.width, design.height);
  return kept;
}

DesignPicture::Kept DesignPicture::WithLayer(Kept from, const Design& design, size_t count) {
  PaintDesignLayer(from.picture, design, count - 1);
  from.layers.assign(design.layers.begin(), design.layers.begin() + static_cast<ptrdiff_t>(count));
  return from;
}
