#include "output/animation/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QByteArray>
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <unordered_map>

#include "engine/error.h"
#include "output/program_version.h"
#include "output/read/pdf_metadata.h"

namespace {

struct FormatInfo {
  const char* muxer;
  const char* codec;
  AVPixelFormat pixels;
};

// 4:4:4 for H.264 and VP9: one-pixel coloured lines keep their colour, where 4:2:0 would spread
// it over two pixels and halve it. Lossless WebP takes the frame's own pixels.
FormatInfo Info(VideoFormat format) {
  switch (format) {
    case VideoFormat::kMp4:
      return {"mp4", "libx264", AV_PIX_FMT_YUV444P};
    case VideoFormat::kWebm:
      return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV444P};
    case VideoFormat::kGif:
      return {"gif", "gif", AV_PIX_FMT_PAL8};
    case VideoFormat::kWebp:
      return {"webp", "libwebp_anim", AV_PIX_FMT_RGB32};
  }
  return {"mp4", "libx264", AV_PIX_FMT_YUV444P};
}

std::string AvErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// An AVIO seek on bytes of `size` from `position`: the new position, or AVSEEK_SIZE's answer,
// or an error code.
int64_t SeekIn(size_t& position, size_t size, int64_t offset, int whence) {
  int64_t target;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return static_cast<int64_t>(size);
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = static_cast<int64_t>(position) + offset;
      break;
    case SEEK_END:
      target = static_cast<int64_t>(size) + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (target < 0) return AVERROR(EINVAL);
  position = static_cast<size_t>(target);
  return target;
}

// The file grows in memory; the muxers seek back to fill in sizes and durations.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t position = 0;

  // FFmpeg 5.1 hands the bytes over as non-const.
  static int Write(void* opaque, uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const size_t end = file->position + static_cast<size_t>(size);
    if (end > file->bytes.size()) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<size_t>(size));
    file->position = end;
    return size;
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    return SeekIn(file->position, file->bytes.size(), offset, whence);
  }
};

// A second look at the file while it is being written: the MP4 muxer reads the frames back to
// move them behind the index it puts at the front.
struct MemoryFileReader {
  const MemoryFile* file = nullptr;
  size_t position = 0;

  static int Read(void* opaque, uint8_t* data, int size) {
    auto* reader = static_cast<MemoryFileReader*>(opaque);
    const std::vector<uint8_t>& bytes = reader->file->bytes;
    if (reader->position >= bytes.size()) return AVERROR_EOF;
    const size_t n = std::min(bytes.size() - reader->position, static_cast<size_t>(size));
    std::memcpy(data, bytes.data() + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* reader = static_cast<MemoryFileReader*>(opaque);
    return SeekIn(reader->position, reader->file->bytes.size(), offset, whence);
  }
};

// The muxer's io_open and io_close2: the only file it opens is its own output, for reading.
int OpenForReading(AVFormatContext* format, AVIOContext** io, const char*, int flags,
                   AVDictionary**) {
  if ((flags & AVIO_FLAG_WRITE) || !format->opaque) return AVERROR(EINVAL);
  constexpr int kBuffer = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  auto* reader = new (std::nothrow) MemoryFileReader{static_cast<MemoryFile*>(format->opaque), 0};
  *io = buffer && reader ? avio_alloc_context(buffer, kBuffer, 0, reader, &MemoryFileReader::Read,
                                              nullptr, &MemoryFileReader::Seek)
                         : nullptr;
  if (!*io) {
    av_free(buffer);
    delete reader;
    return AVERROR(ENOMEM);
  }
  return 0;
}

int CloseReading(AVFormatContext*, AVIOContext* io) {
  delete static_cast<MemoryFileReader*>(io->opaque);
  av_freep(&io->buffer);
  avio_context_free(&io);
  return 0;
}

void PutLittleEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k)
    bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

