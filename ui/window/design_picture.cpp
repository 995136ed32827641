/*
 * Keeps pictures of a design so that a small change repaints little. Plan compares the new design
 * with the layers recorded beside each kept picture, picks the cheapest step and adds up its cost;
 * Run carries that step out on the job's own copies; Finish draws the legend, fills the target and
 * takes the pictures back. Until Finish, pictures_ is untouched, so a job that is stopped or fails
 * can simply be dropped.
 */
#include "ui/window/design_picture.h"

#include <algorithm>

#include "engine/design/design_points.h"
#include "engine/paint/design_paint.h"
#include "engine/paint/paint_cost.h"

namespace {

// Whether `prefix` is the first layers of `layers`.
bool StartsWith(const std::vector<DesignLayer>& layers, const std::vector<DesignLayer>& prefix) {
  // The size test must come first, since std::equal reads as many elements of `layers` as `prefix`
  // holds.
  return prefix.size() <= layers.size() && std::equal(prefix.begin(), prefix.end(), layers.begin());
}

// The raster seen through a watch: each batch of points is counted, and a stop asked for ends
// the painting at the next one.
class WatchedCanvas final : public TCanvas {
 public:
  WatchedCanvas(RasterCanvas& canvas, PaintWatch& watch) : canvas_(canvas), watch_(watch) {}

  void SetPenColor(TColor color) override { canvas_.SetPenColor(color); }
  void SetPenWidth(int32_t width) override { canvas_.SetPenWidth(width); }
  int32_t PenWidth() const override { return canvas_.PenWidth(); }
  void SetBrushColor(TColor color) override { canvas_.SetBrushColor(color); }
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    canvas_.Rectangle(x1, y1, x2, y2);
  }
  void MoveTo(int32_t x, int32_t y) override { canvas_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override {
    Count(1);
    canvas_.LineTo(x, y);
  }
  void PolylineTo(const int32_t* xs, const int32_t* ys, const TColor* colors,
                  int32_t count) override {
    Count(count);
    canvas_.PolylineTo(xs, ys, colors, count);
  }
  void AssignFont(const TFont& font) override { canvas_.AssignFont(font); }
  void SetFontHeight(int32_t height) override { canvas_.SetFontHeight(height); }
  void SetFontColor(TColor color) override { canvas_.SetFontColor(color); }
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    canvas_.TextOut(x, y, text);
  }

 private:
  void Count(int32_t points) {
    // Checked before the batch is drawn, and only for lines: rectangles, text and pen settings
    // pass straight through. The throw can leave the picture half painted, which harms only the
    // job's copy.
    if (watch_.stop.stop_requested()) throw PaintStopped();
    watch_.points.fetch_add(points, std::memory_order_relaxed);
  }

  RasterCanvas& canvas_;
  PaintWatch& watch_;
};

}  // namespace

void DesignPicture::Job::Run(PaintWatch* watch) {
  const size_t count = design_.layers.size();
  std::optional<Kept>& all = pictures_.all;
  std::optional<Kept>& below = pictures_.below;
  switch (step_) {
    case Step::kNothing:
      break;
    case Step::kBackground:
      all = Background(design_);
      below.reset();
      break;
    case Step::kTop:
      // Passes a copy of `below`, which stays as it is for the next change of the top layer.
      all = WithLayer(*below, design_, count, watch);
      break;
    case Step::kAddTop:
      // The old full picture becomes the one under the new layer. `all` holds a moved-from value
      // until the next line replaces it.
      below = std::move(all);
      all = WithLayer(*below, design_, count, watch);
      break;
    case Step::kDropTop:
      all = std::move(below);
      below.reset();
      break;
    case Step::kEverything: {
      Kept under = Background(design_);
      // n counts layers, not indexes: with three layers the loop paints layers 0 and 1 into
      // `under`, and layer 2 then goes onto a copy of it.
      for (size_t n = 1; n < count; ++n)
        under = WithLayer(std::move(under), design_, n, watch);
      all = WithLayer(under, design_, count, watch);
      below = std::move(under);
      break;
    }
  }
  step_ = Step::kNothing;
}

