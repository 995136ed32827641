/*
 * Turns a design into an animation, frame by frame, and stores it as PNG files in a folder or as
 * one encoded file. WriteAnimation makes a timeline, has AnimationFrames paint onto one kept
 * bitmap, and hands each picture to the PNG writer or the encoder. Frames must be asked for in
 * ascending order, since the bitmap only gains points. The estimates need just size, length and
 * format, so a request can be judged before painting.
 */
#include "output/animation/animation_export.h"

#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "engine/error.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "output/animation/gear_overlay.h"
#include "output/design/design_text.h"
#include "output/files/atomic_file.h"
#include "output/picture/picture_export.h"
#include "platform/canvas/bitmap.h"
#include "platform/qt_color.h"

namespace {

// Bytes a frame takes for each of its pixels, a little above what line drawings of the largest
// presets gave: enough to refuse what cannot fit, never a measure of what will.
double BytesPerPixel(const std::optional<VideoFormat>& video) {
  if (!video) return 0.15;  // each PNG frame holds the whole picture
  switch (*video) {
    case VideoFormat::kMp4:
    case VideoFormat::kWebm:
      return 0.01;
    case VideoFormat::kGif:
    case VideoFormat::kWebp:
      return 0.03;
  }
  return 0.15;
}

std::span<const uint8_t> Bytes(const std::vector<uint8_t>& bytes) {
  return {bytes.data(), bytes.size()};
}

}  // namespace

// Copies the design but keeps a reference to the timeline, which must outlive this object. The
// curve's points are painted later, over this background and legend.
AnimationFrames::AnimationFrames(const Design& design, const AnimationTimeline& timeline,
                                 bool gears)
    : design_(design), timeline_(timeline), gears_(gears), bitmap_(std::make_unique<TBitmap>()) {
  bitmap_->SetWidth(design_.width);
  bitmap_->SetHeight(design_.height);
  // A picture without a background is shown on white, as viewers show the still PNG.
  PaintDesignBackground(bitmap_->Canvas(), design_);
  PaintDesignLegend(bitmap_->Canvas(), design_);
}

AnimationFrames::~AnimationFrames() = default;

const QImage& AnimationFrames::Frame(int64_t k) {
  const int64_t reach = timeline_.PointsAtFrame(k);
  // Adds only the points between drawn_ and reach, so a frame's cost follows its new segments
  // rather than the whole curve.
  PaintAnimationPoints(bitmap_->Canvas(), design_, timeline_, drawn_, reach);
  drawn_ = std::max(drawn_, reach);
  const bool drawing = k < timeline_.DrawingFrames();
  if (!drawing && !finished_) {
    // The legend again over the curve, as the still picture paints it last.
    PaintDesignLegend(bitmap_->Canvas(), design_);
    finished_ = true;
  }
  const QImage& picture = bitmap_->Pixels();
  if (!gears_ || !drawing || timeline_.PointCount() == 0) return picture;
  // A deep copy, because gears painted on the kept picture would stay in the later frames.
  overlay_ = picture.copy();
  // The pose of the last point drawn: 120 points drawn give index 119, and none drawn gives 0
  // instead of -1.
  PaintGearOverlay(overlay_, timeline_.PoseAt(std::max<int64_t>(drawn_ - 1, 0)),
                   DesignInkColor(design_.background));
  return overlay_;
}

