// A sweep written as one picture: each render's picture in a cell, its file name beneath it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/options/render_options.h"

// The band beneath each cell that holds its name, in pixels.
inline constexpr int32_t kContactSheetLabelHeight = 20;

// On paper the band beneath each picture and its name's font keep these sizes, so that the names
// can be read however small the pictures get.
inline constexpr double kAtlasLabelMm = 5;
inline constexpr double kAtlasLabelFontMm = 3;
inline constexpr double kAtlasSmallestLabelFontMm = 2;

// One page of an atlas (a PDF sheet with --page): its columns x rows cells, each a picture of
// width x height pixels and its band, scaled alike to fill the page inside its margins and
// centred, the page turned as --orientation asks (auto: the way the pictures are larger).
struct AtlasLayout {
  PageFit fit;              // the grid of one page in the pictures' pixels, on the page in mm
  double labelHeight = 0;   // kAtlasLabelMm in the pictures' pixels
  int32_t labelPixels = 0;  // the fonts' sizes in them
  int32_t smallestLabelPixels = 0;
};
// nullopt when the margins and the bands leave the pictures no room.
std::optional<AtlasLayout> FitAtlas(const PlotChoices& paper, int32_t columns, int32_t rows,
                                    int32_t width, int32_t height);

// The sheet in options.kind's format (PNG, SVG or PDF): options.contactSheet's columns across,
// render i in cell (i % columns, i / columns), on white, the name beneath each. Without --page as
// many rows as the sweep fills, each cell exactly the file the sweep writes for it (its pixels,
// or its SVG's or PDF's drawing). A PDF with --page is an atlas of as many pages as the sweep
// needs, each holding rows x columns cells laid out by FitAtlas. Raises GyrelError as the
// picture writers do.
std::vector<uint8_t> EncodeContactSheet(const RenderOptions& options);

// The name written beneath render `index`: the file name the sweep would give it.
std::string ContactSheetLabel(const RenderOptions& options, int64_t index);

// Writes the sheet to -o (or standard output) and lists it as a sweep lists its files; the exit
// status.
int RunContactSheet(const RenderOptions& options, std::ostream& out, std::ostream& err);
