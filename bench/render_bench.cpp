// Times a 24-picture sweep (6 G1 x 4 G2, 800 x 600 PNG) through gyrel-render's sweep runner on two
// jobs against one job in the same run, as a ratio of wall times (the goal on two cores is 0.6 or
// less); rounds alternate between the two and the medians are compared. Then writes the largest
// picture Save makes (G1 143, G2 144, Slow 1, 1280 x 960) as SVG and PDF and prints their sizes
// next to the BMP's.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "output/picture_export.h"
#include "platform/fonts.h"
#include "render/interrupt_signal.h"
#include "render/render_options.h"
#include "render/render_run.h"

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// CPU seconds of the whole process, every thread's included.
double ProcessCpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct SweepTimes {
  double wall;
  double cpu;
};

// Wall and CPU seconds for the sweep on `jobs` workers, into a fresh directory.
SweepTimes SweepSeconds(const QString& directory, int jobs, const InterruptSignal& interrupt) {
  const QStringList args = {"gyrel-render", "--gear1", "30-80/10", "--gear2",
                            "41,43,97,101", "-q",      "-j",       QString::number(jobs),
                            "-o",           directory};
  const auto parsed = ParseRenderOptions(args, ReadPictureFileSettings);
  const RenderOptions& options = std::get<RenderOptions>(parsed);
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  const int status = RunRenders(options, out, err, false, interrupt);
  const SweepTimes times = {
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
      ProcessCpuSeconds() - cpuStart};
  if (status != 0) {
    std::fprintf(stderr, "sweep failed: %s", err.str().c_str());
    std::exit(1);
  }
  QDir(directory).removeRecursively();
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InstallFontSubstitutes();
  // Each round runs both sweeps, so that machine noise hits them alike.
  constexpr int rounds = 5;
  QTemporaryDir dir;
  const InterruptSignal interrupt;
  std::vector<double> oneWall, twoWall, oneCpu, twoCpu;
  for (int round = 0; round < rounds; ++round) {
    const SweepTimes one = SweepSeconds(dir.filePath("one"), 1, interrupt);
    const SweepTimes two = SweepSeconds(dir.filePath("two"), 2, interrupt);
    oneWall.push_back(one.wall), oneCpu.push_back(one.cpu);
    twoWall.push_back(two.wall), twoCpu.push_back(two.cpu);
  }
  const double oneSeconds = Median(oneWall), twoSeconds = Median(twoWall);
  std::printf("sweep of 24 PNG pictures, 800 x 600, median of %d rounds (%d cores)\n", rounds,
              QThread::idealThreadCount());
  std::printf("  -j 1: %.2f s   -j 2: %.2f s   ratio -j 2 / -j 1: %.2f (goal <= 0.60)\n",
              oneSeconds, twoSeconds, twoSeconds / oneSeconds);
  // The work itself, which other programs on the machine do not inflate: about equal when the
  // renders share nothing.
  std::printf("  CPU time -j 1: %.2f s   -j 2: %.2f s   ratio %.2f\n", Median(oneCpu),
              Median(twoCpu), Median(twoCpu) / Median(oneCpu));

  PictureSettings largest;
  largest.g1 = 143;
  largest.g2 = 144;
  largest.slow = 1;
  largest.width = 1280;
  largest.height = 960;
  std::printf("largest saved picture, G1 143, G2 144, Slow 1, 1280 x 960\n");
  qint64 bmpSize = 0;
  for (PictureFormat format : {PictureFormat::kBmp, PictureFormat::kSvg, PictureFormat::kPdf}) {
    const std::string path = dir.filePath("largest").toStdString() + PictureFormatExtension(format);
    const auto start = std::chrono::steady_clock::now();
    WritePicture(path, largest, format, false);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const qint64 size = QFileInfo(QString::fromStdString(path)).size();
    if (format == PictureFormat::kBmp) bmpSize = size;
    std::printf("  %s: %lld bytes (%.3f of the BMP), written in %.2f s\n",
                PictureFormatExtension(format).c_str() + 1, static_cast<long long>(size),
                static_cast<double>(size) / static_cast<double>(bmpSize), seconds);
  }
  return 0;
}