// A comment extension right after the screen descriptor and its colour table, ahead of the
// frames, where a reader of the file's first bytes finds it.
void InsertGifComment(std::vector<uint8_t>& gif, const std::string& comment) {
  if (gif.size() < 13) throw VideoEncoderError("the gif encoder wrote no picture");
  size_t at = 13;
  const uint8_t flags = gif[10];
  if (flags & 0x80) at += 3u << ((flags & 7) + 1);
  std::vector<uint8_t> block = {0x21, 0xFE};
  for (size_t done = 0; done < comment.size();) {
    const size_t n = std::min<size_t>(255, comment.size() - done);
    block.push_back(static_cast<uint8_t>(n));
    block.insert(block.end(), comment.begin() + done, comment.begin() + done + n);
    done += n;
  }
  block.push_back(0);
  gif.insert(gif.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
}

uint32_t GetLittleEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (int k = 0; k < 4; ++k)
    value |= uint32_t{bytes[at + k]} << (8 * k);
  return value;
}

void AppendLittleEndian24(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int k = 0; k < 3; ++k)
    bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

void AppendChunkHead(std::vector<uint8_t>& bytes, const char* fourcc, size_t size) {
  bytes.insert(bytes.end(), fourcc, fourcc + 4);
  bytes.resize(bytes.size() + 4);
  PutLittleEndian32(bytes, bytes.size() - 4, static_cast<uint32_t>(size));
}

// libwebp assembles an animation whose frames are all alike as a still picture: no length, no
// loop, and shown by players as a picture. It is wrapped again as an animation of its one frame
// held for the whole length. Written here because libwebpmux folds a one-frame animation back
// into a still picture on assembling it.
void KeepWebpAnimated(std::vector<uint8_t>& webp, int32_t width, int32_t height,
                      int64_t milliseconds) {
  const VideoEncoderError none("the libwebp_anim encoder wrote no animation");
  if (webp.size() < 12 || std::memcmp(webp.data(), "RIFF", 4) != 0 ||
      std::memcmp(webp.data() + 8, "WEBP", 4) != 0) {
    throw none;
  }
  std::vector<uint8_t> image;  // the ALPH, VP8 and VP8L chunks, as they stand
  bool alpha = false;
  for (size_t at = 12; at < webp.size();) {
    if (webp.size() - at < 8) throw none;
    const uint32_t size = GetLittleEndian32(webp, at + 4);
    const size_t end = at + 8 + size + (size & 1);
    if (end > webp.size()) throw none;
    const auto* fourcc = webp.data() + at;
    if (std::memcmp(fourcc, "ANIM", 4) == 0) return;  // an animation already
    if (std::memcmp(fourcc, "VP8X", 4) == 0 && size > 0) alpha = (webp[at + 8] & 0x10) != 0;
    if (std::memcmp(fourcc, "ALPH", 4) == 0 || std::memcmp(fourcc, "VP8 ", 4) == 0 ||
        std::memcmp(fourcc, "VP8L", 4) == 0) {
      image.insert(image.end(), webp.begin() + static_cast<std::ptrdiff_t>(at),
                   webp.begin() + static_cast<std::ptrdiff_t>(end));
    }
    at = end;
  }
  if (image.empty() || width < 1 || height < 1) throw none;

  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
  AppendChunkHead(out, "VP8X", 10);
  out.push_back(static_cast<uint8_t>(0x02 | (alpha ? 0x10 : 0)));  // animation, alpha
  out.insert(out.end(), 3, 0);
  AppendLittleEndian24(out, static_cast<uint32_t>(width - 1));
  AppendLittleEndian24(out, static_cast<uint32_t>(height - 1));
  AppendChunkHead(out, "ANIM", 6);
  out.insert(out.end(), 4, 0xFF);  // white behind the frame, as libwebp's animations have it
  out.insert(out.end(), 2, 0);     // looping for ever
  AppendChunkHead(out, "ANMF", 16 + image.size());
  AppendLittleEndian24(out, 0);  // at the canvas's corner
  AppendLittleEndian24(out, 0);
  AppendLittleEndian24(out, static_cast<uint32_t>(width - 1));
  AppendLittleEndian24(out, static_cast<uint32_t>(height - 1));
  AppendLittleEndian24(out, static_cast<uint32_t>(std::clamp<int64_t>(milliseconds, 1, 0xFFFFFF)));
  out.push_back(0x02);  // covering the canvas, not blended with it
  out.insert(out.end(), image.begin(), image.end());
  PutLittleEndian32(out, 4, static_cast<uint32_t>(out.size() - 8));
  webp = std::move(out);
}

