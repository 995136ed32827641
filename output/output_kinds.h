// Every kind of file Gyrel writes, one row each: its name, the extensions that ask for it, what it
// accepts, its writer and what it costs, so that a new format is a new row.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design/design.h"
#include "engine/paint/paint_cost.h"
#include "engine/plot/plot_page.h"
#include "output/animation/video_encoder.h"
#include "output/picture/picture_export.h"
#include "output/plot/plot_export.h"

enum class OutputFamily { kPicture, kDesignText, kPlot, kAnimation };

// What a writer takes beyond the design.
struct OutputChoices {
  bool antialias = false;
  const PageFit* page = nullptr;        // a picture placed on paper; nullptr: its own size
  const PreparedPlot* plot = nullptr;   // a pen plot's ordered strokes (PreparePlot)
  const GcodeChoices* gcode = nullptr;  // G-code's machine; nullptr: the defaults
  ThetaRhoChoices thetaRho;             // a sand table's track
};

struct OutputKind {
  std::string_view name;  // the word --format takes
  // What a dialog or a file filter calls it; empty where no dialog offers the kind.
  std::string_view label;
  // The extensions (no dot, lower case, any case matches) that ask for the kind; the first is the
  // one written. None: the kind is written into a folder.
  std::array<std::string_view, 3> extensions;
  OutputFamily family;
  PictureFormat picture;           // how a picture is encoded, or what a plot's file is shaped as
  std::optional<PlotFormat> plot;  // a plot's format
  std::optional<VideoFormat> video;
  bool onPage;             // --page places it on a sheet
  bool withoutBackground;  // background none can be written
  bool toStdout;           // -o - takes it
  // Writing it to a file atomically, or its bytes for a pipe; nullptr for animations, whose frames
  // the video encoder takes one at a time.
  void (*write)(const std::string& path, const Design& design, const OutputChoices& choices);
  std::vector<uint8_t> (*encode)(const Design& design, const OutputChoices& choices);
  // DesignPaintCost's figures (or a sum of layers' parts) with `work` for what this kind's writer
  // spends, held to the same limit: the raster painter's for BMP and PNG, the smoothed painter's
  // for a PNG with `antialias`, and for SVG and PDF what they spend on each point and each run.
  PaintCost (*work)(const PaintCost& painted, bool antialias);
  // The file's bytes for the design's paint load and layer count (an animation's, each frame's),
  // and the memory writing it takes beyond what every render takes.
  uint64_t (*fileBytes)(const PaintCost& load, size_t layers);
  uint64_t (*memoryBytes)(const PaintCost& load, uint64_t fileBytes);
};

std::span<const OutputKind> OutputKinds();

// The kind --format's word or a file's extension asks for (any case): a picture before the plot of
// the same name; plt, hpgl, thr and G-code's are only ever plots. Animations are not looked up
// here. nullptr for anything else.
const OutputKind* FindOutputKind(std::string_view word);
// The plot a picture kind becomes with --plot (svg and pdf); nullptr for the others.
const OutputKind* PlotKindOf(const OutputKind& kind);
// The picture kind of a format, and the plot kind of a plot format.
const OutputKind& PictureKind(PictureFormat format);
const OutputKind& PlotKind(PlotFormat format);
// The design text's kind: the .gyrel file.
const OutputKind& DesignTextKind();
// The animation kind of a video format; nullopt: PNG frames into a folder.
const OutputKind& AnimationKind(std::optional<VideoFormat> video);
// The video an animation's word or extension names (mp4, webm, gif, webp; any case); nullptr
// for anything else.
const OutputKind* FindVideoKind(std::string_view word);
// The extensions of the kinds of these families, in table order, each once: for pictures, the
// design text and plots "bmp", "png", ..., "thr", for animations "mp4", ..., "webp".
std::vector<std::string_view> OutputKindExtensions(std::initializer_list<OutputFamily> families);
// The name Save would give the design, with the kind's extension.
std::string OutputFileName(const Design& design, const OutputKind& kind);
std::string OutputFileName(const PictureSettings& settings, const OutputKind& kind);
