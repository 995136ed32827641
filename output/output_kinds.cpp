#include "output/output_kinds.h"

#include <algorithm>

#include "output/design/design_text.h"
#include "output/design/setting_values.h"
#include "output/files/atomic_file.h"
#include "output/read/design_file.h"

namespace {

template <PictureFormat kFormat>
void WritePictureKind(const std::string& path, const Design& design, const OutputChoices& c) {
  if (c.page) {
    WritePictureOnPage(path, design, kFormat, c.antialias, *c.page);
  } else {
    WritePicture(path, design, kFormat, c.antialias);
  }
}

template <PictureFormat kFormat>
std::vector<uint8_t> EncodePictureKind(const Design& design, const OutputChoices& c) {
  return c.page ? EncodePictureOnPage(design, kFormat, c.antialias, *c.page)
                : EncodePicture(design, kFormat, c.antialias);
}

void WriteDesignText(const std::string& path, const Design& design, const OutputChoices&) {
  WriteDesignFile(path, design);
}

std::vector<uint8_t> EncodeDesignText(const Design& design, const OutputChoices&) {
  const std::string text = FormatDesign(design) + '\n';
  return {text.begin(), text.end()};
}

// A pen plot's bytes come from its prepared strokes; a sand table's from the design alone.
template <PlotFormat kFormat>
std::vector<uint8_t> EncodePlotKind(const Design& design, const OutputChoices& c) {
  if constexpr (kFormat == PlotFormat::kThetaRho) {
    return EncodeThetaRho(design, c.thetaRho);
  } else {
    return EncodePlot(design, *c.plot, kFormat, c.gcode ? *c.gcode : GcodeChoices{});
  }
}

template <PlotFormat kFormat>
void WritePlotKind(const std::string& path, const Design& design, const OutputChoices& c) {
  WriteFileAtomically(path, EncodePlotKind<kFormat>(design, c));
}

// What the writers spend, measured on this program's writers in the raster painter's pixel
// writes: a smoothed curve costs Qt's stroker about ten times the raster painter's work, and more
// for each point the wider its pen; SVG spends its text on each point and each run's path; PDF's
// paint engine takes several times longer for the same.
constexpr double kSmoothCurveFactor = 10;
constexpr double kSmoothPointWork = 120;
constexpr double kSmoothPenPointWork = 230;
constexpr double kSvgPointWork = 420;
constexpr double kSvgRunWork = 2300;
constexpr double kPdfPointWork = 5400;
constexpr double kPdfRunWork = 5100;

// A BMP's pixels are painted as Save paints them, never smoothed.
PaintCost RasterWork(const PaintCost& painted, bool) {
  return painted;
}
PaintCost PngWork(const PaintCost& painted, bool antialias) {
  PaintCost cost = painted;
  if (antialias) {
    const double pixels = static_cast<double>(cost.work - cost.curveWork);
    cost.work = SaturatedWork(pixels + kSmoothCurveFactor * static_cast<double>(cost.curveWork) +
                              kSmoothPointWork * static_cast<double>(cost.points) +
                              kSmoothPenPointWork * static_cast<double>(cost.penPoints));
  }
  return cost;
}
template <const double& kPointWork, const double& kRunWork>
PaintCost VectorWork(const PaintCost& painted, bool) {
  PaintCost cost = painted;
  cost.work = SaturatedWork(kPointWork * static_cast<double>(cost.points) +
                            kRunWork * static_cast<double>(cost.runs));
  return cost;
}
constexpr auto SvgWork = VectorWork<kSvgPointWork, kSvgRunWork>;
constexpr auto PdfWork = VectorWork<kPdfPointWork, kPdfRunWork>;

// The estimates are what this program's writers were measured to spend, rounded up. The curve
// has 360 * Slow points per turn of the arm, and a run of one colour is Step * Slow of them; the
// vector formats spend bytes on each point and on each run's path, a plot on each point of its
// strokes.
uint64_t BmpBytes(const PaintCost& load, size_t) {
  return 54 + 4 * load.pixels;
}
uint64_t PngBytes(const PaintCost& load, size_t) {
  // Mostly background, which compresses to almost nothing; the ink's pixels do not.
  return 16384 + load.pixels / 12 + std::min(load.ink, load.pixels) / 3;
}
uint64_t SvgBytes(const PaintCost& load, size_t) {
  return 4096 + load.runs * 40 + load.points * 7;
}
uint64_t PdfBytes(const PaintCost& load, size_t) {
  return 8192 + load.runs * 16 + load.points * 9;
}
uint64_t DesignTextBytes(const PaintCost&, size_t layers) {
  return 4096 + 1024 * static_cast<uint64_t>(layers);
}
// Points closer than the plotter's step are left out of the strokes, most of them at a high Slow;
// these are the bytes of a point that stays.
template <uint64_t kHeader, uint64_t kPerPoint>
uint64_t PlotBytes(const PaintCost& load, size_t) {
  return kHeader + kPerPoint * load.points;
}
// G-code spends a line on each point and, for each stroke, lines to travel, lift and drop; it
// carries the design text too, a comment line or more a layer.
uint64_t GcodeBytes(const PaintCost& load, size_t layers) {
  return PlotBytes<4096, 48>(load, layers) + DesignTextBytes(load, layers);
}

// While it runs: the pixels and the file's bytes for BMP and PNG; for SVG and PDF the painter's
// paths and the file held in memory, a few times the file; for a plot its strokes, their order,
// the table of segments drawn that finds repeats (16 bytes each, at most a quarter full), and the
// file.
uint64_t RasterMemory(const PaintCost& load, uint64_t) {
  return 2 * 4 * load.pixels;
}
template <uint64_t kTimesFile>
uint64_t VectorMemory(const PaintCost&, uint64_t file) {
  return kTimesFile * file;
}
uint64_t FileMemory(const PaintCost&, uint64_t file) {
  return file;
}
template <uint64_t kPerPoint>
uint64_t PlotMemory(const PaintCost& load, uint64_t file) {
  return kPerPoint * load.points + file;
}

using F = OutputFamily;
using P = PictureFormat;
using L = PlotFormat;
using V = VideoFormat;

// The design text's extension is the one design files are read by.
// Pictures first: a name a picture and a plot share is the picture's unless --plot says so.
// Columns: name, label, extensions, family, picture, plot, video, on a page, background none,
// stdout; writer, encoder, work, file bytes, memory. A plot or an animation costs the work of the
// picture it is shaped as.
// clang-format off
constexpr OutputKind kKinds[] = {
    {"bmp",   "BMP picture", {"bmp"}, F::kPicture, P::kBmp, {}, {}, false, false, true,
     WritePictureKind<P::kBmp>, EncodePictureKind<P::kBmp>, RasterWork, BmpBytes, RasterMemory},
    {"png",   "PNG picture", {"png"}, F::kPicture, P::kPng, {}, {}, false, true, true,
     WritePictureKind<P::kPng>, EncodePictureKind<P::kPng>, PngWork, PngBytes, RasterMemory},
    {"svg",   "SVG picture", {"svg"}, F::kPicture, P::kSvg, {}, {}, true, true, true,
     WritePictureKind<P::kSvg>, EncodePictureKind<P::kSvg>, SvgWork, SvgBytes, VectorMemory<4>},
    {"pdf",   "PDF picture", {"pdf"}, F::kPicture, P::kPdf, {}, {}, true, true, true,
     WritePictureKind<P::kPdf>, EncodePictureKind<P::kPdf>, PdfWork, PdfBytes, VectorMemory<8>},
    {"gyrel", "Gyrel design", {kDesignFileExtension.substr(1)}, F::kDesignText, P::kPng, {}, {}, false, true, true,
     WriteDesignText, EncodeDesignText, PngWork, DesignTextBytes, FileMemory},
    {"svg",   "SVG, one Inkscape layer per pen", {"svg"}, F::kPlot, P::kSvg, L::kSvg, {},
     true, true, true,
     WritePlotKind<L::kSvg>, EncodePlotKind<L::kSvg>, SvgWork, PlotBytes<8192, 36>, PlotMemory<112>},
    {"pdf",   "PDF, one optional content group per pen", {"pdf"}, F::kPlot, P::kPdf, L::kPdf, {},
     true, true, true,
     WritePlotKind<L::kPdf>, EncodePlotKind<L::kPdf>, PdfWork, PlotBytes<8192, 12>, PlotMemory<112>},
    {"hpgl",  "HPGL (.plt)", {"plt", "hpgl"}, F::kPlot, P::kSvg, L::kHpgl, {}, true, true, true,
     WritePlotKind<L::kHpgl>, EncodePlotKind<L::kHpgl>, SvgWork, PlotBytes<4096, 20>,
     PlotMemory<112>},
    {"thr",   "Theta-rho for sand tables (.thr)", {"thr"}, F::kPlot, P::kSvg, L::kThetaRho, {},
     false, true, true,
     WritePlotKind<L::kThetaRho>, EncodePlotKind<L::kThetaRho>, SvgWork, PlotBytes<4096, 20>,
     PlotMemory<96>},
    {"gcode", "G-code for plotters, cutters and lasers (.gcode)", {"gcode", "nc", "ngc"}, F::kPlot,
     P::kSvg, L::kGcode, {}, true, true, true,
     WritePlotKind<L::kGcode>, EncodePlotKind<L::kGcode>, SvgWork, GcodeBytes, PlotMemory<48>},
    // An animation's frames are painted as a PNG's pixels are; the video encoder writes them.
    {"mp4",   "", {"mp4"}, F::kAnimation, P::kPng, {}, V::kMp4, false, true, false,
     nullptr, nullptr, PngWork, PngBytes, RasterMemory},
    {"webm",  "", {"webm"}, F::kAnimation, P::kPng, {}, V::kWebm, false, true, false,
     nullptr, nullptr, PngWork, PngBytes, RasterMemory},
    {"gif",   "", {"gif"}, F::kAnimation, P::kPng, {}, V::kGif, false, true, false,
     nullptr, nullptr, PngWork, PngBytes, RasterMemory},
    {"webp",  "", {"webp"}, F::kAnimation, P::kPng, {}, V::kWebp, false, true, false,
     nullptr, nullptr, PngWork, PngBytes, RasterMemory},
    // PNG frames, into a folder.
    {"png",   "", {}, F::kAnimation, P::kPng, {}, {}, false, true, false,
     nullptr, nullptr, PngWork, PngBytes, RasterMemory},
};
// clang-format on

}  // namespace

