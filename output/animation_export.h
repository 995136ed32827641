// A design drawing itself, written as an animation: MP4, WebM, GIF, animated WebP, or a folder of
// numbered PNG frames. Frames paint only the segments new since the frame before onto one kept
// picture; the gears go on a copy of it.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation_timeline.h"
#include "engine/design.h"
#include "output/video_encoder.h"

class TBitmap;

struct AnimationSettings {
  double seconds = 10;
  int32_t fps = kDefaultAnimationFps;
  bool gears = true;
  // The file's format; nullopt writes PNG frames into a folder.
  std::optional<VideoFormat> video;
};

// Frames in order, each painted from the one before it.
class AnimationFrames {
 public:
  // Throws GyrelError where the painter would, and kOutOfResourcesMessage for a picture too large.
  AnimationFrames(const Design& design, const AnimationTimeline& timeline, bool gears);
  ~AnimationFrames();

  // Frame `k`, RGB32, k counted from 0 and never smaller than the frame asked for before. Drawing
  // frames show the gears (when asked for) at the curve's end; from the last drawing frame on, the
  // picture is PaintDesign's to the pixel. Valid until the next call.
  const QImage& Frame(int64_t k);

 private:
  Design design_;
  const AnimationTimeline& timeline_;
  bool gears_;
  std::unique_ptr<TBitmap> bitmap_;
  int64_t drawn_ = 0;  // points on the kept picture
  bool finished_ = false;
  QImage overlay_;
};

// A GIF's palette: the layers' colours (the wheel's 20 for a layer without its own), the
// background and the legend's ink first, then the colours the finished picture holds most often
// beyond those (the legend's smoothed text), up to 256.
std::vector<TColor> AnimationPalette(const Design& design, const QImage& finished);

// The size the file (or the folder's frames) will be, roughly, for refusing one that is too large
// before anything is written.
int64_t EstimateAnimationBytes(const Design& design, const AnimationSettings& settings);
inline constexpr int64_t kMaxAnimationFrames = 36'000;
inline constexpr int64_t kMaxAnimationBytes = int64_t{2} << 30;

// Called after each frame with the frames done and all of them; returning false stops the
// writing, and nothing is written.
using AnimationProgress = std::function<bool(int64_t done, int64_t total)>;

// Writes the animation to `path` atomically (a folder's frames one by one, each atomically, the
// folder made when missing). Returns false when `progress` stopped it. Raises GyrelError (FileError
// for the file system's failures) as the picture writers do.
bool WriteAnimation(const std::string& path, const Design& design,
                    const AnimationSettings& settings, const AnimationProgress& progress);

// The name of frame k in a folder of `count` frames: 0-padded to the width of the last number.
std::string AnimationFrameName(int64_t k, int64_t count);