std::vector<TColor> AnimationPalette(const Design& design, const QImage& finished) {
  std::vector<TColor> palette;
  std::set<TColor> have;
  auto add = [&](TColor color) {
    color &= 0xFFFFFF;
    // The size is tested first, so a full palette also stops the set from growing. A duplicate
    // keeps its earlier place.
    if (palette.size() < 256 && have.insert(color).second) palette.push_back(color);
  };
  add(DesignBackgroundColor(design.background));
  add(DesignInkColor(design.background));
  for (const DesignLayer& layer : design.layers) {
    if (layer.hidden) continue;
    if (layer.colors.empty()) {
      for (int32_t n = 0; n < 20; ++n)
        add(WheelColor(n));
    } else {
      for (TColor color : layer.colors)
        add(color);
    }
  }
  // The rest, most frequent first: the legend's smoothed text between its ink and the background.
  std::unordered_map<QRgb, int64_t> counts;
  for (int y = 0; y < finished.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(finished.constScanLine(y));
    for (int x = 0; x < finished.width(); ++x) {
      const TColor color = FromQRgb(line[x]);
      if (!have.count(color)) ++counts[line[x]];
    }
  }
  std::vector<std::pair<int64_t, QRgb>> byCount;
  // Negated counts make the ascending sort put the most frequent first: 500 before 20 as -500
  // before -20. Equal counts go by pixel value, so the hash map's order never shows.
  for (const auto& [rgb, count] : counts)
    byCount.push_back({-count, rgb});
  std::sort(byCount.begin(), byCount.end());
  for (const auto& [count, rgb] : byCount)
    add(FromQRgb(rgb));
  return palette;
}

int64_t EstimateAnimationBytes(const Design& design, const AnimationSettings& settings) {
  const AnimationTimeline timeline(
      Design{design.background, design.width, design.height, design.legend, {}, {}},
      settings.seconds, settings.fps);
  const double pixels = static_cast<double>(design.width) * design.height;
  // For 1000 x 1000 pixels and 300 frames, MP4 gives 1e6 * 0.01 * 300 = 3 MB, and PNG frames 45
  // MB.
  const double bytes = pixels * BytesPerPixel(settings.video) * timeline.FrameCount();
  // Converting a double beyond the integer's range is undefined, hence the cap a little under
  // 2^63.
  return bytes > 9e18 ? INT64_MAX : static_cast<int64_t>(bytes);
}

