#include "output/picture_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cstdint>
#include <limits>
#include <new>
#include <span>

#include "engine/error.h"
#include "engine/figure.h"
#include "output/atomic_file.h"
#include "output/bmp_file.h"
#include "output/pdf_metadata.h"
#include "output/picture_file_name.h"
#include "output/program_version.h"
#include "output/svg_canvas.h"
#include "platform/bitmap.h"
#include "platform/smooth_curve_canvas.h"
#include "platform/vector_canvas.h"

namespace {

constexpr std::string_view kBmpExtension = ".bmp";

// A page takes a pixel at this resolution, so that a PDF shows the picture at its pixel size.
constexpr int kPdfResolution = 96;

std::span<const uint8_t> Bytes(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

// The name Save gives, without its extension: the title every format carries.
std::string PictureTitle(const PictureSettings& s) {
  std::string name = MakePictureFileName(s.g1, s.g2, s.hole, s.colorStepIndex, s.side, s.movement);
  return name.substr(0, name.size() - kBmpExtension.size());
}

std::string Software() {
  return "Gyrel " + ProgramVersion();
}

// The pixels Save would paint for these settings, on a bitmap that starts white.
void PaintBitmap(TBitmap& bitmap, const PictureSettings& s, bool antialias) {
  bitmap.SetWidth(s.width);
  bitmap.SetHeight(s.height);
  const FigureSettings figure = ToFigureSettings(s);
  if (antialias) {
    SmoothCurveCanvas canvas(bitmap.Canvas());
    PaintFigure(canvas, s.width, s.height, s.background, figure);
    canvas.Finish();
  } else {
    PaintFigure(bitmap.Canvas(), s.width, s.height, s.background, figure);
  }
}

QByteArray EncodePng(const PictureSettings& s, bool antialias) {
  TBitmap bitmap;
  PaintBitmap(bitmap, s, antialias);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setText(QStringLiteral("Title"), QString::fromStdString(PictureTitle(s)));
  writer.setText(QStringLiteral("Description"), QString::fromStdString(FormatPictureSettings(s)));
  writer.setText(QStringLiteral("Software"), QString::fromStdString(Software()));
  // Writing into memory fails only when memory runs out.
  if (!writer.write(bitmap.Pixels())) throw GyrelError(kOutOfResourcesMessage);
  return bytes;
}

QByteArray EncodeSvg(const PictureSettings& s, bool antialias) {
  SvgCanvas canvas(s.width, s.height, PictureTitle(s), FormatPictureSettings(s), antialias);
  // A fresh page is white, as a fresh bitmap is; a black background is painted over it.
  canvas.SetPenColor(0xFFFFFF);
  canvas.Rectangle(0, 0, s.width, s.height);
  canvas.SetPenColor(0);
  PaintFigure(canvas, s.width, s.height, s.background, ToFigureSettings(s));
  return canvas.Finish();
}

QByteArray EncodePdf(const PictureSettings& s, bool antialias) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    const QSizeF points(s.width * 72.0 / kPdfResolution, s.height * 72.0 / kPdfResolution);
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const std::string title = PictureTitle(s);
    writer.setTitle(QString::fromStdString(title));
    writer.setCreator(QString::fromStdString(Software()));
    writer.setDocumentXmpMetadata(MakePdfXmpPacket(title, FormatPictureSettings(s), Software()));
    QPainter painter;
    if (!painter.begin(&writer)) throw GyrelError(kOutOfResourcesMessage);
    // Qt makes pages of whole points, so a size that is no multiple of 4 pixels gets a page up to
    // half a point off; the picture is stretched by that little to fill the page.
    const QRectF page = writer.pageLayout().fullRectPoints();
    painter.scale(page.width() / points.width(), page.height() / points.height());
    VectorCanvas canvas(painter, antialias);
    PaintFigure(canvas, s.width, s.height, s.background, ToFigureSettings(s));
    canvas.Finish();
    if (!painter.end()) throw GyrelError(kOutOfResourcesMessage);
  }
  return bytes;
}

// A PNG, SVG or PDF file's bytes.
QByteArray EncodeFile(const PictureSettings& s, PictureFormat format, bool antialias) {
  switch (format) {
    case PictureFormat::kSvg:
      return EncodeSvg(s, antialias);
    case PictureFormat::kPdf:
      return EncodePdf(s, antialias);
    default:
      return EncodePng(s, antialias);
  }
}

// Runs `make` for a picture of these settings, with no picture of no pixels and every format held
// to the largest bitmap; memory running out is the program's message.
template <typename Make>
void WithPictureResources(const PictureSettings& settings, const Make& make) {
  if (settings.width < 1 || settings.height < 1 ||
      int64_t{settings.width} * settings.height > std::numeric_limits<int32_t>::max() / 4) {
    throw GyrelError(kOutOfResourcesMessage);
  }
  try {
    make();
  } catch (const std::bad_alloc&) {
    throw GyrelError(kOutOfResourcesMessage);
  }
}

}  // namespace

std::optional<PictureFormat> PictureFormatFromName(std::string_view name) {
  if (name == "bmp") return PictureFormat::kBmp;
  if (name == "png") return PictureFormat::kPng;
  if (name == "svg") return PictureFormat::kSvg;
  if (name == "pdf") return PictureFormat::kPdf;
  return std::nullopt;
}

std::string PictureFormatExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBmp:
      return std::string(kBmpExtension);
    case PictureFormat::kPng:
      return ".png";
    case PictureFormat::kSvg:
      return ".svg";
    case PictureFormat::kPdf:
      return ".pdf";
  }
  return std::string(kBmpExtension);
}

std::string PictureName(const PictureSettings& settings, PictureFormat format) {
  return PictureTitle(settings) + PictureFormatExtension(format);
}

void WritePicture(const std::string& path, const PictureSettings& settings, PictureFormat format,
                  bool antialias) {
  WithPictureResources(settings, [&] {
    if (format == PictureFormat::kBmp) {
      // Save's file: the bitmap's pixels as they are.
      TBitmap bitmap;
      PaintBitmap(bitmap, settings, false);
      SaveBmpFile(path, bitmap.Pixels());
    } else {
      WriteFileAtomically(path, Bytes(EncodeFile(settings, format, antialias)));
    }
  });
}

std::vector<uint8_t> EncodePicture(const PictureSettings& settings, PictureFormat format,
                                   bool antialias) {
  std::vector<uint8_t> bytes;
  WithPictureResources(settings, [&] {
    if (format == PictureFormat::kBmp) {
      TBitmap bitmap;
      PaintBitmap(bitmap, settings, false);
      bytes = EncodeBmp(bitmap.Pixels());
    } else {
      const QByteArray file = EncodeFile(settings, format, antialias);
      bytes.assign(file.begin(), file.end());
    }
  });
  return bytes;
}