std::span<const OutputKind> OutputKinds() {
  return kKinds;
}

const OutputKind* FindOutputKind(std::string_view word) {
  for (const OutputKind& kind : kKinds) {
    if (kind.family == F::kAnimation) continue;
    if (EqualsIgnoringCase(kind.name, word)) return &kind;
    for (const std::string_view extension : kind.extensions) {
      if (!extension.empty() && EqualsIgnoringCase(extension, word)) return &kind;
    }
  }
  return nullptr;
}

const OutputKind* PlotKindOf(const OutputKind& kind) {
  if (kind.family != F::kPicture) return nullptr;
  for (const OutputKind& plot : kKinds) {
    if (plot.family == F::kPlot && plot.name == kind.name) return &plot;
  }
  return nullptr;
}

const OutputKind& PictureKind(PictureFormat format) {
  return *std::find_if(std::begin(kKinds), std::end(kKinds), [format](const OutputKind& kind) {
    return kind.family == F::kPicture && kind.picture == format;
  });
}

const OutputKind& PlotKind(PlotFormat format) {
  return *std::find_if(std::begin(kKinds), std::end(kKinds),
                       [format](const OutputKind& kind) { return kind.plot == format; });
}

const OutputKind& DesignTextKind() {
  return *std::find_if(std::begin(kKinds), std::end(kKinds),
                       [](const OutputKind& kind) { return kind.family == F::kDesignText; });
}

const OutputKind& AnimationKind(std::optional<VideoFormat> video) {
  return *std::find_if(std::begin(kKinds), std::end(kKinds), [video](const OutputKind& kind) {
    return kind.family == F::kAnimation && kind.video == video;
  });
}

const OutputKind* FindVideoKind(std::string_view word) {
  for (const OutputKind& kind : kKinds) {
    if (kind.video && EqualsIgnoringCase(kind.name, word)) return &kind;
  }
  return nullptr;
}

std::vector<std::string_view> OutputKindExtensions(std::initializer_list<OutputFamily> families) {
  std::vector<std::string_view> extensions;
  for (const OutputKind& kind : kKinds) {
    if (std::find(families.begin(), families.end(), kind.family) == families.end()) continue;
    for (const std::string_view extension : kind.extensions) {
      if (!extension.empty() &&
          std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) {
        extensions.push_back(extension);
      }
    }
  }
  return extensions;
}

std::string OutputFileName(const Design& design, const OutputKind& kind) {
  return DesignPictureTitle(design) + "." + std::string(kind.extensions.front());
}

std::string OutputFileName(const PictureSettings& settings, const OutputKind& kind) {
  return DesignPictureTitle(settings) + "." + std::string(kind.extensions.front());
}
