// The window's kept pictures of its design: the layers without the legend, and the layers below
// the top one, so that adding a layer, or changing or taking away the top one, paints that layer
// alone and not every layer beneath it. The work can be planned on the window's thread, done on
// another, and taken back.
#pragma once

#include <atomic>
#include <optional>
#include <stop_token>
#include <vector>

#include "engine/design/design.h"
#include "engine/paint/paint_cost.h"
#include "platform/canvas/raster_canvas.h"

// Work a window paints at once, in the paint cost's units: about 50 ms. More is painted while the
// window goes on answering.
inline constexpr double kPaintAtOnceCost = kPaintWorkPerSecond / 20;

// What a job painting elsewhere is told and tells: stop when asked, and the points drawn so far.
struct PaintWatch {
  std::stop_token stop;
  std::atomic<int64_t> points{0};
};

// Thrown out of DesignPicture::Job::Run when its watch asks it to stop.
struct PaintStopped {};

class DesignPicture {
  struct Kept {
    RasterCanvas picture;
    std::vector<DesignLayer> layers;  // the layers it holds, bottom first
  };
  struct Pictures {
    std::optional<Kept> all;    // every layer of the design last painted
    std::optional<Kept> below;  // every layer of it but the top one
    // What the kept pictures were painted on: a change to either makes them useless.
    DesignBackground background;
    int32_t width = 0;
    int32_t height = 0;
  };

 public:
  // Bringing the kept pictures to one design: its own copies of them, and the layers it paints.
  class Job {
   public:
    // LayerPaintCost of the layers it paints, and the pixels of the pictures it makes.
    double Cost() const { return cost_; }
    // The points of the layers it paints, which Run counts in its watch.
    int64_t Points() const { return points_; }
    const Design& PaintedDesign() const { return design_; }
    // Paints, touching nothing but the job, so that it may run on any thread; with a watch, stops
    // by throwing PaintStopped when asked to. A job runs once.
    void Run(PaintWatch* watch = nullptr);

   private:
    friend class DesignPicture;
    enum class Step { kNothing, kBackground, kTop, kAddTop, kDropTop, kEverything };

    Design design_;
    Pictures pictures_;
    Step step_ = Step::kNothing;
    double cost_ = 0;
    int64_t points_ = 0;
  };

  // The job that brings the kept pictures to `design` (of the surface's size). Throws GyrelError
  // where painting would, before anything is painted.
  Job Plan(const Design& design) const;
  // Keeps the pictures a job made, and makes `target` hold what PaintDesign paints over a
  // background cleared to the design's colour. Throws what the painter throws; `target` and the
  // kept pictures are then as they were.
  void Finish(Job&& job, RasterCanvas& target);
  // The three at once, on this thread.
  void Paint(RasterCanvas& target, const Design& design);
  // Drops the kept pictures, for a window whose pixels no longer match them.
  void Forget();

 private:
  // The background alone, as the painter puts it down.
  static Kept Background(const Design& design);
  // `from` with design.layers[count - 1] painted over it.
  static Kept WithLayer(Kept from, const Design& design, size_t count, PaintWatch* watch);

  Pictures pictures_;
};
