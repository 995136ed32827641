/*
 * Turns --animate and the options that go with it into RenderOptions, then checks the result
 * against the design. ParseAnimationOptions runs its helpers in turn on a local AnimationSettings,
 * which reaches o.animation only when all of them accept; ParseTarget also sets o.output and
 * o.kind. CheckAnimation comes afterwards, since it needs both the animation and the design, and
 * tests the frame count, file size, encoder and memory in that order. Throughout, nullopt means go
 * on and a CommandLineExit is a refusal to show.
 */
#include "render/options/animation_options.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/animation/animation_timeline.h"
#include "output/animation/animation_export.h"
#include "output/design/setting_values.h"
#include "render/options/argument_bytes.h"
#include "render/render_budget.h"
#include "render/sweep.h"

namespace {

// The files an animation is written as: ".mp4, .webm, .gif or .webp".
std::string VideoFiles() {
  std::vector<std::string> files;
  for (const std::string_view extension : OutputKindExtensions({OutputFamily::kAnimation})) {
    files.emplace_back(".").append(extension);
  }
  return Listed(files);
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// bytes of a UTF-8 name can be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Looks at the last path component only, so a dot in a folder's name does not count: "a.b/clip"
// gives nothing and "clip.MP4" gives "mp4". A name whose only dot comes first, such as ".frames",
// has no extension here, unlike in VideoOfName.
std::string Extension(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : Lower(name.substr(dot + 1));
}

// The video a file's name asks for with its extension, in any case; a name that is only an
// extension (".mp4") asks for one too.
const OutputKind* VideoOfName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? nullptr : FindVideoKind(name.substr(dot + 1));
}

std::optional<CommandLineExit> ParseSeconds(const QString& text, AnimationSettings& a) {
  bool ok = false;
  const double seconds = text.trimmed().toDouble(&ok);
  // NaN needs the isfinite test: both range comparisons are false for it, so it would otherwise
  // pass.
  if (!ok || !std::isfinite(seconds) || seconds < kMinAnimationSeconds ||
      seconds > kMaxAnimationSeconds) {
    return RefuseOption("--animate",
                        QuotedArgument(text) + " is not a number of seconds in 0.5..600");
  }
  a.seconds = seconds;
  return std::nullopt;
}

std::optional<CommandLineExit> ParseFps(const QString& text, AnimationSettings& a) {
  bool ok = false;
  // toInt takes whole numbers only, so "29.97" is refused here rather than rounded.
  const int fps = text.trimmed().toInt(&ok);
  if (!ok || fps < kMinAnimationFps || fps > kMaxAnimationFps) {
    return RefuseOption(
        "--fps", QuotedArgument(text) + " is not a whole number of frames a second in 1..60");
  }
  a.fps = fps;
  return std::nullopt;
}

// -o and --format for an animation.
std::optional<CommandLineExit> ParseTarget(const RenderArguments& typed, RenderOptions& o,
                                           AnimationSettings& a) {
  // Lower-cased for the comparisons below, so "PNG" and "png" are the same; the refusal of an
  // unsuitable format still quotes what was typed.
  const std::string videos = VideoFiles();
  const std::string format =
      typed.Has("format") ? Lower(typed.Value("format").toStdString()) : std::string();
  if (!typed.Has("output")) {
    return RefuseOption("--animate",
                        std::string("give -o with ") + videos + ", or a folder with --format png");
  }
  o.output = ArgumentBytes(typed.Value("output"));
  const std::string& out = o.output;
  if (out.empty()) return RefuseOption("--output", "the path is empty");
  if (out == "-") {
    // The kind --format asks for decides: its row says whether it takes standard output.
    const OutputKind* asked =
        format == "png" ? &AnimationKind(std::nullopt) : FindVideoKind(format);
    if (!asked || !asked->toStdout) {
      return RefuseOption("--output", "an animation is written to a file, not to '-'");
    }
  }
  // The cast keeps UTF-8 bytes out of this test: as a signed char they would be negative and so
  // count as below 0x20.
  if (std::any_of(out.begin(), out.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return RefuseOption("--output", ::Quoted(out) +
                                        " holds a control character; name the file "
                                        "without one");
  }
  const std::string extension = Extension(out);
  if (FindVideoKind(format)) {
    // The name says which video it is; --format only agrees with it.
    if (format != extension) {
      // Builds the name to suggest: "clip.mp4" with --format webm loses its 4 last characters and
      // becomes "clip.webm". A name without an extension just gains one.
      const std::string stem =
          extension.empty() ? out : out.substr(0, out.size() - extension.size() - 1);
      return RefuseOption("--format", "an animation's format comes from its file's name: name it " +
                                          ::Quoted(stem + "." + format) +
                                          " (--format png writes a folder of PNG frames)");
    }
  } else if (!format.empty() && format != "png") {
    return RefuseOption("--format", QuotedArgument(typed.Value("format")) +
                                        " cannot move; --animate writes " + videos +
                                        " files, or PNG frames with --format png");
  }
  // From here on the format is png, a video that agrees with the name, or not given at all.
  if (format == "png") {
    // A folder may be called "frames" or "frames.png", but "frames.mp4" is refused as a likely
    // mix-up with a video file.
    if (!extension.empty() && extension != "png") {
      return RefuseOption("--output", ::Quoted(out) +
                                          " is named like a file; PNG frames go into a "
                                          "folder, named without ." +
                                          extension);
    }
    // An empty video is what marks PNG frames; CheckAnimation then skips the encoder's size test.
    a.video.reset();
    o.kind = &AnimationKind(a.video);
    return std::nullopt;
  }
  // A picture's or the design text's name, not a plot's (which is no animation's name either).
  if (const OutputKind* still = FindOutputKind(extension);
      still && still->family != OutputFamily::kPlot) {
    return RefuseOption("--animate", "a ." + extension + " file cannot move; write " + videos +
                                         ", or PNG frames into a folder with --format png");
  }
  // Asked through VideoOfName, not with the extension above, so that a file called just ".mp4" is
  // accepted. A plot's name also gets this far and is refused here.
  const OutputKind* video = VideoOfName(out);
  if (!video) {
    return RefuseOption("--output", ::Quoted(out) + " does not end in " + videos +
                                        " (or give a folder with --format png)");
  }
  a.video = video->video;
  // Asked while the options are read, so a missing encoder is reported before any frame is drawn.
  if (!VideoEncoderInstalled(*a.video)) {
    return RefuseOption("--output", "the " + VideoCodecName(*a.video) +
                                        " encoder is not in the installed FFmpeg libraries");
  }
  o.kind = video;
  return std::nullopt;
}

}  // namespace

// The ranges in these texts are literal, as they are in the refusals of ParseSeconds and ParseFps,
// so a change to the limit constants has to be repeated in both places.
QList<QCommandLineOption> AnimationCommandLineOptions() {
  return {
      {"animate",
       "Write an animation of the design drawing itself, SECONDS (0.5..600) long, plus one second "
       "holding the finished picture: -o names an .mp4, .webm, .gif or .webp file, or a folder of "
       "PNG frames with --format png (00000.png, 00001.png, ...; the frames an earlier animation "
       "left there are removed first).",
       "SECONDS"},
      {"fps", "Frames a second of the animation (default 30).", "1..60"},
      {"gears", "Show the gears and the pen while the animation draws (default on).", "on|off"},
  };
}

std::optional<CommandLineExit> ParseAnimationOptions(const RenderArguments& typed,
                                                     RenderOptions& o) {
  // Without --animate nothing in `o` is touched, but --fps and --gears are refused rather than
  // silently ignored.
  if (!typed.Has("animate")) {
    for (const char* option : {"fps", "gears"}) {
      if (typed.Has(option)) {
        return RefuseOption(std::string("--") + option, "goes with --animate only");
      }
    }
    return std::nullopt;
  }
  // An option that is not given leaves the default of AnimationSettings in place.
  AnimationSettings a;
  if (auto refused = ParseSeconds(typed.Value("animate"), a)) return refused;
  if (typed.Has("fps")) {
    if (auto refused = ParseFps(typed.Value("fps"), a)) return refused;
  }
  if (typed.Has("gears")) {
    const QString gears = typed.Value("gears");
    if (gears != QLatin1String("on") && gears != QLatin1String("off")) {
      return RefuseOption("--gears", QuotedArgument(gears) + " is not on or off");
    }
    a.gears = gears == QLatin1String("on");
  }
  // ParseTarget may already have changed o.output when it refuses, so `o` is fit for use only
  // after a nullopt.
  if (auto refused = ParseTarget(typed, o, a)) return refused;
  o.animation = a;
  return std::nullopt;
}

std::optional<CommandLineExit> CheckAnimation(const RenderOptions& o) {
  if (!o.animation) return std::nullopt;
  // Tested first, because everything below judges the design of render 0 alone.
  if (o.sweep) {
    return RefuseOption("--animate", "draws one design; give single values, not lists or ranges");
  }
  const AnimationSettings& a = *o.animation;
  const Design design = RenderDesign(o, 0);
  // The timeline serves only for its frame count here, so it is made with a default design and the
  // real seconds and rate.
  const AnimationTimeline timeline(Design{}, a.seconds, a.fps);
  if (timeline.FrameCount() > kMaxAnimationFrames) {
    return RefuseOption("--animate",
                        "the animation would have " + std::to_string(timeline.FrameCount()) +
                            " frames, more than " + std::to_string(kMaxAnimationFrames) +
                            " (give fewer seconds or a lower --fps)");
  }
  // The size is an estimate made before anything is encoded; the message gives it in whole units
  // of 1 << 20 bytes, the rest dropped.
  const int64_t bytes = EstimateAnimationBytes(design, a);
  if (bytes > kMaxAnimationBytes) {
    return RefuseOption("--animate",
                        "the animation would take about " + std::to_string(bytes / (1 << 20)) +
                            " MB, more than 2 GB (give fewer seconds, a lower --fps or a "
                            "smaller --size)");
  }
  const std::string size = std::to_string(design.width) + "x" + std::to_string(design.height);
  auto sizeText = [](AnimationSize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
  };
  // Before any painting: the encoders themselves refuse only once they are opened.
  if (a.video && !VideoEncoderTakes(*a.video, design.width, design.height)) {
    const VideoFormat format = *a.video;
    // Searches the sizes of the same shape with the encoder's own test, so that the refusal can
    // name a --size that works.
    const AnimationSize largest =
        LargestOfShape(design.width, design.height, [format](int32_t width, int32_t height) {
          return VideoEncoderTakes(format, width, height);
        });
    return RefuseOption("--size", "the " + VideoCodecName(format) + " encoder takes no frame of " +
                                      size + "; the largest of this shape it takes is " +
                                      sizeText(largest));
  }
  const uint64_t room = AnimationRoom(o);
  // Zero means that not even one thread's work fits in the room, and one thread is also what the
  // estimates below are made for.
  if (AnimationThreads(design, a, room, 1) == 0) {
    const AnimationSize largest =
        LargestOfShape(design.width, design.height, [&](int32_t width, int32_t height) {
          // Only the size changes in the copy, so the rest of the design weighs on the estimate as
          // it does in the real one.
          Design smaller = design;
          smaller.width = width;
          smaller.height = height;
          return EstimateAnimationMemory(smaller, a, 1) <= room;
        });
    // AnimationRoom returns less than the cap only when measured free memory was the smaller of
    // the two; otherwise the cap itself is the limit to name.
    const std::string limit = room < kMaxAnimationMemory ? "free" : "an animation may take";
    return RefuseOption(
        "--size", "the animation would take about " +
                      ByteSize(EstimateAnimationMemory(design, a, 1)) + " of memory at " + size +
                      ", more than the " + ByteSize(room) + " " + limit +
                      "; the largest of this shape that fits is " + sizeText(largest));
  }
  return std::nullopt;
}

// The smaller of free memory and the fixed cap. When free memory cannot be measured the cap alone
// applies, so an unknown amount does not refuse the animation.
uint64_t AnimationRoom(const RenderOptions& o) {
  const std::optional<uint64_t> free = MeasureRoom(o).memory;
  return free ? std::min(*free, kMaxAnimationMemory) : kMaxAnimationMemory;
}

// hardware_concurrency may return 0 when the number is unknown, which becomes 1 here; a machine
// reporting 64 gets 16.
int32_t AnimationMostThreads() {
  return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}