DesignPicture::Job DesignPicture::Plan(const Design& design) const {
  Job job;
  job.design_ = design;
  Pictures& pictures = job.pictures_;
  // Copies of the kept pictures share their pixels until the job paints over them.
  if (design.background == pictures_.background && design.width == pictures_.width &&
      design.height == pictures_.height) {
    pictures = pictures_;
  } else {
    // No picture is carried over here, so the choice below can only fall on kBackground or
    // kEverything.
    pictures.background = design.background;
    pictures.width = design.width;
    pictures.height = design.height;
  }
  const std::vector<DesignLayer>& layers = design.layers;
  const size_t count = layers.size();
  const std::optional<Kept>& all = pictures.all;
  const std::optional<Kept>& below = pictures.below;
  size_t first = count;  // the layers painted are first .. count - 1
  // With A B C kept in `all` and A B in `below`, the design A B D gives kTop, A B C D gives
  // kAddTop, A B gives kDropTop, and A alone gives kEverything.
  if (all && all->layers == layers) {
    job.step_ = Job::Step::kNothing;
  } else if (count == 0) {
    job.step_ = Job::Step::kBackground;
  } else if (below && below->layers.size() + 1 == count && StartsWith(layers, below->layers)) {
    // The top layer changed.
    job.step_ = Job::Step::kTop;
    first = count - 1;
  } else if (all && all->layers.size() + 1 == count && StartsWith(layers, all->layers)) {
    // A layer added on top.
    job.step_ = Job::Step::kAddTop;
    first = count - 1;
  } else if (below && below->layers == layers) {
    // The top layer taken away: what lies below it is no longer kept.
    job.step_ = Job::Step::kDropTop;
  } else {
    job.step_ = Job::Step::kEverything;
    first = 0;
  }
  // Each kept picture made is a copy and a fill: a few writes a pixel.
  constexpr double kPictureWorkPerPixel = 6;
  const double pixels = static_cast<double>(design.width) * design.height;
  // count - first + 1 allows one picture for each painted layer and one more: 2 for a changed top
  // layer, 4 for three layers from scratch, 1 for the background alone.
  job.cost_ = job.step_ == Job::Step::kNothing || job.step_ == Job::Step::kDropTop
                  ? 0
                  : kPictureWorkPerPixel * pixels * static_cast<double>(count - first + 1);
  for (size_t n = first; n < count; ++n) {
    // Only the layers to be painted are checked; those beneath them passed when their kept picture
    // was planned.
    CheckLayerPaintable(design, layers[n]);
    job.cost_ += static_cast<double>(LayerPaintCost(design, layers[n]).curveWork);
    if (!layers[n].hidden) job.points_ += LayerPointCount(layers[n]);
  }
  CheckLegendPaintable(design);
  return job;
}

void DesignPicture::Finish(Job&& job, RasterCanvas& target) {
  Pictures& pictures = job.pictures_;
  // Needs a job whose Run has ended, so that `all` is set. The legend goes onto a copy, because
  // later layers are painted over the kept picture and must not cover an old legend. Both
  // assignments come after the painting that may throw.
  RasterCanvas shown = pictures.all->picture;
  PaintDesignLegend(shown, job.design_);
  target = std::move(shown);
  pictures_ = std::move(pictures);
}

void DesignPicture::Paint(RasterCanvas& target, const Design& design) {
  Job job = Plan(design);
  job.Run();
  Finish(std::move(job), target);
}

void DesignPicture::Forget() {
  // With nothing kept, the next Plan starts again from the background.
  pictures_ = Pictures();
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

// `from` is taken by value, so the caller chooses between keeping its picture (a copy) and giving
// it up (a move).
DesignPicture::Kept DesignPicture::WithLayer(Kept from, const Design& design, size_t count,
                                             PaintWatch* watch) {
  if (watch != nullptr) {
    WatchedCanvas watched(from.picture, *watch);
    PaintDesignLayer(watched, design, count - 1);
  } else {
    PaintDesignLayer(from.picture, design, count - 1);
  }
  // This list must match what the picture shows, since Plan relies on it alone to decide what can
  // be reused.
  from.layers.assign(design.layers.begin(), design.layers.begin() + static_cast<ptrdiff_t>(count));
  return from;
}
