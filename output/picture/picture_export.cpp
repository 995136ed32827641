#include "output/picture/picture_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <span>

#include "engine/error.h"
#include "engine/paint/design_paint.h"
#include "engine/paint/figure.h"
#include "engine/paint/picture_view.h"
#include "output/design/design_text.h"
#include "output/files/atomic_file.h"
#include "output/picture/bmp_file.h"
#include "output/picture/picture_file_name.h"
#include "output/program_version.h"
#include "output/read/pdf_metadata.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/smooth_curve_canvas.h"
#include "platform/canvas/svg_canvas.h"
#include "platform/canvas/vector_canvas.h"

namespace {

// A page takes a pixel at this resolution, so that a PDF shows the picture at its pixel size.
constexpr int kPdfResolution = 96;

std::span<const uint8_t> Bytes(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

// The name Save gives, without its extension: the title every format carries.
std::string PictureTitle(const Figure& f) {
  std::string name = MakePictureFileName(f);
  name.erase(name.rfind('.'));
  return name;
}

std::string PictureTitle(const Design& design) {
  // A reference, not a copy: a sweep's name check asks for a million names.
  static const DesignLayer kDefault;
  return PictureTitle(design.layers.empty() ? kDefault : design.layers.front());
}

std::string Software() {
  return "Gyrel " + ProgramVersion();
}

// What the encoders need of a picture, be it a single figure's or a design's.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::string title;
  std::string description;
  bool transparent = false;  // no background: PNG pixels with alpha 0, no page under an SVG
  std::function<void(TCanvas&)> paint;
  const PageFit* page = nullptr;  // on a sheet of paper instead of a page of its own size
};

Picture FigurePicture(const PictureSettings& s) {
  return {s.width,
          s.height,
          DesignPictureTitle(s),
          FormatPictureSettings(s),
          false,
          [&s](TCanvas& canvas) {
            PaintFigure(canvas, s.width, s.height, s.background, FigureSettingsOf(s));
          }};
}

Picture DesignPicture(const Design& design) {
  return {design.width,
          design.height,
          PictureTitle(design),
          FormatDesign(design),
          design.background.kind == BackgroundKind::kNone,
          [&design](TCanvas& canvas) { PaintDesign(canvas, design); }};
}

// The pixels Save would paint, on a bitmap that starts white (or transparent).
void PaintBitmap(TBitmap& bitmap, const Picture& p, bool antialias) {
  bitmap.SetTransparent(p.transparent);
  bitmap.SetWidth(p.width);
  bitmap.SetHeight(p.height);
  if (antialias) {
    SmoothCurveCanvas canvas(bitmap.Canvas());
    p.paint(canvas);
    canvas.Finish();
  } else {
    p.paint(bitmap.Canvas());
  }
}

QByteArray EncodePngImage(QImage& image, const Picture& p) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // On the image, not through QImageWriter::setText, which folds a design's lines into one.
  image.setText(QStringLiteral("Title"), QString::fromStdString(p.title));
  image.setText(QStringLiteral("Description"), QString::fromStdString(p.description));
  image.setText(QStringLiteral("Software"), QString::fromStdString(Software()));
  QImageWriter writer(&buffer, "png");
  // Writing into memory fails only when memory runs out.
  if (!writer.write(image)) throw GyrelError(kOutOfResourcesMessage);
  return bytes;
}

QByteArray EncodePng(const Picture& p, bool antialias) {
  TBitmap bitmap;
  PaintBitmap(bitmap, p, antialias);
  return EncodePngImage(bitmap.Canvas().Image(), p);
}

QByteArray EncodeSvg(const Picture& p, bool antialias) {
  SvgCanvas canvas(p.width, p.height, p.title, p.description, antialias);
  if (!p.transparent) {
    // A fresh page is white, as a fresh bitmap is; a black background is painted over it.
    canvas.SetPenColor(0xFFFFFF);
    canvas.Rectangle(0, 0, p.width, p.height);
    canvas.SetPenColor(0);
  }
  p.paint(canvas);
  QByteArray bytes = canvas.Finish();
  if (p.page) {
    // The root's pixel size becomes the sheet's in mm, and its viewBox the sheet in pixels.
    const QByteArray size = QStringLiteral("width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\"")
                                .arg(p.width)
                                .arg(p.height)
                                .toUtf8();
    const PageFit& f = *p.page;
    const QByteArray sheet =
        QStringLiteral("width=\"%1mm\" height=\"%2mm\" viewBox=\"%3 %4 %5 %6\"")
            .arg(f.page.width, 0, 'g', 10)
            .arg(f.page.height, 0, 'g', 10)
            .arg(-f.offsetX / f.scale, 0, 'g', 10)
            .arg(-f.offsetY / f.scale, 0, 'g', 10)
            .arg(f.page.width / f.scale, 0, 'g', 10)
            .arg(f.page.height / f.scale, 0, 'g', 10)
            .toUtf8();
    const qsizetype at = bytes.indexOf(size);
    if (at >= 0) bytes.replace(at, size.size(), sheet);
  }
  return bytes;
}

