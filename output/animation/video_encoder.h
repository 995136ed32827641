// Animation files through FFmpeg's libraries: H.264 in MP4, VP9 in WebM, GIF and animated WebP,
// with the design text in each file's own comment field. The only unit that includes FFmpeg's
// headers.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paint/canvas.h"

#include "engine/error.h"

// The videos the encoder writes; their names and extensions are rows of the output kinds table.
enum class VideoFormat { kMp4, kWebm, kGif, kWebp };

// An encoder missing or failing, in plain words that name the codec and say why.
class VideoEncoderError : public GyrelError {
 public:
  using GyrelError::GyrelError;
};

// The encoder a format needs, as FFmpeg names it: libx264, libvpx-vp9, gif, libwebp_anim.
std::string VideoCodecName(VideoFormat format);
// Whether the installed libraries have both the encoder and the container for the format.
bool VideoEncoderInstalled(VideoFormat format);

// Whether the format's encoder takes frames of this size: libavcodec's own check of a picture's
// size, which every codec makes on opening (it comes to about 16255 x 16255, fewer pixels on a
// wider frame), and the codec's limit of a side (libx264 16384, libwebp_anim 16383).
bool VideoEncoderTakes(VideoFormat format, int32_t width, int32_t height);

// The memory the encoder itself takes for frames of this size on `threads` threads, a little
// above what this program's settings were measured to take: frames held for look-ahead and
// reference, their filtered copies, and each thread's own.
uint64_t EstimateVideoEncoderMemory(VideoFormat format, int32_t width, int32_t height,
                                    int32_t threads);

struct VideoSettings {
  VideoFormat format = VideoFormat::kMp4;
  int32_t width = 0;
  int32_t height = 0;
  int32_t fps = 30;
  int32_t threads = 1;  // the encoder's; the encoders' memory grows with them
  std::string title;    // the picture's title (WebP's XMP packet)
  std::string comment;  // the design text
  // GIF only: the palette, at most 256 colours, the design's own first. Every pixel is given
  // its nearest entry, without dithering, so colours in the palette stay exact.
  std::vector<TColor> palette;
};

// Encodes frames into memory; the finished file's bytes come out of Finish, for the caller to
// write atomically.
class VideoEncoder {
 public:
  // Raises VideoEncoderError naming the codec when it is not installed or refuses the settings
  // (a size beyond what it takes), GyrelError kOutOfResourcesMessage when memory runs out.
  explicit VideoEncoder(const VideoSettings& settings);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // One frame, width x height, QImage::Format_RGB32.
  void AddFrame(const QImage& frame);
  // Flushes the encoder and returns the whole file.
  std::vector<uint8_t> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
