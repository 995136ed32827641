#include "render/render_run.h"

#include <QJsonDocument>
#include <QJsonObject>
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
#include "engine/plot/plot_report.h"
#include "output/design/design_text.h"
#include "output/files/atomic_file.h"
#include "output/output_kinds.h"
#include "output/picture/picture_export.h"
#include "output/plot/plot_export.h"
#include "output/plot/plot_report_file.h"
#include "output/read/design_file.h"
#include "render/output_sink.h"
#include "render/progress_line.h"
#include "render/sweep.h"

namespace {

constexpr int kProgressMilliseconds = 200;

// The folder the pictures go into, or a single file's folder, made when missing; the line naming
// it and the system's reason when it cannot be.
std::optional<std::string> MakeOutputFolder(const RenderOptions& options) {
  if (options.output.empty() || options.toStdout) return std::nullopt;
  std::filesystem::path folder = options.output;
  if (!options.sweep && !options.intoFolder) folder = folder.parent_path();
  if (folder.empty()) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error) return std::nullopt;
  return "gyrel-render: " + folder.string() + ": " + std::strerror(error.value());
}

// The plot report's JSON object on one line, carrying the plot's path and, when drawn, its heat
// map's.
std::string ListedJson(const std::string& report, const std::string& path, const std::string& map) {
  QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(report)).object();
  object.insert("path", QString::fromStdString(path));
  if (!map.empty()) object.insert("map", QString::fromStdString(map));
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + '\n';
}

// "1 picture", "3 pictures".
std::string Pictures(int64_t count) {
  return std::to_string(count) + (count == 1 ? " picture" : " pictures");
}

}  // namespace

// The window's messages (in Japanese) are for its error box, not for this line.
std::string FailureLine(const std::string& path) {
  const std::string start = "gyrel-render: ";
  try {
    throw;
  } catch (const FileError& e) {
    return start + e.FileName() + ": " + std::strerror(e.ErrorNumber());
  } catch (const std::bad_alloc&) {
    return start + path + ": " + std::strerror(ENOMEM);
  } catch (const GyrelError& e) {
    if (std::strcmp(e.what(), kOutOfResourcesMessage) == 0) {
      return start + path + ": " + std::strerror(ENOMEM);
    }
    if (std::strcmp(e.what(), kDivByZeroMessage) == 0) {
      return start + path + ": the figure's arithmetic divides by zero";
    }
    return start + path + ": the picture could not be made";
  } catch (...) {
    return start + path + ": the picture could not be made";
  }
}