QByteArray EncodePdf(const Picture& p, bool antialias) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    const QSizeF points(p.width * 72.0 / kPdfResolution, p.height * 72.0 / kPdfResolution);
    if (p.page) {
      writer.setPageSize(QPageSize(QSizeF(p.page->page.width, p.page->page.height),
                                   QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    } else {
      writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    }
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(QString::fromStdString(p.title));
    writer.setCreator(QString::fromStdString(Software()));
    writer.setDocumentXmpMetadata(MakePdfXmpPacket(p.title, p.description, Software()));
    QPainter painter;
    if (!painter.begin(&writer)) throw GyrelError(kOutOfResourcesMessage);
    // Qt makes pages of whole points, so a size that is no multiple of 4 pixels gets a page up to
    // half a point off; the picture is stretched by that little to fill the page.
    const QRectF page = writer.pageLayout().fullRectPoints();
    if (p.page) {
      // Device units are 1/96 inch: millimetres times 96 / 25.4.
      const double unitsPerMm = kPdfResolution / 25.4;
      painter.translate(p.page->offsetX * unitsPerMm, p.page->offsetY * unitsPerMm);
      painter.scale(p.page->scale * unitsPerMm, p.page->scale * unitsPerMm);
    } else {
      painter.scale(page.width() / points.width(), page.height() / points.height());
    }
    VectorCanvas canvas(painter, antialias);
    p.paint(canvas);
    canvas.Finish();
    if (!painter.end()) throw GyrelError(kOutOfResourcesMessage);
  }
  return bytes;
}

// A PNG, SVG or PDF file's bytes.
QByteArray EncodeFile(const Picture& p, PictureFormat format, bool antialias) {
  switch (format) {
    case PictureFormat::kSvg:
      return EncodeSvg(p, antialias);
    case PictureFormat::kPdf:
      return EncodePdf(p, antialias);
    default:
      return EncodePng(p, antialias);
  }
}

// Runs `make` for this picture, with no picture of no pixels and every format held to the largest
// bitmap; memory running out is the program's message.
template <typename Make>
void WithPictureResources(const Picture& picture, const Make& make) {
  if (picture.width < 1 || picture.height < 1 ||
      int64_t{picture.width} * picture.height > std::numeric_limits<int32_t>::max() / 4) {
    throw GyrelError(kOutOfResourcesMessage);
  }
  try {
    make();
  } catch (const std::bad_alloc&) {
    throw GyrelError(kOutOfResourcesMessage);
  }
}

void Write(const std::string& path, const Picture& picture, PictureFormat format, bool antialias) {
  WithPictureResources(picture, [&] {
    if (format == PictureFormat::kBmp) {
      // Save's file: the bitmap's pixels as they are.
      TBitmap bitmap;
      PaintBitmap(bitmap, picture, false);
      SaveBmpFile(path, bitmap.Pixels());
    } else {
      WriteFileAtomically(path, Bytes(EncodeFile(picture, format, antialias)));
    }
  });
}

std::vector<uint8_t> Encode(const Picture& picture, PictureFormat format, bool antialias) {
  std::vector<uint8_t> bytes;
  WithPictureResources(picture, [&] {
    if (format == PictureFormat::kBmp) {
      TBitmap bitmap;
      PaintBitmap(bitmap, picture, false);
      bytes = EncodeBmp(bitmap.Pixels());
    } else {
      const QByteArray file = EncodeFile(picture, format, antialias);
      bytes.assign(file.begin(), file.end());
    }
  });
  return bytes;
}

void RefuseBmpWithoutBackground(const Design& design, PictureFormat format) {
  if (format == PictureFormat::kBmp && design.background.kind == BackgroundKind::kNone) {
    throw GyrelError(kBmpWithoutBackgroundMessage);
  }
}

}  // namespace

void WritePicture(const std::string& path, const PictureSettings& settings, PictureFormat format,
                  bool antialias) {
  Write(path, FigurePicture(settings), format, antialias);
}

std::vector<uint8_t> EncodePicture(const PictureSettings& settings, PictureFormat format,
                                   bool antialias) {
  return Encode(FigurePicture(settings), format, antialias);
}

void WritePicture(const std::string& path, const Design& design, PictureFormat format,
                  bool antialias) {
  RefuseBmpWithoutBackground(design, format);
  Write(path, DesignPicture(design), format, antialias);
}

std::vector<uint8_t> EncodePicture(const Design& design, PictureFormat format, bool antialias) {
  RefuseBmpWithoutBackground(design, format);
  return Encode(DesignPicture(design), format, antialias);
}

void WritePictureView(const std::string& path, const Design& design, const PictureView& view,
                      int32_t width, int32_t height, PictureFormat format) {
  RefuseBmpWithoutBackground(design, format);
  Picture picture = DesignPicture(design);
  picture.width = width;
  picture.height = height;
  picture.paint = [&](TCanvas& canvas) { PaintDesignView(canvas, design, view, width, height); };
  Write(path, picture, format, false);
}

void WritePictureOnPage(const std::string& path, const Design& design, PictureFormat format,
                        bool antialias, const PageFit& fit) {
  if (format != PictureFormat::kSvg && format != PictureFormat::kPdf) {
    throw GyrelError("only SVG and PDF pictures go on a page");
  }
  Picture picture = DesignPicture(design);
  picture.page = &fit;
  Write(path, picture, format, antialias);
}

std::vector<uint8_t> EncodePictureOnPage(const Design& design, PictureFormat format, bool antialias,
                                         const PageFit& fit) {
  if (format != PictureFormat::kSvg && format != PictureFormat::kPdf) {
    throw GyrelError("only SVG and PDF pictures go on a page");
  }
  Picture picture = DesignPicture(design);
  picture.page = &fit;
  return Encode(picture, format, antialias);
}

std::vector<uint8_t> EncodeDesignPng(const QImage& image, const Design& design) {
  QImage copy = image;
  const QByteArray bytes = EncodePngImage(copy, DesignPicture(design));
  return {bytes.begin(), bytes.end()};
}

std::string DesignPictureTitle(const Design& design) {
  return PictureTitle(design);
}

std::string DesignPictureTitle(const PictureSettings& s) {
  return PictureTitle(s);
}
