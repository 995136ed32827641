#include "render/render_run.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "output/atomic_file.h"
#include "output/design_file.h"
#include "output/picture_export.h"
#include "render/progress_line.h"
#include "render/sweep.h"

namespace {

constexpr int kProgressMilliseconds = 200;

// The line for a render that failed: the file, the system's reason when there is one, and the
// program's own message.
std::string FailureLine(const std::string& path) {
  try {
    throw;
  } catch (const FileError& e) {
    return "gyrel-render: " + e.FileName() + ": " + std::strerror(e.ErrorNumber()) + " (" +
           e.what() + ")";
  } catch (const std::bad_alloc&) {
    return "gyrel-render: " + path + ": " + std::strerror(ENOMEM);
  } catch (const std::exception& e) {
    return "gyrel-render: " + path + ": " + e.what();
  } catch (...) {
    return "gyrel-render: " + path + ": unknown error";
  }
}

}  // namespace

int RunRenders(const RenderOptions& options, std::ostream& out, std::ostream& err,
               bool showProgress, const InterruptSignal& interrupt) {
  if (options.sweep && !options.output.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.output, error);
    if (error) {
      err << "gyrel-render: " << options.output << ": " << error.message() << std::endl;
      return kWriteFailedExitStatus;
    }
  }

  const int64_t total = RenderCount(options);
  std::vector<int64_t> indexes(static_cast<size_t>(total));
  std::iota(indexes.begin(), indexes.end(), int64_t{0});

  std::mutex outputLock;  // `out`, `err`, the progress line and `failure`
  ProgressLine progress(err, showProgress);
  std::optional<std::string> failure;
  std::atomic<bool> failed = false;
  std::atomic<int64_t> done = 0;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };

  std::atomic<int64_t> handled = 0;  // renders done, failed or skipped
  auto renderOne = [&](int64_t index) {
    // Checked before each render, not only by the pool, so nothing new starts once told.
    if (interrupt.Requested() || failed.load()) return;
    const Design design = RenderDesign(options, index);
    const std::string path = RenderPath(options, FirstLayerSettings(design));
    try {
      if (options.designText) {
        WriteDesignFile(path, design);
      } else {
        WritePicture(path, design, options.format, options.antialias);
      }
    } catch (...) {
      const std::string line = FailureLine(path);
      const std::lock_guard lock(outputLock);
      if (!failure) failure = line;
      failed.store(true);
      interrupt.Wake();
      return;
    }
    const std::lock_guard lock(outputLock);
    progress.Clear();
    out << path << '\n' << std::flush;
    progress.Show(++done, total, elapsed());
    // Whoever reads the list has gone (SIGPIPE is ignored, so the write fails instead): the
    // pictures still being written finish, and no more start.
    if (!out && !failure) {
      failure = "gyrel-render: standard output: the list of files written cannot be written";
      failed.store(true);
      interrupt.Wake();
    }
  };
  auto render = [&](const int64_t& index) {
    renderOne(index);
    // The main thread need not sleep out its progress period after the last render.
    if (++handled == total) interrupt.Wake();
  };

  QThreadPool pool;
  pool.setMaxThreadCount(options.jobs);
  QFuture<void> future = QtConcurrent::map(&pool, indexes, render);
  {
    const std::lock_guard lock(outputLock);
    progress.Show(0, total, 0);
  }
  // Until every render has been handled, not until the future says it is finished: that comes a
  // moment after the last Wake, which would leave the loop asleep for a whole period.
  while (handled.load() < total) {
    if (interrupt.Wait(kProgressMilliseconds) || failed.load()) {
      future.cancel();
      break;
    }
    const std::lock_guard lock(outputLock);
    progress.Show(done.load(), total, elapsed());
  }
  future.waitForFinished();
  // Every worker has left the renders before the locals they use go.
  pool.waitForDone();

  const std::lock_guard lock(outputLock);
  progress.Finish();
  if (failure) {
    err << *failure << std::endl;
    return kWriteFailedExitStatus;
  }
  if (interrupt.Requested()) {
    err << "gyrel-render: interrupted after " << done.load() << " of " << total << " pictures"
        << std::endl;
    return kInterruptedExitStatus;
  }
  return 0;
}