uint64_t EstimateAnimationMemory(const Design& design, const AnimationSettings& settings,
                                 int32_t threads) {
  constexpr double kProgram = 120e6;  // the libraries, fonts and the design's points
  // The kept picture and its copy with the gears, a GIF's still picture or a frame's PNG.
  constexpr double kOwnPerPixel = 12;
  const double pixels = static_cast<double>(design.width) * design.height;
  double bytes = kProgram + kOwnPerPixel * pixels;
  if (settings.video) {
    // The same 300 MP4 frames of 1000 x 1000 on one thread: 132 MB from above, 160 MB for the
    // encoder and twice 3 MB for the file, 298 MB together.
    bytes += static_cast<double>(
        EstimateVideoEncoderMemory(*settings.video, design.width, design.height, threads));
    // The file in memory, which may grow to twice its size as it is written.
    bytes += 2.0 * static_cast<double>(EstimateAnimationBytes(design, settings));
  }
  return bytes > 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

int32_t AnimationThreads(const Design& design, const AnimationSettings& settings, uint64_t room,
                         int32_t most) {
  // Counts down, so the first count that fits is the highest. If one thread takes 298 MB and each
  // further one 19 MB, room for 340 MB gives 3 threads (336 MB).
  for (int32_t threads = std::max(most, 1); threads >= 1; --threads) {
    if (EstimateAnimationMemory(design, settings, threads) <= room) return threads;
  }
  return 0;
}

// Bisects the scale, which relies on fits being monotone: whatever is smaller than a fitting size
// must fit too.
AnimationSize LargestOfShape(int32_t width, int32_t height,
                             const std::function<bool(int32_t width, int32_t height)>& fits) {
  constexpr int32_t kSmallest = 16;
  auto scaled = [&](double scale) {
    return AnimationSize{std::max(kSmallest, static_cast<int32_t>(width * scale)),
                         std::max(kSmallest, static_cast<int32_t>(height * scale))};
  };
  if (fits(width, height)) return {width, height};
  // Scales in [low, high): `low` fits; the answer is found to a pixel.
  double low = 0, high = 1;
  // Forty halvings narrow the scale to 2^-40, less than a pixel on any 32-bit side. 4000 x 3000
  // under a limit of 1,000,000 pixels ends at 1154 x 866.
  for (int round = 0; round < 40; ++round) {
    const double middle = (low + high) / 2;
    const AnimationSize size = scaled(middle);
    (fits(size.width, size.height) ? low : high) = middle;
  }
  // The last scale that fitted; if none did, low is still 0 and the result is 16 x 16.
  return scaled(low);
}

std::string AnimationFrameName(int64_t k) {
  static_assert(kMaxAnimationFrames <= 100'000, "frame numbers have five digits");
  char name[32];
  std::snprintf(name, sizeof name, "%05lld.png", static_cast<long long>(k));
  return name;
}

bool IsAnimationFrame(const std::string& folder, const std::string& name) {
  constexpr std::string_view kExtension = ".png";
  if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return false;
  if (!std::all_of(name.begin(), name.end() - kExtension.size(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  std::error_code error;
  // symlink_status does not follow links, so a link to a frame does not count as one. A missing
  // file also ends here.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return false;
  // The text chunks come ahead of the pixels: only the file's first bytes are read.
  QImageReader reader(QString::fromStdString(path.string()), "png");
  return reader.text(QStringLiteral("Software")).startsWith(QLatin1String("Gyrel "));
}

namespace {

// The frames of earlier runs, removed before a new run writes its own.
void RemoveEarlierFrames(const std::string& folder) {
  std::error_code error;
  // Names are gathered first and removed afterwards, because it is unspecified whether a running
  // iterator still sees entries removed meanwhile.
  std::vector<std::string> frames;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (IsAnimationFrame(folder, name)) frames.push_back(name);
  }
  if (error) throw FileError("cannot read the folder", folder, error.value());
  for (const std::string& name : frames) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    // A file already gone gives false without an error, and is passed over.
    if (!std::filesystem::remove(path, error) && error) {
      throw FileError("cannot remove an earlier frame", path, error.value());
    }
  }
}

}  // namespace

bool WriteAnimation(const std::string& path, const Design& design,
                    const AnimationSettings& settings, const AnimationProgress& progress) {
  // Declared before frames, which refers to it, and so destroyed after it.
  const AnimationTimeline timeline(design, settings.seconds, settings.fps);
  AnimationFrames frames(design, timeline, settings.gears);
  const int64_t count = timeline.FrameCount();

  if (!settings.video) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) throw FileError("cannot make the folder", path, error.value());
    RemoveEarlierFrames(path);
    for (int64_t k = 0; k < count; ++k) {
      const std::filesystem::path name = std::filesystem::path(path) / AnimationFrameName(k);
      WriteFileAtomically(name.string(), Bytes(EncodeDesignPng(frames.Frame(k), design)));
      if (progress && !progress(k + 1, count)) return false;
    }
    return true;
  }

  VideoSettings video;
  video.format = *settings.video;
  video.width = design.width;
  video.height = design.height;
  video.fps = settings.fps;
  video.threads = settings.threads;
  video.title = DesignPictureTitle(design);
  video.comment = FormatDesign(design);
  if (video.format == VideoFormat::kGif) {
    // The encoder takes its palette before the first frame, but the legend's smoothed colours can
    // only be counted on a finished picture, so one is painted here and freed with the block.
    TBitmap still;
    still.SetWidth(design.width);
    still.SetHeight(design.height);
    PaintDesign(still.Canvas(), design);
    video.palette = AnimationPalette(design, still.Pixels());
  }
  VideoEncoder encoder(video);
  for (int64_t k = 0; k < count; ++k) {
    encoder.AddFrame(frames.Frame(k));
    // Stopping here, even after the last frame, leaves path untouched: until Finish the encoded
    // file exists only in memory.
    if (progress && !progress(k + 1, count)) return false;
  }
  const std::vector<uint8_t> bytes = encoder.Finish();
  WriteFileAtomically(path, Bytes(bytes));
  return true;
}
