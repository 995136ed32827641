#include "render/contact_sheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "engine/error.h"
#include "output/files/atomic_file.h"
#include "output/picture/picture_export.h"
#include "render/output_sink.h"
#include "render/render_run.h"
#include "render/sweep.h"

namespace {

constexpr int kLabelPixels = 12, kSmallestLabelPixels = 7;

}  // namespace

std::string ContactSheetLabel(const RenderOptions& options, int64_t index) {
  // Without -o the path is the bare name the sweep gives the file.
  RenderOptions bare = options;
  bare.output.clear();
  bare.toStdout = false;
  return RenderPath(bare, index);
}

std::vector<uint8_t> EncodeContactSheet(const RenderOptions& options) {
  const RenderOptions::ContactSheet& sheet = *options.contactSheet;
  const int64_t count = RenderCount(options);
  const Design first = RenderDesign(options, 0);
  const int32_t cellWidth = first.width;
  const int32_t cellHeight = first.height + kContactSheetLabelHeight;
  const auto rows = static_cast<int32_t>((count + sheet.columns - 1) / sheet.columns);
  QImage image(sheet.columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32);
  if (image.isNull()) throw GyrelError(kOutOfResourcesMessage);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font(QStringLiteral("DejaVu Sans"));
  painter.setPen(Qt::black);
  for (int64_t i = 0; i < count; ++i) {
    const Design design = RenderDesign(options, i);
    const std::vector<uint8_t> png = EncodePicture(design, PictureFormat::kPng, options.antialias);
    QImage cell;
    if (!cell.loadFromData(png.data(), static_cast<int>(png.size()), "png"))
      throw GyrelError(kOutOfResourcesMessage);
    const auto x = static_cast<int32_t>(i % sheet.columns) * cellWidth;
    const auto y = static_cast<int32_t>(i / sheet.columns) * cellHeight;
    // Copied, not blended: a cell without a background keeps its transparent pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, cell);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    font.setPixelSize(kLabelPixels);
    const QRect band(x + 2, y + first.height, cellWidth - 4, kContactSheetLabelHeight);
    const QString label = QString::fromStdString(ContactSheetLabel(options, i));
    // A smaller font before a shortened name, down to the smallest that is still read.
    for (int size = kLabelPixels; size > kSmallestLabelPixels; --size) {
      if (QFontMetrics(font).horizontalAdvance(label) <= band.width()) break;
      font.setPixelSize(size - 1);
    }
    painter.setFont(font);
    painter.drawText(band, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(label, Qt::ElideMiddle, band.width()));
  }
  painter.end();
  // The sheet carries the first cell's design, as the window would read it back.
  return EncodeDesignPng(image, first);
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
    if (sink != OutputSink::kStandardOutput) out << path << '\n' << std::flush;
  } catch (...) {
    err << FailureLine(path) << std::endl;
    return kWriteFailedExitStatus;
  }
  return 0;
}
