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

#include "engine/animation/animation_timeline.h"
#include "engine/design/design.h"
#include "output/animation/video_encoder.h"

class TBitmap;

struct AnimationSettings {
  double seconds = 10;
  int32_t fps = kDefaultAnimationFps;
  bool gears = true;
  // The file's format; nullopt writes PNG frames into a folder.
  std::optional<VideoFormat> video;
  int32_t threads = 1;  // the encoder's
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

// The memory writing the animation takes, roughly and never much below it: the program itself,
// the kept picture and its copies, the encoder's on `threads` threads and the file growing in
// memory.
uint64_t EstimateAnimationMemory(const Design& design, const AnimationSettings& settings,
                                 int32_t threads);
// The most encoder threads, up to `most`, with which the animation fits in `room` bytes; 0 when
// it does not fit even on one.
int32_t AnimationThreads(const Design& design, const AnimationSettings& settings, uint64_t room,
                         int32_t most);
// What an animation may take whatever the machine has: a run of this program stays within what
// any machine it runs on is likely to give, and a refusal comes before the work, not after.
inline constexpr uint64_t kMaxAnimationMemory = uint64_t{4} << 30;

// The largest size of the shape of width x height (each side at least 16) that `fits`; for naming
// it in a refusal.
struct AnimationSize {
  int32_t width = 0;
  int32_t height = 0;
};
AnimationSize LargestOfShape(int32_t width, int32_t height,
                             const std::function<bool(int32_t width, int32_t height)>& fits);

// Called after each frame with the frames done and all of them; returning false stops the
// writing, and nothing is written.
using AnimationProgress = std::function<bool(int64_t done, int64_t total)>;

// Writes the animation to `path` atomically (a folder's frames one by one, each atomically, the
// folder made when missing). Into a folder, the frames an earlier animation left there are
// removed before the first new one is written, so that the folder holds one run's frames alone.
// Returns false when `progress` stopped it. Raises GyrelError (FileError for the file system's
// failures) as the picture writers do.
bool WriteAnimation(const std::string& path, const Design& design,
                    const AnimationSettings& settings, const AnimationProgress& progress);

// The name of frame k in a folder: its number 0-padded to five digits, the width of the last
// frame of the longest animation, so that every run names its frames alike and they sort.
std::string AnimationFrameName(int64_t k);

// Whether `name` in a folder is a frame an animation of Gyrel left there: a regular file named by
// digits alone and ".png" (of any width, as earlier versions wrote them) whose PNG says Gyrel
// made it. Anything else, a user's own numbered pictures among them, is not.
bool IsAnimationFrame(const std::string& folder, const std::string& name);
