/*
 * Draws one design over time into a video file or a folder of frames, and turns how that ended
 * into an exit status and a line of output. WriteAnimation does the work and calls back into
 * onFrame, the one place where the interrupt is polled and the progress line redrawn.
 * options.animation must be set, as it is read unchecked.
 */
#include "render/render_animation.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "output/animation/animation_export.h"
#include "output/animation/video_encoder.h"
#include "render/options/animation_options.h"
#include "render/progress_line.h"
#include "render/render_run.h"
#include "render/sweep.h"

namespace {

constexpr double kProgressSeconds = 0.2;

}  // namespace

int RunAnimation(const RenderOptions& options, std::ostream& out, std::ostream& err,
                 bool showProgress, const InterruptSignal& interrupt) {
  AnimationSettings settings = *options.animation;
  const Design design = RenderDesign(options, 0);
  // As many encoder threads as fit in memory; the check before has made sure that one does.
  settings.threads = std::max(
      AnimationThreads(design, settings, AnimationRoom(options), AnimationMostThreads()), 1);
  const std::string& path = options.output;
  if (settings.video) {
    // The file's folder, made when missing, as a picture's is.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
  }

  ProgressLine progress(err, showProgress);
  const auto start = std::chrono::steady_clock::now();
  // One interval before zero, so the first call draws at once.
  double shown = -kProgressSeconds;
  int64_t written = 0;
  int64_t frames = 0;
  auto onFrame = [&](int64_t done, int64_t total) {
    // The counts are stored before the interrupt is looked at, so the message after a stop
    // includes the frame just reported.
    written = done;
    frames = total;
    if (interrupt.Requested()) return false;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The last frame is drawn even inside the interval, so the line Finish leaves standing shows
    // the full count.
    if (elapsed - shown >= kProgressSeconds || done == total) {
      progress.Show(done, total, elapsed);
      shown = elapsed;
    }
    return true;
  };
  bool finished = false;
  try {
    finished = WriteAnimation(path, design, settings, onFrame);
  } catch (const VideoEncoderError& e) {
    progress.Finish();
    err << "gyrel-render: " << path << ": " << e.what() << std::endl;
    return kWriteFailedExitStatus;
  } catch (...) {
    progress.Finish();
    err << FailureLine(path) << std::endl;
    return kWriteFailedExitStatus;
  }
  progress.Finish();
  // A false result without an exception is taken as onFrame having stopped the work.
  if (!finished) {
    if (settings.video) {
      err << "gyrel-render: interrupted; " << path << " was not written" << std::endl;
    } else {
      // Each frame in the folder is whole; the ones after it were never started.
      err << "gyrel-render: interrupted after " << written << " of " << frames << " frames in "
          << path << std::endl;
    }
    return kInterruptedExitStatus;
  }
  out << path << std::endl;
  return 0;
}