int RunRenders(const RenderOptions& options, std::ostream& out, std::ostream& err,
               bool showProgress, const InterruptSignal& interrupt) {
  if (const std::optional<std::string> failed = MakeOutputFolder(options)) {
    err << *failed << std::endl;
    return kWriteFailedExitStatus;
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
  // Counted before the check below, so that once Ctrl+C is seen every render that will still run
  // is counted.
  std::atomic<int64_t> running = 0;
  // What a render leaves besides its file: the plot's report and its heat map.
  struct Written {
    OutputSink sink = OutputSink::kFile;
    std::string report;  // text, or one JSON object without the paths
    bool mapWritten = false;
    std::optional<std::string> mapFailure;  // the line saying why the heat map is missing
  };
  auto write = [&](const std::string& path, const Design& design) {
    Written written;
    const OutputSink sink =
        options.sweep || options.intoFolder ? OutputSink::kFile : SinkFor(path, options.toStdout);
    written.sink = sink;
    const OutputKind& kind = *options.kind;
    OutputChoices choices;
    choices.antialias = options.antialias;
    choices.thetaRho = options.plotChoices.thetaRho;
    std::optional<PreparedPlot> plot;
    if (kind.family == OutputFamily::kPlot && kind.onPage) {
      // The ink's place differs from render to render; the picture's was fitted once.
      plot = options.plotChoices.fit == PlotFit::kPicture
                 ? PreparePlot(design, *options.page, options.plotChoices)
                 : PreparePlot(design, options.plotChoices);
      choices.plot = &*plot;
      choices.gcode = &options.plotChoices.gcode;
    } else if (options.page) {
      choices.page = &*options.page;
    }
    if (sink == OutputSink::kFile) {
      kind.write(path, design, choices);
    } else {
      WriteToSink(sink, path, kind.encode(design, choices));
    }
    if (plot && (options.report != RenderOptions::Report::kNone || !options.reportMap.empty())) {
      const CrossingMap crossings = CountCrossings(plot->pens, plot->fit.page);
      if (!options.reportMap.empty()) {
        // The plot is in place by now: a map that fails leaves it listed all the same.
        try {
          WriteFileAtomically(options.reportMap, EncodeHeatMapPng(crossings));
          written.mapWritten = true;
        } catch (...) {
          written.mapFailure = FailureLine(options.reportMap);
        }
      }
      const PlotMotion motion{options.speedDown, options.speedUp, options.accel,
                              options.plotChoices.penDelaySeconds};
      const PlotReport report =
          MakePlotReport(plot->pens, plot->curveTravel, crossings, motion, plot->cleanup);
      if (options.report == RenderOptions::Report::kText) {
        written.report = FormatPlotReportText(report, plot->fit.page, motion, plot->legendPen);
      } else if (options.report == RenderOptions::Report::kJson) {
        written.report = FormatPlotReportJson(report, plot->fit.page, motion, plot->legendPen);
      }
    }
    return written;
  };
  auto renderOne = [&](int64_t index) {
    ++running;
    // Checked before each render, not only by the pool, so nothing new starts once told.
    if (interrupt.Requested() || failed.load()) {
      --running;
      return;
    }
    const Design design = RenderDesign(options, index);
    const std::string path = RenderPath(options, index);
    Written written;
    try {
      written = write(path, design);
    } catch (...) {
      --running;
      const std::string line = FailureLine(path);
      const std::lock_guard lock(outputLock);
      if (!failure) failure = line;
      failed.store(true);
      interrupt.Wake();
      return;
    }
    --running;
    const std::lock_guard lock(outputLock);
    progress.Clear();
    const bool toStdout = written.sink == OutputSink::kStandardOutput;
    if (options.report == RenderOptions::Report::kJson) {
      // Nothing but JSON on stdout: one line for each plot, its paths inside.
      (toStdout ? err : out) << ListedJson(written.report, path,
                                           written.mapWritten ? options.reportMap : std::string())
                             << std::flush;
    } else {
      // The picture itself went to stdout: no list there.
      if (!toStdout) out << path << '\n';
      if (written.mapWritten) out << options.reportMap << '\n';
      (toStdout ? err : out) << written.report << std::flush;
    }
    if (written.mapFailure) {
      if (!failure) failure = *written.mapFailure;
      failed.store(true);
      interrupt.Wake();
      return;
    }
    ++done;
    // After Ctrl+C the lines about stopping stay the last on the terminal.
    if (!interrupt.Requested()) progress.Show(done.load(), total, elapsed());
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
  if (interrupt.Requested() && !failed.load()) {
    const std::lock_guard lock(outputLock);
    // Said at once: the running renders may take long. The progress line stays as it was, so
    // that this and any later line start on a line of their own.
    progress.Finish();
    if (const int64_t unfinished = running.load(); unfinished > 0) {
      err << "gyrel-render: finishing " << Pictures(unfinished) << "; Ctrl+C again stops at once"
          << std::endl;
    }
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
  // Ctrl+C that came while the last pictures were written cost nothing.
  if (interrupt.Requested() && done.load() < total) {
    err << "gyrel-render: interrupted after " << done.load() << " of " << total << " pictures"
        << std::endl;
    return kInterruptedExitStatus;
  }
  return 0;
}