// An XMP chunk after the frames, where the container puts it, flagged in the VP8X header.
void AppendWebpXmp(std::vector<uint8_t>& webp, const std::string& title,
                   const std::string& comment) {
  if (webp.size() < 30 || std::memcmp(webp.data() + 12, "VP8X", 4) != 0)
    throw VideoEncoderError("the libwebp_anim encoder wrote no animation");
  const QByteArray packet = MakePdfXmpPacket(title, comment, "Gyrel " + ProgramVersion());
  webp[20] |= 0x04;  // the VP8X header's XMP flag
  const uint8_t head[8] = {'X', 'M', 'P', ' ', 0, 0, 0, 0};
  const size_t at = webp.size();
  webp.insert(webp.end(), head, head + 8);
  PutLittleEndian32(webp, at + 4, static_cast<uint32_t>(packet.size()));
  webp.insert(webp.end(), packet.begin(), packet.end());
  if (packet.size() % 2) webp.push_back(0);
  PutLittleEndian32(webp, 4, static_cast<uint32_t>(webp.size() - 8));
}

// 0x00BBGGRR to the frame's 0xAARRGGBB, opaque.
uint32_t ArgbOf(TColor color) {
  return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

}  // namespace

struct VideoEncoder::State {
  VideoSettings settings;
  FormatInfo info{};
  MemoryFile file;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int64_t next = 0;
  // GIF: the palette as the frames hold it, and the entry each colour seen so far maps to.
  std::vector<uint32_t> palette;
  std::unordered_map<uint32_t, uint8_t> nearest;

  ~State() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    avformat_free_context(format);
  }

  [[noreturn]] void Fail(const std::string& what, int error) const {
    throw VideoEncoderError("the " + std::string(info.codec) + " encoder " + what + ": " +
                            AvErrorText(error));
  }

  void Drain() {
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      if (got < 0) Fail("failed", got);
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      const int wrote = av_interleaved_write_frame(format, packet);
      if (wrote < 0) Fail("could not store a frame", wrote);
    }
  }

  uint8_t PaletteIndex(uint32_t pixel) {
    const auto found = nearest.find(pixel);
    if (found != nearest.end()) return found->second;
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t n = 0; n < palette.size(); ++n) {
      const uint32_t p = palette[n];
      const int64_t dr = int64_t((p >> 16) & 0xFF) - ((pixel >> 16) & 0xFF);
      const int64_t dg = int64_t((p >> 8) & 0xFF) - ((pixel >> 8) & 0xFF);
      const int64_t db = int64_t(p & 0xFF) - (pixel & 0xFF);
      const int64_t distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(n);
      }
    }
    nearest.emplace(pixel, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
  }
};

std::string VideoCodecName(VideoFormat format) {
  return Info(format).codec;
}

bool VideoEncoderInstalled(VideoFormat format) {
  const FormatInfo info = Info(format);
  return avcodec_find_encoder_by_name(info.codec) != nullptr &&
         av_guess_format(info.muxer, nullptr, nullptr) != nullptr;
}

bool VideoEncoderTakes(VideoFormat format, int32_t width, int32_t height) {
  av_log_set_level(AV_LOG_QUIET);  // a refusal is the caller's to say
  const FormatInfo info = Info(format);
  int64_t side = INT32_MAX;
  if (format == VideoFormat::kMp4) side = 16384;   // x264's own limit
  if (format == VideoFormat::kWebp) side = 16383;  // libwebp's WEBP_MAX_DIMENSION
  if (width > side || height > side) return false;
  // The check avcodec_open2 makes, with the codec's own limit of pixels.
  const AVCodec* encoder = avcodec_find_encoder_by_name(info.codec);
  AVCodecContext* codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
  const int64_t maxPixels = codec ? codec->max_pixels : INT_MAX;
  avcodec_free_context(&codec);
  return av_image_check_size2(static_cast<unsigned>(width), static_cast<unsigned>(height),
                              maxPixels, AV_PIX_FMT_NONE, 0, nullptr) >= 0;
}

