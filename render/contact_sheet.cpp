/*
 * Lays the renders of a sweep out as one gridded picture with a name under each. A PNG sheet is
 * painted here from cells that are encoded and read back one by one; the other formats are
 * described by a PictureSheet, whose callbacks give the design and name of render i, and are left
 * to EncodePictureSheet. When a page is set, FitAtlas first turns its millimetre sizes into
 * picture pixels for the bands and fonts. RunContactSheet encodes the whole sheet in memory before
 * it picks a place to write it, and turns an exception into one line and an exit status.
 */
#include "render/contact_sheet.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "engine/error.h"
#include "output/files/atomic_file.h"
#include "output/picture/picture_export.h"
#include "render/output_sink.h"
#include "render/render_run.h"
#include "render/sweep.h"

namespace {

// The label sizes of a sheet without a page; an atlas replaces both with sizes worked out from
// millimetres.
constexpr int kLabelPixels = 12, kSmallestLabelPixels = 7;

// Render 0 sets the cell size for the whole grid, so this relies on the other renders having the
// same width and height.
std::vector<uint8_t> EncodePngSheet(const RenderOptions& options) {
  const RenderOptions::ContactSheet& sheet = *options.contactSheet;
  const int64_t count = RenderCount(options);
  const Design first = RenderDesign(options, 0);
  const int32_t cellWidth = first.width;
  const int32_t cellHeight = first.height + kContactSheetLabelHeight;
  // Rounded up so that a part-filled last row counts: 7 renders in 3 columns give (7 + 2) / 3 = 3
  // rows.
  const auto rows = static_cast<int32_t>((count + sheet.columns - 1) / sheet.columns);
  QImage image(sheet.columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32);
  // QImage reports a failed allocation or an impossible size only by being null, and painting on
  // it would draw nothing.
  if (image.isNull()) throw GyrelError(kOutOfResourcesMessage);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  for (int64_t i = 0; i < count; ++i) {
    const Design design = RenderDesign(options, i);
    // Goes through the picture writer and back, so that the cell shows the pixels a PNG file of
    // this design would hold.
    const std::vector<uint8_t> png = EncodePicture(design, PictureFormat::kPng, options.antialias);
    QImage cell;
    if (!cell.loadFromData(png.data(), static_cast<int>(png.size()), "png"))
      throw GyrelError(kOutOfResourcesMessage);
    // With 3 columns, render 7 lands in column 7 % 3 = 1 of row 7 / 3 = 2.
    const auto x = static_cast<int32_t>(i % sheet.columns) * cellWidth;
    const auto y = static_cast<int32_t>(i / sheet.columns) * cellHeight;
    // Copied, not blended: a cell without a background keeps its transparent pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, cell);
    // The mode stays set on the painter, so blending is restored for the label's text.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRect band(x + 2, y + first.height, cellWidth - 4, kContactSheetLabelHeight);
    const SheetLabel label = FitSheetLabel(ContactSheetLabel(options, i), band.width(),
                                           kLabelPixels, kSmallestLabelPixels);
    painter.setFont(label.font);
    painter.drawText(band, Qt::AlignCenter, label.text);
  }
  // Painting has to be finished before the image is read for encoding.
  painter.end();
  // The sheet carries the first cell's design, as the window would read it back.
  return EncodeDesignPng(image, first);
}

// The pictures' scale in mm a pixel when the page is `page`: each cell's share of the room inside
// the margins, less its band.
double AtlasScale(PageSize page, double marginMm, int32_t columns, int32_t rows, int32_t width,
                  double height) {
  // On a 210 x 297 mm page with 10 mm margins, 2 columns, 3 rows and 400 x 400 pictures, across is
  // 190 / 2 / 400 = 0.2375 and down is (277 / 3 - 5) / 400 = 0.218, so the height decides. The
  // result is zero or negative when margins and bands use up the page.
  const double across = (page.width - 2 * marginMm) / columns / width;
  const double down = ((page.height - 2 * marginMm) / rows - kAtlasLabelMm) / height;
  return std::min(across, down);
}

}  // namespace

