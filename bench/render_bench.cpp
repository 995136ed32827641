// Times a 24-picture sweep (6 G1 x 4 G2, 800 x 600 PNG) through gyrel-render's sweep runner on two
// jobs against one job in the same run, as a ratio of wall times (the goal on two cores is 0.6 or
// less); rounds alternate between the two and the medians are compared. Then writes the largest
// picture Save makes (G1 143, G2 144, Slow 1, 1280 x 960) as SVG and PDF and prints their sizes
// next to the BMP's. Last, reads the designs of crafted pictures of the read limit (entity
// expansion, text chunks that unpack to megabytes, tens of thousands of attributes, hundreds of
// thousands of WebM tags) and the design with the longest text as PNG, SVG and PDF against a
// normal picture: time and peak memory of the worst, as ratios to the normal one's (the goal is
// at most 0.25 s and 64 MB more than the normal one). Then orders the strokes of the largest
// plot the stroke budget accepts (19 copies of the largest figure, 984,960 runs), its time as a
// ratio to making those strokes (the goal is 40 or less), and the pen-up travel after ordering
// against curve order for that plot, for the eleven samples on A4 (the goal is 0.5 or less) and
// for every pen of 200 two- and three-colour figures (the goal is 1.0 or less: never worse). Last
// of all, writes a 10-second 1280 x 720 MP4 at 30 frames a second of the sample with the most
// points and prints the time it took as a ratio to the video's length (the goal on two cores is
// 1.0 or less). With --plot-order it prints the plot order's figures alone; with --order-ends
// DIR it writes, for the order yardstick, the ordered strokes of the samples and of designs
// beyond them.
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
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/design/design_points.h"
#include "engine/design/sample_presets.h"
#include "engine/plot/plot_budget.h"
#include "engine/plot/plot_order.h"
#include "engine/plot/plot_page.h"
#include "engine/plot/plot_strokes.h"
#include "output/animation/animation_export.h"
#include "output/design/picture_settings.h"
#include "output/picture/picture_export.h"
#include "output/plot/plot_export.h"
#include "output/read/design_file.h"
#include "output/read/embedded_settings.h"
#include "platform/fonts.h"
#include "render/interrupt_signal.h"
#include "render/options/animation_options.h"
#include "render/options/render_options.h"
#include "render/render_run.h"
#include "tests/support/crafted_pictures.h"
#include "tests/support/largest_design.h"
#include "tests/support/picture_names.h"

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

// A field of /proc/self/status in megabytes; VmHWM is the peak since the last reset.
double StatusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return 0;
}

struct ReadCost {
  double seconds;  // median wall time of one read
  double cpu;   // median CPU time of one read, which other programs on the machine do not inflate
  double peak;  // the process's peak resident memory during a read, MB
};

// The cost of reading the design in the file at `path`, as --like and Open design read it.
ReadCost SettingsReadCost(const std::string& path) {
  constexpr int rounds = 5;
  std::vector<double> seconds, cpu;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    ReadDesignFile(path);
    cpu.push_back(ProcessCpuSeconds() - cpuStart);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // Linux resets the peak to the present on "5" in clear_refs.
  std::ofstream("/proc/self/clear_refs") << "5";
  ReadDesignFile(path);
  return {Median(seconds), Median(cpu), StatusMegabytes("VmHWM")};
}

