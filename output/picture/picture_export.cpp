#include "output/picture/picture_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QXmlStreamWriter>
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

// The page, the margins and the metadata every PDF of a picture carries.
void StartPdf(QPdfWriter& writer, const Picture& p, const QPageSize& pageSize) {
  writer.setResolution(kPdfResolution);
  writer.setPageSize(pageSize);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle(QString::fromStdString(p.title));
  writer.setCreator(QString::fromStdString(Software()));
  writer.setDocumentXmpMetadata(MakePdfXmpPacket(p.title, p.description, Software()));
}

QPageSize PointsPage(const QSizeF& points) {
  return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

QPageSize PaperPage(const PageFit& fit) {
  return QPageSize(QSizeF(fit.page.width, fit.page.height), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}

// Points of a page that shows `width` x `height` pixels at their size.
QSizeF PixelPoints(double width, double height) {
  return {width * 72.0 / kPdfResolution, height * 72.0 / kPdfResolution};
}

// Maps the picture's pixels onto the page: placed on paper, or filling a page of its own size.
void PlaceOnPdfPage(QPainter& painter, const QPdfWriter& writer, const PageFit* fit,
                    const QSizeF& points) {
  if (fit) {
    // Device units are 1/96 inch: millimetres times 96 / 25.4.
    const double unitsPerMm = kPdfResolution / 25.4;
    painter.translate(fit->offsetX * unitsPerMm, fit->offsetY * unitsPerMm);
    painter.scale(fit->scale * unitsPerMm, fit->scale * unitsPerMm);
  } else {
    // Qt makes pages of whole points, so a size that is no multiple of 4 pixels gets a page up to
    // half a point off; the picture is stretched by that little to fill the page.
    const QRectF page = writer.pageLayout().fullRectPoints();
    painter.scale(page.width() / points.width(), page.height() / points.height());
  }
}

void PaintVector(QPainter& painter, const Picture& p, bool antialias) {
  VectorCanvas canvas(painter, antialias);
  p.paint(canvas);
  canvas.Finish();
}

QByteArray EncodePdf(const Picture& p, bool antialias) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    const QSizeF points = PixelPoints(p.width, p.height);
    StartPdf(writer, p, p.page ? PaperPage(*p.page) : PointsPage(points));
    QPainter painter;
    if (!painter.begin(&writer)) throw GyrelError(kOutOfResourcesMessage);
    PlaceOnPdfPage(painter, writer, p.page, points);
    PaintVector(painter, p, antialias);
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

SheetLabel FitSheetLabel(const std::string& name, int32_t width, int32_t pixels,
                         int32_t smallestPixels) {
  const QString text = QString::fromStdString(name);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  for (int32_t size = pixels; size > smallestPixels; --size) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
    font.setPixelSize(size - 1);
  }
  return {font, QFontMetrics(font).elidedText(text, Qt::ElideMiddle, width)};
}

namespace {

// Where cell i of a sheet lies, in the pictures' pixels from its page's top left corner.
struct SheetCell {
  int64_t page = 0;
  double x = 0;
  double y = 0;
};

SheetCell PlaceCell(const PictureSheet& sheet, int32_t width, int32_t height, int64_t i) {
  // Without paper every cell is on the one page, the empty ones after the last too.
  const int64_t perPage =
      sheet.page ? int64_t{sheet.columns} * sheet.rows : std::numeric_limits<int64_t>::max();
  const int64_t onPage = i % perPage;
  return {i / perPage, static_cast<double>(onPage % sheet.columns) * width,
          static_cast<double>(onPage / sheet.columns) * (height + sheet.labelHeight)};
}

// The band beneath a picture that holds its name, as the PNG sheet leaves it.
QRectF LabelBand(const SheetCell& cell, int32_t width, int32_t height, double labelHeight) {
  return {cell.x + 2, cell.y + height, width - 4.0, labelHeight};
}

int64_t SheetRows(const PictureSheet& sheet) {
  return (sheet.count + sheet.columns - 1) / sheet.columns;
}

QString Decimal(double value) {
  return QString::number(value, 'g', 10);
}

// Each cell is its own SVG's root element placed at its corner; a nested <svg> clips what it
// draws to its size, as the single picture's edges do.
QByteArray EncodeSvgSheet(const PictureSheet& sheet, const Design& first, bool antialias) {
  const Picture cover = DesignPicture(first);
  const double width = static_cast<double>(first.width) * sheet.columns;
  const double height = static_cast<double>(SheetRows(sheet)) * (first.height + sheet.labelHeight);
  // The labels and white bands are written by the XML writer around a mark for each cell, which
  // is replaced by the cell's own document; no text it escapes can hold the mark.
  static const QByteArray kMark = "<!--cell-->";
  QByteArray frame;
  QXmlStreamWriter xml(&frame);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("svg"));
  xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
  xml.writeAttribute(QStringLiteral("width"), Decimal(width));
  xml.writeAttribute(QStringLiteral("height"), Decimal(height));
  xml.writeAttribute(QStringLiteral("viewBox"),
                     QStringLiteral("0 0 %1 %2").arg(Decimal(width), Decimal(height)));
  xml.writeCharacters(QStringLiteral("\n"));
  xml.writeTextElement(QStringLiteral("title"), QString::fromStdString(cover.title));
  xml.writeCharacters(QStringLiteral("\n"));
  xml.writeTextElement(QStringLiteral("desc"), QString::fromStdString(cover.description));
  xml.writeCharacters(QStringLiteral("\n"));
  const auto white = [&xml](double x, double y, double w, double h) {
    xml.writeEmptyElement(QStringLiteral("rect"));
    xml.writeAttribute(QStringLiteral("x"), Decimal(x));
    xml.writeAttribute(QStringLiteral("y"), Decimal(y));
    xml.writeAttribute(QStringLiteral("width"), Decimal(w));
    xml.writeAttribute(QStringLiteral("height"), Decimal(h));
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("#ffffff"));
    xml.writeCharacters(QStringLiteral("\n"));
  };
  for (int64_t i = 0; i < sheet.count; ++i) {
    const SheetCell cell = PlaceCell(sheet, first.width, first.height, i);
    xml.writeComment(QStringLiteral("cell"));
    xml.writeCharacters(QStringLiteral("\n"));
    white(cell.x, cell.y + first.height, first.width, sheet.labelHeight);
    const QRectF band = LabelBand(cell, first.width, first.height, sheet.labelHeight);
    const SheetLabel label = FitSheetLabel(sheet.name(i), static_cast<int32_t>(band.width()),
                                           sheet.labelPixels, sheet.smallestLabelPixels);
    const QFontMetricsF metrics(label.font);
    // Centred in the band, as the PNG sheet's text is.
    const double baseline =
        band.top() + (band.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeAttribute(QStringLiteral("x"), Decimal(band.center().x()));
    xml.writeAttribute(QStringLiteral("y"), Decimal(baseline));
    xml.writeAttribute(QStringLiteral("text-anchor"), QStringLiteral("middle"));
    xml.writeAttribute(QStringLiteral("font-family"), label.font.family());
    xml.writeAttribute(QStringLiteral("font-size"), QString::number(label.font.pixelSize()));
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
    xml.writeCharacters(label.text);
    xml.writeEndElement();
    xml.writeCharacters(QStringLiteral("\n"));
  }
  // The cells the sweep leaves empty are white, as on the PNG sheet.
  for (int64_t i = sheet.count; i < SheetRows(sheet) * sheet.columns; ++i) {
    const SheetCell cell = PlaceCell(sheet, first.width, first.height, i);
    white(cell.x, cell.y, first.width, first.height + sheet.labelHeight);
  }
  xml.writeEndDocument();

  QByteArray bytes;
  qsizetype from = 0;
  for (int64_t i = 0; i < sheet.count; ++i) {
    const qsizetype at = frame.indexOf(kMark, from);
    bytes.append(frame.constData() + from, at - from);
    from = at + kMark.size();
    const SheetCell cell = PlaceCell(sheet, first.width, first.height, i);
    const Design design = i == 0 ? first : sheet.design(i);
    QByteArray svg = EncodeSvg(DesignPicture(design), antialias);
    // Without its XML declaration, at its corner, its layers' ids kept apart from the others'.
    svg.remove(0, svg.indexOf("<svg"));
    svg.insert(4,
               QStringLiteral(" x=\"%1\" y=\"%2\"").arg(Decimal(cell.x), Decimal(cell.y)).toUtf8());
    svg.replace(" id=\"layer-", QStringLiteral(" id=\"cell-%1-layer-").arg(i + 1).toUtf8());
    bytes.append(svg);
  }
  bytes.append(frame.constData() + from, frame.size() - from);
  return bytes;
}

QByteArray EncodePdfSheet(const PictureSheet& sheet, const Design& first, bool antialias) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    const QSizeF points =
        PixelPoints(static_cast<double>(first.width) * sheet.columns,
                    static_cast<double>(SheetRows(sheet)) * (first.height + sheet.labelHeight));
    StartPdf(writer, DesignPicture(first),
             sheet.page ? PaperPage(*sheet.page) : PointsPage(points));
    QPainter painter;
    if (!painter.begin(&writer)) throw GyrelError(kOutOfResourcesMessage);
    PlaceOnPdfPage(painter, writer, sheet.page, points);
    int64_t page = 0;
    for (int64_t i = 0; i < sheet.count; ++i) {
      const SheetCell cell = PlaceCell(sheet, first.width, first.height, i);
      if (cell.page != page) {
        if (!writer.newPage()) throw GyrelError(kOutOfResourcesMessage);
        page = cell.page;
      }
      const Design design = i == 0 ? first : sheet.design(i);
      painter.save();
      painter.translate(cell.x, cell.y);
      painter.setClipRect(QRectF(0, 0, first.width, first.height));
      PaintVector(painter, DesignPicture(design), antialias);
      painter.restore();
      const QRectF band = LabelBand(cell, first.width, first.height, sheet.labelHeight);
      const SheetLabel label = FitSheetLabel(sheet.name(i), static_cast<int32_t>(band.width()),
                                             sheet.labelPixels, sheet.smallestLabelPixels);
      painter.setFont(label.font);
      painter.setPen(Qt::black);
      painter.drawText(band, Qt::AlignCenter, label.text);
    }
    if (!painter.end()) throw GyrelError(kOutOfResourcesMessage);
  }
  return bytes;
}

}  // namespace

std::vector<uint8_t> EncodePictureSheet(const PictureSheet& sheet, PictureFormat format,
                                        bool antialias) {
  if (format != PictureFormat::kSvg && format != PictureFormat::kPdf) {
    throw GyrelError("a sheet of pictures is written as SVG or PDF");
  }
  if (format == PictureFormat::kSvg && sheet.page) {
    throw GyrelError("an SVG sheet has no pages; write the sheet on paper as PDF");
  }
  if (sheet.count < 1 || sheet.columns < 1 || sheet.rows < 1) {
    throw GyrelError(kOutOfResourcesMessage);
  }
  const Design first = sheet.design(0);
  std::vector<uint8_t> bytes;
  WithPictureResources(DesignPicture(first), [&] {
    const QByteArray file = format == PictureFormat::kSvg ? EncodeSvgSheet(sheet, first, antialias)
                                                          : EncodePdfSheet(sheet, first, antialias);
    bytes.assign(file.begin(), file.end());
  });
  return bytes;
}
