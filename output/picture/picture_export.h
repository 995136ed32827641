// Writing a picture in any of the formats Gyrel offers, with its settings inside where the
// format allows.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design/design.h"
#include "engine/plot/plot_page.h"
#include "output/design/picture_settings.h"

// How a picture is encoded; its names, extensions and costs are rows of the output kinds table.
enum class PictureFormat { kBmp, kPng, kSvg, kPdf };

// Why a BMP of a design without a background is refused: the format has no transparency.
inline constexpr const char* kBmpWithoutBackgroundMessage =
    "a BMP picture cannot be without a background: write PNG, SVG or PDF for background none";

// Paints the picture at settings.width x settings.height and writes it to `path` atomically
// (a temporary file renamed over the name), so an earlier file survives any failure. BMP is byte
// for byte Save's file; `antialias` smooths PNG lines and SVG/PDF strokes. Raises GyrelError with
// the program's messages (cannot create, write error, resources, zero divisor); a size below one
// pixel or above the largest bitmap is refused as out of resources in every format.
void WritePicture(const std::string& path, const PictureSettings& settings, PictureFormat format,
                  bool antialias);
// The bytes WritePicture would write, for a pipe or a terminal, where no file can be replaced
// atomically. Raises the same errors.
std::vector<uint8_t> EncodePicture(const PictureSettings& settings, PictureFormat format,
                                   bool antialias);

// The same for a design, at design.width x design.height, carrying the design's text. Background
// none leaves the PNG's pixels off the curve and the legend transparent and the SVG and PDF
// without a background; a BMP is refused for it with kBmpWithoutBackgroundMessage before any file
// is touched. A design of one layer with the new fields at their defaults gives the same file as
// the PictureSettings it came from.
void WritePicture(const std::string& path, const Design& design, PictureFormat format,
                  bool antialias);
std::vector<uint8_t> EncodePicture(const Design& design, PictureFormat format, bool antialias);

struct PictureView;

// What `view` shows of the design on a width x height surface (PaintDesignView), written as
// WritePicture writes the design, with the same title and design text.
void WritePictureView(const std::string& path, const Design& design, const PictureView& view,
                      int32_t width, int32_t height, PictureFormat format);

// An SVG or PDF of the design placed on a sheet of paper: the page `fit.page` in mm, the picture
// scaled by fit.scale mm a pixel and moved to (fit.offsetX, fit.offsetY). The SVG keeps its pixel
// coordinates inside, in a viewBox that maps them onto the page. Other formats are refused with
// GyrelError.
void WritePictureOnPage(const std::string& path, const Design& design, PictureFormat format,
                        bool antialias, const PageFit& fit);
std::vector<uint8_t> EncodePictureOnPage(const Design& design, PictureFormat format, bool antialias,
                                         const PageFit& fit);
// Pixels painted elsewhere (an animation's frame) as the PNG WritePicture makes of the design:
// the same title, design text and software.
std::vector<uint8_t> EncodeDesignPng(const QImage& image, const Design& design);
// The title every picture of the design carries: Save's name without its extension.
std::string DesignPictureTitle(const Design& design);
// The same for the settings of one figure.
std::string DesignPictureTitle(const PictureSettings& settings);

// A grid of designs' pictures, each with a name beneath it: a contact sheet, or on paper an atlas.
struct PictureSheet {
  int32_t columns = 1;
  // Rows on each page of paper; without paper the sheet has the rows its cells fill.
  int32_t rows = 1;
  int64_t count = 0;
  // Cell i's design (all of one size) and the name beneath it.
  std::function<Design(int64_t)> design;
  std::function<std::string(int64_t)> name;
  // The band beneath each picture and the name's font, in the pictures' pixels.
  double labelHeight = 20;
  int32_t labelPixels = 12;
  int32_t smallestLabelPixels = 7;
  // Paper: one page's columns x rows cells, the band beneath each included, fitted on a page as
  // WritePictureOnPage fits a picture; as many pages as the cells need. Without it a page the
  // size of the sheet.
  const PageFit* page = nullptr;
};

// The sheet as SVG or PDF, each cell drawn as that design's own SVG or PDF is (an SVG cell is
// that file's <svg> element, its layer ids prefixed with "cell-<number>-"), carrying the first
// cell's title and design. Other formats, and an SVG on paper, are refused with GyrelError.
std::vector<uint8_t> EncodePictureSheet(const PictureSheet& sheet, PictureFormat format,
                                        bool antialias);

// A sheet's name fitted beneath a picture: a smaller font, down to `smallestPixels`, before the
// name is shortened in the middle to `width` pixels.
struct SheetLabel {
  QFont font;
  QString text;
};
SheetLabel FitSheetLabel(const std::string& name, int32_t width, int32_t pixels,
                         int32_t smallestPixels);