std::optional<AtlasLayout> FitAtlas(const PlotChoices& paper, int32_t columns, int32_t rows,
                                    int32_t width, int32_t height) {
  if (columns < 1 || rows < 1 || width < 1 || height < 1) return std::nullopt;
  // Sorting the sides first makes the result the same whichever way round the page was given.
  const PageSize portrait{std::min(paper.page.width, paper.page.height),
                          std::max(paper.page.width, paper.page.height)};
  const PageSize landscape{portrait.height, portrait.width};
  const double tall = AtlasScale(portrait, paper.marginMm, columns, rows, width, height);
  const double wide = AtlasScale(landscape, paper.marginMm, columns, rows, width, height);
  // On a tie, auto keeps the page upright, because only a strictly larger scale turns it.
  const bool turned = paper.orientation == PageOrientation::kLandscape ||
                      (paper.orientation == PageOrientation::kAuto && wide > tall);
  const double scale = turned ? wide : tall;
  // Written as a negation so that NaN is refused too.
  if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
  AtlasLayout layout;
  // At 0.2 mm a pixel the 5 mm band is 25 pixels high. The scale already left room for it, so the
  // grid with its bands still fits inside the margins.
  layout.labelHeight = kAtlasLabelMm / scale;
  const std::optional<PageFit> fit =
      FitOnPage(turned ? landscape : portrait,
                turned ? PageOrientation::kLandscape : PageOrientation::kPortrait, paper.marginMm,
                static_cast<double>(width) * columns, (height + layout.labelHeight) * rows);
  if (!fit) return std::nullopt;
  layout.fit = *fit;
  // Uses the scale FitOnPage settled on; a 3 mm font at 0.2 mm a pixel becomes 15 pixels, and a
  // font never falls below 1.
  const auto pixels = [&](double mm) {
    return static_cast<int32_t>(std::clamp(std::lround(mm / fit->scale), 1L, 1L << 20));
  };
  layout.labelPixels = pixels(kAtlasLabelFontMm);
  layout.smallestLabelPixels = pixels(kAtlasSmallestLabelFontMm);
  return layout;
}

std::string ContactSheetLabel(const RenderOptions& options, int64_t index) {
  // Without -o the path is the bare name the sweep gives the file.
  RenderOptions bare = options;
  bare.output.clear();
  bare.toStdout = false;
  return RenderPath(bare, index);
}

std::vector<uint8_t> EncodeContactSheet(const RenderOptions& options) {
  const PictureFormat format = options.kind->picture;
  // PNG returns before the page is looked at; only the formats below can become an atlas.
  if (format == PictureFormat::kPng) return EncodePngSheet(options);
  PictureSheet sheet;
  sheet.columns = options.contactSheet->columns;
  sheet.rows = options.contactSheet->rows;
  sheet.count = RenderCount(options);
  sheet.design = [&options](int64_t i) { return RenderDesign(options, i); };
  sheet.name = [&options](int64_t i) { return ContactSheetLabel(options, i); };
  sheet.labelHeight = kContactSheetLabelHeight;
  sheet.labelPixels = kLabelPixels;
  sheet.smallestLabelPixels = kSmallestLabelPixels;
  // Declared outside the block because sheet.page points into it until EncodePictureSheet returns.
  std::optional<AtlasLayout> atlas;
  if (options.page) {
    const Design first = RenderDesign(options, 0);
    atlas = FitAtlas(options.plotChoices, sheet.columns, sheet.rows, first.width, first.height);
    // The options have refused a page without room.
    if (!atlas) throw GyrelError(kOutOfResourcesMessage);
    sheet.labelHeight = atlas->labelHeight;
    sheet.labelPixels = atlas->labelPixels;
    sheet.smallestLabelPixels = atlas->smallestLabelPixels;
    sheet.page = &atlas->fit;
  }
  return EncodePictureSheet(sheet, format, options.antialias);
}

int RunContactSheet(const RenderOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& path = options.output;
  try {
    const std::vector<uint8_t> bytes = EncodeContactSheet(options);
    const OutputSink sink = SinkFor(path, options.toStdout);
    if (sink == OutputSink::kFile) {
      WriteFileAtomically(path, bytes);
    } else {
      WriteToSink(sink, path, bytes);
    }
    // With standard output as the target the picture itself goes there, so its path is not listed.
    if (sink != OutputSink::kStandardOutput) out << path << '\n' << std::flush;
  } catch (...) {
    err << FailureLine(path) << std::endl;
    return kWriteFailedExitStatus;
  }
  return 0;
}