void CraftedReads(const QTemporaryDir& dir) {
  struct File {
    std::string name;
    qint64 size;
  };
  // All written before any is read, so that making them leaves the memory as it is.
  std::vector<File> files;
  for (const crafted::Picture& picture : crafted::Pictures(kEmbeddedSettingsReadLimit)) {
    QFile file(dir.filePath(QString::fromStdString(picture.name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(picture.bytes) != picture.bytes.size()) {
      std::fprintf(stderr, "cannot write %s\n", picture.name.c_str());
      std::exit(1);
    }
    files.push_back({picture.name, picture.bytes.size()});
  }
  // The longest design there is, as Gyrel writes it, in each picture format.
  for (const PictureFormat format :
       {PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    const std::string name = "largest_design" + DotExtension(format);
    WritePicture(dir.filePath(QString::fromStdString(name)).toStdString(), LargestDesign(), format,
                 false);
    files.push_back({name, QFileInfo(dir.filePath(QString::fromStdString(name))).size()});
  }
  const std::string normal = dir.filePath("Gyrel100043_10001.png").toStdString();
  WritePicture(normal, PictureSettings{}, PictureFormat::kPng, false);

  const ReadCost base = SettingsReadCost(normal);
  std::printf("reading designs: crafted pictures up to %ld bytes against a normal PNG\n",
              kEmbeddedSettingsReadLimit);
  std::printf("  normal picture, %lld bytes: %.6f s, CPU %.6f s, peak %.1f MB\n",
              static_cast<long long>(QFileInfo(QString::fromStdString(normal)).size()),
              base.seconds, base.cpu, base.peak);
  ReadCost worst = base;
  std::string worstName;
  for (const File& file : files) {
    const ReadCost cost =
        SettingsReadCost(dir.filePath(QString::fromStdString(file.name)).toStdString());
    std::printf("  %-22s %7lld bytes: %.6f s (%7.1f x normal), CPU %.6f s, peak %.2f x normal's\n",
                file.name.c_str(), static_cast<long long>(file.size), cost.seconds,
                cost.seconds / base.seconds, cost.cpu, cost.peak / base.peak);
    if (cost.seconds > worst.seconds) worst.seconds = cost.seconds, worstName = file.name;
    worst.cpu = std::max(worst.cpu, cost.cpu);
    worst.peak = std::max(worst.peak, cost.peak);
  }
  std::printf(
      "  worst: %.3f s (%s), %.1f x normal, CPU %.3f s; peak %.2f x normal's, %.1f MB more "
      "(goal <= 0.25 s and <= 64 MB more)\n",
      worst.seconds, worstName.c_str(), worst.seconds / base.seconds, worst.cpu,
      worst.peak / base.peak, worst.peak - base.peak);
}

// The 10-second MP4 of the sample with the most points; the hold adds one second to the video.
void AnimationEncode(const QTemporaryDir& dir) {
  Design design;
  design.width = 1280;
  design.height = 720;
  DesignLayer largest;
  for (int32_t n = 0; n < kSampleCount; ++n) {
    DesignLayer layer;
    ApplySamplePreset(*FindSamplePreset(n), layer);
    if (LayerPointCount(layer) > LayerPointCount(largest)) largest = layer;
  }
  design.layers = {largest};
  AnimationSettings settings;
  settings.seconds = 10;
  settings.fps = 30;
  settings.video = VideoFormat::kMp4;
  settings.threads = AnimationMostThreads();  // as gyrel-render starts it
  const std::string path = dir.filePath("largest.mp4").toStdString();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  WriteAnimation(path, design, settings, nullptr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuStart;
  const double length = settings.seconds + 1;
  std::printf(
      "animation: MP4 1280 x 720, 30 fps, 10 s + 1 s held, sample G1 %d G2 %d (%lld points), "
      "%lld bytes\n",
      largest.g1, largest.g2, static_cast<long long>(LayerPointCount(largest)),
      static_cast<long long>(QFileInfo(QString::fromStdString(path)).size()));
  std::printf("  encoded in %.2f s (CPU %.2f s): ratio to the video's %.0f s: %.2f (goal <= 1.0)\n",
              seconds, cpu, length, seconds / length);
}

}  // namespace

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Sum(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values)
    sum += v;
  return sum;
}

// A design made of layers given as (g1, g2, hole, slow, copies, scale %, colours).
struct FigureLayer {
  int32_t g1, g2, hole, slow, copies, scale, colours;
};

Design FigureDesign(std::initializer_list<FigureLayer> layers) {
  static const std::vector<TColor> palette = {0xB4771F, 0x2827D6, 0x2CA02C, 0x000000};
  Design design;
  for (const FigureLayer& f : layers) {
    DesignLayer layer;
    layer.g1 = f.g1, layer.g2 = f.g2, layer.hole = f.hole, layer.slow = f.slow;
    layer.copies = f.copies, layer.scalePercent = f.scale;
    if (f.colours > 0) layer.colors.assign(palette.begin(), palette.begin() + f.colours);
    design.layers.push_back(layer);
  }
  return design;
}

// The designs whose order is measured against a strong search: the eleven samples and figures
// beyond them (layers, copies, slow), by name.
std::vector<std::pair<std::string, Design>> YardstickDesigns() {
  std::vector<std::pair<std::string, Design>> designs;
  for (int32_t n = 0; n < kSampleCount; ++n) {
    Design sample;
    DesignLayer layer;
    ApplySamplePreset(*FindSamplePreset(n), layer);
    sample.layers.push_back(layer);
    designs.emplace_back("sample" + std::to_string(n), sample);
  }
  designs.emplace_back("three-layers", FigureDesign({{105, 36, 8, 1, 1, 100, 0},
                                                     {72, 30, 6, 1, 1, 40, 0},
                                                     {96, 63, 10, 1, 1, 70, 2}}));
  designs.emplace_back("copies", FigureDesign({{96, 35, 8, 1, 4, 100, 0}}));
  designs.emplace_back("slow", FigureDesign({{100, 37, 7, 3, 1, 100, 0}}));
  designs.emplace_back("two-colours", FigureDesign({{96, 63, 10, 1, 1, 100, 2}}));
  designs.emplace_back("copies-colours", FigureDesign({{80, 33, 9, 2, 6, 90, 3}}));
  return designs;
}

// Writes each yardstick design's strokes, ordered as a plot on A4 orders them, as `dir`/NAME.txt
// for the order yardstick: the number of pens; per pen the number of strokes, then "sx sy ex ey"
// in mm per stroke as drawn. The yardstick lets a pen start anywhere, where here each starts
// where the last one stopped: so each pen's strokes follow one from a kilometre off to that
// start, which any short order draws first, inwards.
void WriteOrderEnds(const std::string& dir) {
  for (const auto& [name, design] : YardstickDesigns()) {
    const PreparedPlot plot = PreparePlot(design, PlotChoices{});
    const std::string path = dir + "/" + name + ".txt";
    std::ofstream out(path);
    out.precision(17);
    out << plot.pens.size() << '\n';
    PlotPoint at = kPlotHome;
    for (const PlotPen& pen : plot.pens) {
      out << pen.strokes.size() + 1 << '\n';
      out << at.x - 1e6 << ' ' << at.y << ' ' << at.x << ' ' << at.y << '\n';
      if (!pen.strokes.empty()) at = pen.strokes.back().points.back();
      for (const PlotStroke& stroke : pen.strokes) {
        const PlotPoint a = stroke.points.front(), b = stroke.points.back();
        out << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << '\n';
      }
    }
    if (!out) {
      std::fprintf(stderr, "render_bench: cannot write %s\n", path.c_str());
      std::exit(1);
    }
    std::printf("%s\n", path.c_str());
  }
}

void PlotOrdering() {
  // The largest plot the budget accepts: 19 copies of the largest figure, one degree a colour.
  Design design;
  DesignLayer largest;
  largest.g1 = 143;
  largest.g2 = 144;  // 144 turns, 360 runs of one degree each
  largest.copies = static_cast<int32_t>(kMaxPlotStrokes / 51'840);
  design.layers.push_back(largest);
  const PageFit fit =
      *FitOnPage(*FindPageSize("A4"), PageOrientation::kAuto, 10, design.width, design.height);
  constexpr int rounds = 3;
  std::vector<double> making, ordering;
  size_t runs = 0, strokes = 0;
  double curveTravel = 0, orderedTravel = 0;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    std::vector<PlotRun> made = DesignRuns(design, fit);
    runs = made.size();
    std::vector<PlotPen> pens = PlotPens(design, std::move(made), 0.1);
    making.push_back(Seconds(start));
    strokes = 0;
    for (const PlotPen& pen : pens)
      strokes += pen.strokes.size();
    start = std::chrono::steady_clock::now();
    curveTravel = Sum(OrderPlotStrokes(pens));
    ordering.push_back(Seconds(start));
    orderedTravel = Sum(PenUpTravel(pens));
  }
  const double make = Median(making), order = Median(ordering);
  std::printf(
      "plot strokes of %d copies of G1 143, G2 144, 1 degree per colour on A4 (the budget "
      "of %lld strokes): %zu runs, %zu strokes\n",
      largest.copies, static_cast<long long>(kMaxPlotStrokes), runs, strokes);
  std::printf(
      "  making them: %.0f ms   ordering them: %.0f ms   ordering / making %.2f (goal <= "
      "40)\n",
      make * 1000, order * 1000, order / make);
  std::printf("  pen-up travel: curve order %.0f mm, ordered %.0f mm, ratio %.3f\n", curveTravel,
              orderedTravel, orderedTravel / curveTravel);

  // Ordered against curve order, per pen from the same start: the eleven samples and a field of
  // two- and three-colour figures, where the curve's own order is hardest to beat.
  std::printf(
      "pen-up travel on A4, ordered / curve order, legend off (goal <= 0.50 for the "
      "samples, <= 1.00 for every pen of every figure)\n");
  double worstSample = 0;
  for (int32_t n = 0; n < kSampleCount; ++n) {
    Design sample;
    DesignLayer layer;
    ApplySamplePreset(*FindSamplePreset(n), layer);
    sample.layers.push_back(layer);
    std::vector<PlotPen> pens = PlotPens(sample, DesignRuns(sample, fit), 0.1);
    const double before = Sum(OrderPlotStrokes(pens));
    const double after = Sum(PenUpTravel(pens));
    worstSample = std::max(worstSample, after / before);
    std::printf("  sample %2d (G1 %3d, G2 %3d): %9.0f mm -> %8.0f mm   ratio %.3f\n", n, layer.g1,
                layer.g2, before, after, after / before);
  }
  std::printf("  worst sample ratio %.3f\n", worstSample);
  uint32_t seed = 2027;
  auto pick = [&seed](int32_t low, int32_t high) {
    seed = seed * 1664525 + 1013904223;
    return low + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
  };
  constexpr int figures = 200;
  double worstPen = 0, before = 0, after = 0;
  for (int k = 0; k < figures; ++k) {
    Design figure;
    DesignLayer layer;
    layer.g1 = pick(20, 144), layer.g2 = pick(10, 144), layer.hole = pick(3, 10);
    layer.colorStepIndex = pick(0, 5), layer.side = pick(0, 1);
    layer.colors = {0xB4771F, 0x2827D6, 0x2CA02C};
    layer.colors.resize(static_cast<size_t>(pick(2, 3)));
    figure.layers.push_back(layer);
    std::vector<PlotPen> pens = PlotPens(figure, DesignRuns(figure, fit), 0.1);
    const std::vector<double> curve = OrderPlotStrokes(pens);
    const std::vector<double> ordered = PenUpTravel(pens);
    for (size_t n = 0; n < pens.size(); ++n) {
      if (curve[n] > 0) worstPen = std::max(worstPen, ordered[n] / curve[n]);
    }
    before += Sum(curve);
    after += Sum(ordered);
  }
  std::printf("  %d two- and three-colour figures: worst pen ratio %.3f, all together %.3f\n",
              figures, worstPen, after / before);
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  SetUpFonts();
  // --plot-order: only the plot order's figures; --order-ends DIR: only the yardstick's files.
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args == QStringList{"--plot-order"}) {
    PlotOrdering();
    return 0;
  }
  if (args.size() == 2 && args[0] == "--order-ends") {
    WriteOrderEnds(args[1].toStdString());
    return 0;
  }
  if (args.size() == 1 && args[0].startsWith("--order-ends=")) {
    WriteOrderEnds(args[0].mid(13).toStdString());
    return 0;
  }
  if (!args.isEmpty()) {
    std::fprintf(stderr, "usage: render_bench [--plot-order | --order-ends DIR]\n");
    return 2;
  }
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
    const std::string path = dir.filePath("largest").toStdString() + DotExtension(format);
    const auto start = std::chrono::steady_clock::now();
    WritePicture(path, largest, format, false);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const qint64 size = QFileInfo(QString::fromStdString(path)).size();
    if (format == PictureFormat::kBmp) bmpSize = size;
    std::printf("  %s: %lld bytes (%.3f of the BMP), written in %.2f s\n",
                DotExtension(format).c_str() + 1, static_cast<long long>(size),
                static_cast<double>(size) / static_cast<double>(bmpSize), seconds);
  }
  CraftedReads(dir);
  PlotOrdering();
  AnimationEncode(dir);
  return 0;
}