uint64_t EstimateVideoEncoderMemory(VideoFormat format, int32_t width, int32_t height,
                                    int32_t threads) {
  // Bytes a pixel of the frame for one thread, and for each further one, and what the encoder
  // takes whatever the size.
  double first = 0, further = 0, fixed = 0;
  switch (format) {
    case VideoFormat::kMp4:
      first = 140, further = 19, fixed = 20e6;
      break;
    case VideoFormat::kWebm:
      first = 180, further = 2, fixed = 150e6;
      break;
    case VideoFormat::kGif:
      first = 12, further = 0;
      break;
    case VideoFormat::kWebp:
      first = 28, further = 0;
      break;
  }
  const double pixels = static_cast<double>(width) * height;
  const double bytes = fixed + pixels * (first + further * std::max(threads - 1, 0));
  return bytes > 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

VideoEncoder::VideoEncoder(const VideoSettings& settings) : state_(std::make_unique<State>()) {
  // The libraries' own lines on stderr are not the program's words; failures come back as codes.
  av_log_set_level(AV_LOG_QUIET);
  State& s = *state_;
  s.settings = settings;
  s.info = Info(settings.format);
  const AVCodec* encoder = avcodec_find_encoder_by_name(s.info.codec);
  if (!encoder) {
    throw VideoEncoderError("the " + std::string(s.info.codec) + " encoder is not installed");
  }
  int status = avformat_alloc_output_context2(&s.format, nullptr, s.info.muxer, nullptr);
  if (status < 0 || !s.format) s.Fail("has no container", status);

  constexpr int kIoBuffer = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (!buffer) throw GyrelError(kOutOfResourcesMessage);
  s.io = avio_alloc_context(buffer, kIoBuffer, 1, &s.file, nullptr, &MemoryFile::Write,
                            &MemoryFile::Seek);
  if (!s.io) {
    av_free(buffer);
    throw GyrelError(kOutOfResourcesMessage);
  }
  s.format->pb = s.io;
  // Not flagged AVFMT_FLAG_CUSTOM_IO, with which the MP4 muxer would quietly drop faststart; the
  // output is this object's to free either way. The muxer reads it back through io_open.
  s.format->opaque = &s.file;
  s.format->io_open = &OpenForReading;
  s.format->io_close2 = &CloseReading;

  s.stream = avformat_new_stream(s.format, nullptr);
  s.codec = avcodec_alloc_context3(encoder);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.stream || !s.codec || !s.frame || !s.packet) throw GyrelError(kOutOfResourcesMessage);

  AVCodecContext& c = *s.codec;
  c.width = settings.width;
  c.height = settings.height;
  c.time_base = {1, settings.fps};
  c.framerate = {settings.fps, 1};
  c.pix_fmt = s.info.pixels;
  c.thread_count = std::max(settings.threads, 1);
  if (s.info.pixels == AV_PIX_FMT_YUV444P) {
    // What swscale's conversion below uses.
    c.colorspace = AVCOL_SPC_SMPTE170M;
    c.color_range = AVCOL_RANGE_MPEG;
    c.color_primaries = AVCOL_PRI_SMPTE170M;
    c.color_trc = AVCOL_TRC_SMPTE170M;
  }
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* options = nullptr;
  switch (settings.format) {
    case VideoFormat::kMp4:
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "crf", "16", 0);
      break;
    case VideoFormat::kWebm:
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "crf", "18", 0);
      av_dict_set(&options, "b", "0", 0);
      break;
    case VideoFormat::kWebp:
      av_dict_set(&options, "lossless", "1", 0);
      break;
    case VideoFormat::kGif:
      break;
  }
  status = avcodec_open2(s.codec, encoder, &options);
  av_dict_free(&options);
  if (status < 0) s.Fail("refused the settings", status);
  status = avcodec_parameters_from_context(s.stream->codecpar, s.codec);
  if (status < 0) s.Fail("refused the settings", status);
  s.stream->time_base = c.time_base;
  s.stream->avg_frame_rate = c.framerate;

  // The WebP muxer has no comment; its XMP chunk is added at the end.
  if (settings.format != VideoFormat::kWebp)
    av_dict_set(&s.format->metadata, "comment", settings.comment.c_str(), 0);
  AVDictionary* muxing = nullptr;
  // One index ahead of the frames, with the movie's duration and the design text in it: a player
  // that cannot seek knows the length, and a reader of the first bytes finds the text.
  if (settings.format == VideoFormat::kMp4) av_dict_set(&muxing, "movflags", "+faststart", 0);
  if (settings.format == VideoFormat::kWebp) av_dict_set(&muxing, "loop", "0", 0);
  status = avformat_write_header(s.format, &muxing);
  av_dict_free(&muxing);
  if (status < 0) s.Fail("could not start the file", status);

  s.frame->format = c.pix_fmt;
  s.frame->width = c.width;
  s.frame->height = c.height;
  status = av_frame_get_buffer(s.frame, 0);
  if (status < 0) throw GyrelError(kOutOfResourcesMessage);
  if (s.info.pixels == AV_PIX_FMT_YUV444P) {
    s.scaler = sws_getContext(c.width, c.height, AV_PIX_FMT_RGB32, c.width, c.height, c.pix_fmt,
                              SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.scaler) throw GyrelError(kOutOfResourcesMessage);
  }
  if (s.info.pixels == AV_PIX_FMT_PAL8) {
    for (TColor color : settings.palette) {
      if (s.palette.size() == 256) break;
      s.palette.push_back(ArgbOf(color));
    }
    if (s.palette.empty()) s.palette.push_back(0xFF000000u);
  }
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::AddFrame(const QImage& image) {
  State& s = *state_;
  const QImage rgb =
      image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  int status = av_frame_make_writable(s.frame);
  if (status < 0) throw GyrelError(kOutOfResourcesMessage);
  const int width = s.codec->width;
  const int height = s.codec->height;
  switch (s.info.pixels) {
    case AV_PIX_FMT_YUV444P: {
      const uint8_t* source[1] = {rgb.constBits()};
      const int stride[1] = {static_cast<int>(rgb.bytesPerLine())};
      sws_scale(s.scaler, source, stride, 0, height, s.frame->data, s.frame->linesize);
      break;
    }
    case AV_PIX_FMT_PAL8: {
      auto* entries = reinterpret_cast<uint32_t*>(s.frame->data[1]);
      std::fill(entries, entries + 256, 0xFF000000u);
      std::copy(s.palette.begin(), s.palette.end(), entries);
      for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        uint8_t* out = s.frame->data[0] + static_cast<ptrdiff_t>(y) * s.frame->linesize[0];
        uint32_t last = ~0u;
        uint8_t lastIndex = 0;
        for (int x = 0; x < width; ++x) {
          const uint32_t pixel = line[x] | 0xFF000000u;
          if (pixel != last) {
            last = pixel;
            lastIndex = s.PaletteIndex(pixel);
          }
          out[x] = lastIndex;
        }
      }
      break;
    }
    default:
      av_image_copy_plane(s.frame->data[0], s.frame->linesize[0], rgb.constBits(),
                          static_cast<int>(rgb.bytesPerLine()), width * 4, height);
      break;
  }
  s.frame->pts = s.next++;
  status = avcodec_send_frame(s.codec, s.frame);
  if (status < 0) s.Fail("failed", status);
  s.Drain();
}

std::vector<uint8_t> VideoEncoder::Finish() {
  State& s = *state_;
  int status = avcodec_send_frame(s.codec, nullptr);
  if (status < 0) s.Fail("failed", status);
  s.Drain();
  status = av_write_trailer(s.format);
  if (status < 0) s.Fail("could not finish the file", status);
  avio_flush(s.io);
  std::vector<uint8_t> bytes = std::move(s.file.bytes);
  if (s.settings.format == VideoFormat::kGif) InsertGifComment(bytes, s.settings.comment);
  if (s.settings.format == VideoFormat::kWebp) {
    KeepWebpAnimated(bytes, s.settings.width, s.settings.height,
                     (s.next * 1000 + s.settings.fps / 2) / s.settings.fps);
    AppendWebpXmp(bytes, s.settings.title, s.settings.comment);
  }
  return bytes;
}
