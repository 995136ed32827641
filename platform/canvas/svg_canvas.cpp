/*
 * Turns drawing calls into SVG elements in the order they arrive. Curve points, whole or exact,
 * are only gathered in runs_, and WriteRuns later turns them into one group of paths. A box, a
 * text, the start or end of a layer, or a new pen width writes that group first, so elements keep
 * their stacking order and each group has a single stroke width. The constructor opens the root
 * element and Finish closes it, so one object yields one document.
 */
#include "platform/canvas/svg_canvas.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/int32_wrap.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/rectangle_parts.h"
#include "engine/rounding.h"
#include "platform/qt_color.h"
#include "platform/qt_font.h"

namespace {

// The wheel's colours get one-letter classes in the style sheet: with a run per colour step, the
// class is most of what a path costs besides its numbers.
std::array<TColor, kWheelSize> WheelColors() {
  std::array<TColor, kWheelSize> colors{};
  for (int32_t i = 0; i < kWheelSize; ++i)
    colors[static_cast<size_t>(i)] = WheelColor(i);
  return colors;
}

// Index 0 gives "a" and index 3 gives "d". Letters end at index 25, so this naming holds for a
// wheel of at most 26 colours.
QString WheelClass(size_t index) {
  return QString(QChar(static_cast<char16_t>(u'a' + index)));
}

// TColor keeps red in its low byte, so 0x0000FF comes out as "#ff0000".
QString Hex(TColor color) {
  return ToQColor(color).name();
}

QString Number(int64_t value) {
  return QString::number(value);
}

// A coordinate in hundredths of a pixel; the points are within 2^24 pixels (ColorRuns).
int64_t Hundredths(double value) {
  // Halves round away from zero: 0.125 gives 13 and -0.125 gives -13.
  return std::llround(value * 100);
}

// `value` hundredths as the shortest decimal that reads back to it: "123.45", "123.4", "-0.05".
void AppendHundredths(std::string& out, int64_t value) {
  // The sign is written by hand because the division would lose it: -5 / 100 is 0. With the sign
  // out first, 5 leaves whole part 0 and fraction 5, which gives "-0.05". A fraction of 40 drops
  // its last zero and gives ".4".
  if (value < 0) {
    out += '-';
    value = -value;
  }
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value / 100).ptr);
  int64_t fraction = value % 100;
  if (fraction == 0) return;
  out += '.';
  out += static_cast<char>('0' + fraction / 10);
  if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
}

// Appends a number to path data, with a space before it unless its sign parts it from the last.
void AppendArgument(std::string& out, int64_t value, bool first) {
  // 1000 then -500 gives "10-5", while 1000 then 500 gives "10 5". A first argument follows a
  // command letter, so it needs no space either.
  if (!first && value >= 0) out += ' ';
  AppendHundredths(out, value);
}

}  // namespace

SvgCanvas::SvgCanvas(int32_t width, int32_t height, const std::string& title,
                     const std::string& description, bool antialias)
    : xml_(&bytes_), antialias_(antialias) {
  xml_.writeStartDocument();
  // Stays open after the constructor, so that everything drawn later becomes its child.
  xml_.writeStartElement(QStringLiteral("svg"));
  xml_.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
  xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
  xml_.writeAttribute(QStringLiteral("width"), Number(width));
  xml_.writeAttribute(QStringLiteral("height"), Number(height));
  // The same size as width and height, so one unit in the document is one pixel.
  xml_.writeAttribute(QStringLiteral("viewBox"),
                      QStringLiteral("0 0 %1 %2").arg(Number(width), Number(height)));
  xml_.writeCharacters(QStringLiteral("\n"));
  xml_.writeTextElement(QStringLiteral("title"), QString::fromStdString(title));
  xml_.writeCharacters(QStringLiteral("\n"));
  xml_.writeTextElement(QStringLiteral("desc"), QString::fromStdString(description));
  xml_.writeCharacters(QStringLiteral("\n"));
  QString css;
  const std::array<TColor, kWheelSize> wheel = WheelColors();
  // Adds one rule per wheel colour, such as ".a{stroke:#ff0000}" if the first is pure red.
  // WriteRuns looks colours up in the same order, so both must go through WheelColors and
  // WheelClass.
  for (size_t i = 0; i < wheel.size(); ++i)
    css += QStringLiteral(".%1{stroke:%2}").arg(WheelClass(i), Hex(wheel[i]));
  xml_.writeStartElement(QStringLiteral("style"));
  xml_.writeAttribute(QStringLiteral("type"), QStringLiteral("text/css"));
  xml_.writeCharacters(css);
  xml_.writeEndElement();
  xml_.writeCharacters(QStringLiteral("\n"));
}

void SvgCanvas::SetPenWidth(int32_t width) {
  // A negative width is ignored before the runs are written, so it does not split the curve into
  // two groups.
  if (width < 0) return;
  WriteRuns();
  CanvasState::SetPenWidth(width);
}

void SvgCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  WriteRuns();
  const std::optional<RectangleParts> parts = SplitRectangle(x1, y1, x2, y2, penWidth_);
  if (!parts) return;
  const auto fill = [this](const CanvasArea& area, TColor color) {
    // Right and bottom are exclusive: left 10 and right 14 give a width of 4, and left 10 with
    // right 10 is skipped as empty.
    if (area.left >= area.right || area.top >= area.bottom) return;
    xml_.writeEmptyElement(QStringLiteral("rect"));
    xml_.writeAttribute(QStringLiteral("x"), Number(area.left));
    xml_.writeAttribute(QStringLiteral("y"), Number(area.top));
    xml_.writeAttribute(QStringLiteral("width"), Number(area.right - area.left));
    xml_.writeAttribute(QStringLiteral("height"), Number(area.bottom - area.top));
    xml_.writeAttribute(QStringLiteral("fill"), Hex(color));
    xml_.writeCharacters(QStringLiteral("\n"));
  };
  if (penColor_ == brushColor_) {
    // One colour: the whole rectangle in one piece.
    const CanvasArea& top = parts->bands[0];
    // Takes three edges from bands[0] and the bottom from bands[1], so it relies on SplitRectangle
    // putting the full-width top band first and the bottom band second.
    fill({top.left, top.top, top.right, parts->bands[1].bottom}, brushColor_);
    return;
  }
  fill(parts->inside, brushColor_);
  for (const CanvasArea& band : parts->bands)
    fill(band, penColor_);
}

void SvgCanvas::MoveTo(int32_t x, int32_t y) {
  // A move writes nothing out, so separate strokes can share one group until something else is
  // drawn.
  runs_.MoveTo(x, y);
  x_ = x;
  y_ = y;
}

void SvgCanvas::LineTo(int32_t x, int32_t y) {
  // The segment takes the pen colour of this moment; changing the pen afterwards does not recolour
  // it.
  runs_.LineTo(x, y, penColor_);
  x_ = x;
  y_ = y;
}

bool SvgCanvas::TakesExactPoints() const {
  return true;
}

void SvgCanvas::MoveToExact(double x, double y) {
  runs_.MoveTo(x, y);
  x_ = RoundToInt32(x);
  y_ = RoundToInt32(y);
}

void SvgCanvas::PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                                int32_t count) {
  if (count <= 0) return;
  for (int32_t k = 0; k < count; ++k)
    runs_.LineTo(xs[k], ys[k], colors[k]);
  // Leaves the pen and position as if the last segment had been drawn by LineTo, with the position
  // rounded to whole pixels.
  penColor_ = colors[count - 1];
  x_ = RoundToInt32(xs[count - 1]);
  y_ = RoundToInt32(ys[count - 1]);
}

void SvgCanvas::BeginLayer(int32_t number) {
  // The curve gathered so far was drawn before the layer, so it goes ahead of the opening tag.
  WriteRuns();
  xml_.writeStartElement(QStringLiteral("g"));
  xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("layer-%1").arg(number));
  xml_.writeCharacters(QStringLiteral("\n"));
}

void SvgCanvas::EndLayer() {
  // Must come before the closing tag, or the layer's last curve would land outside its group.
  WriteRuns();
  xml_.writeEndElement();
  xml_.writeCharacters(QStringLiteral("\n"));
}

void SvgCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  WriteRuns();
  const QString string = QString::fromStdString(text);
  const QFont font = ToQFont(font_, nullptr);
  const QFontMetrics metrics(font);
  // Added in 64 bits, so a text starting near the int32 limit does not wrap; the stored position
  // is clamped at the end.
  const int64_t right = int64_t{x} + metrics.horizontalAdvance(string);
  const int64_t cell = CellHeight(metrics);
  // An empty text has no advance and gets no box, though its text element is still written.
  if (right > x) {
    xml_.writeEmptyElement(QStringLiteral("rect"));
    xml_.writeAttribute(QStringLiteral("x"), Number(x));
    xml_.writeAttribute(QStringLiteral("y"), Number(y));
    xml_.writeAttribute(QStringLiteral("width"), Number(right - x));
    xml_.writeAttribute(QStringLiteral("height"), Number(cell));
    xml_.writeAttribute(QStringLiteral("fill"), Hex(brushColor_));
    xml_.writeCharacters(QStringLiteral("\n"));
  }
  xml_.writeStartElement(QStringLiteral("text"));
  xml_.writeAttribute(QStringLiteral("x"), Number(x));
  // SVG places text by its baseline, while y is the top of the cell: with y 10 and an ascent of 12
  // the attribute is 22.
  xml_.writeAttribute(QStringLiteral("y"), Number(int64_t{y} + metrics.ascent()));
  // The face asked for first, then the one this machine drew the boxes' widths with.
  QString family = font.family();
  // Without the foundry Qt may add in brackets ("C059 [UKWN]").
  QString drawn = QFontInfo(font).family();
  if (const qsizetype foundry = drawn.indexOf(QStringLiteral(" [")); foundry > 0)
    drawn.truncate(foundry);
  // A request for "Century" drawn with "C059" gives "Century, C059"; the same name is not listed
  // twice.
  if (!drawn.isEmpty() && drawn != family) family += QStringLiteral(", ") + drawn;
  xml_.writeAttribute(QStringLiteral("font-family"), family);
  // ToQFont sets the size in pixels, so pixelSize() holds a real size here and not the -1 of a
  // font sized in points.
  xml_.writeAttribute(QStringLiteral("font-size"), Number(font.pixelSize()));
  if (font.bold()) xml_.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
  if (font.italic()) xml_.writeAttribute(QStringLiteral("font-style"), QStringLiteral("italic"));
  if (font.underline() || font.strikeOut()) {
    QStringList lines;
    if (font.underline()) lines << QStringLiteral("underline");
    if (font.strikeOut()) lines << QStringLiteral("line-through");
    xml_.writeAttribute(QStringLiteral("text-decoration"), lines.join(QLatin1Char(' ')));
  }
  xml_.writeAttribute(QStringLiteral("fill"), Hex(font_.color));
  // The legend's lines start with a space that must stay.
  xml_.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
  xml_.writeCharacters(string);
  xml_.writeEndElement();
  xml_.writeCharacters(QStringLiteral("\n"));
  x_ = SaturateInt32(right);
  y_ = y;
}

QByteArray SvgCanvas::Finish() {
  WriteRuns();
  // Also closes the root element left open by the constructor.
  xml_.writeEndDocument();
  return std::move(bytes_);
}

void SvgCanvas::WriteRuns() {
  if (runs_.Empty()) return;
  xml_.writeStartElement(QStringLiteral("g"));
  xml_.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
  // A stroke width of 0 would draw nothing in SVG, so pen width 0 is written as 1.
  xml_.writeAttribute(QStringLiteral("stroke-width"), Number(std::max(penWidth_, 1)));
  xml_.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
  xml_.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
  if (!antialias_) {
    xml_.writeAttribute(QStringLiteral("shape-rendering"), QStringLiteral("crispEdges"));
  }
  // The bitmap puts point (x, y) on the pixel whose centre is (x + 0.5, y + 0.5); the path keeps
  // the curve's own numbers.
  xml_.writeAttribute(QStringLiteral("transform"), QStringLiteral("translate(.5 .5)"));
  xml_.writeCharacters(QStringLiteral("\n"));
  const std::array<TColor, kWheelSize> wheel = WheelColors();
  const std::vector<CurvePoint>& points = runs_.Points();
  std::string data;
  for (const ColorRuns::Run& run : runs_.Runs()) {
    // Absolute start, then each point relative to the one before, both in whole hundredths so
    // that every point reads back within half a hundredth of the curve's.
    data.clear();
    int64_t x = Hundredths(points[run.first].x);
    int64_t y = Hundredths(points[run.first].y);
    data += 'M';
    AppendArgument(data, x, true);
    AppendArgument(data, y, false);
    data += 'l';
    // The differences are taken between rounded values, so rounding errors do not add up along the
    // run. For (10.004, 20) and (10.5, 19.25) the start is 1000, 2000 and the next point 1050,
    // 1925, which gives "M10 20l0.5-0.75". Further pairs need no new letter, as SVG repeats the l
    // command for them.
    for (size_t k = run.first + 1; k < run.first + run.count; ++k) {
      const int64_t nx = Hundredths(points[k].x);
      const int64_t ny = Hundredths(points[k].y);
      AppendArgument(data, nx - x, k == run.first + 1);
      AppendArgument(data, ny - y, false);
      x = nx;
      y = ny;
    }
    xml_.writeEmptyElement(QStringLiteral("path"));
    // A colour missing from the wheel gives the index kWheelSize, and its path then carries its
    // own stroke attribute.
    const auto wheelIndex = std::find(wheel.begin(), wheel.end(), run.color) - wheel.begin();
    if (wheelIndex < kWheelSize) {
      xml_.writeAttribute(QStringLiteral("class"), WheelClass(static_cast<size_t>(wheelIndex)));
    } else {
      xml_.writeAttribute(QStringLiteral("stroke"), Hex(run.color));
    }
    xml_.writeAttribute(QStringLiteral("d"),
                        QString::fromLatin1(data.data(), static_cast<qsizetype>(data.size())));
  }
  xml_.writeCharacters(QStringLiteral("\n"));
  xml_.writeEndElement();
  xml_.writeCharacters(QStringLiteral("\n"));
  runs_.Clear();
}
