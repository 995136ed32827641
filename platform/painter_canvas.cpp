#include "platform/painter_canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/qt_font.h"

namespace {

QColor ToQColor(TColor color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
  // Every pixel the figure sets is one colour, as on the window and in the bitmap.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  ApplyPen();
}

void PainterCanvas::SetPenColor(TColor color) {
  penColor_ = color;
  ApplyPen();
}

void PainterCanvas::SetPenWidth(int32_t width) {
  if (width < 0) return;
  penWidth_ = width;
  ApplyPen();
}

int32_t PainterCanvas::PenWidth() const {
  return penWidth_;
}

void PainterCanvas::SetBrushColor(TColor color) {
  brushColor_ = color;
}

void PainterCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t left = std::min(x1, x2);
  const int32_t right = std::max(x1, x2);
  const int32_t top = std::min(y1, y2);
  const int32_t bottom = std::max(y1, y2);
  if (left == right || top == bottom) return;
  // Columns left..right-1 and rows top..bottom-1: filled with the brush, then outlined with the
  // pen along the outermost of those pixels.
  const QRect area(left, top, right - left, bottom - top);
  if (area.width() == 1 || area.height() == 1) {
    // Nothing inside the outline.
    painter_.fillRect(area, ToQColor(penColor_));
    return;
  }
  painter_.fillRect(area, ToQColor(brushColor_));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void PainterCanvas::MoveTo(int32_t x, int32_t y) {
  position_ = QPoint(x, y);
}

void PainterCanvas::LineTo(int32_t x, int32_t y) {
  const QPoint start = position_;
  const QPoint end(x, y);
  position_ = end;
  if (penWidth_ > 1) {
    // Round caps and joins: consecutive segments of the curve meet without notches.
    if (end != start) painter_.drawLine(start, end);
    return;
  }
  // Qt's rasterizer leaves out one end of a thin line depending on its direction, so the line is
  // drawn with both ends up to the pixel before the end instead.
  const QPoint delta = end - start;
  const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
  if (steps == 0) return;
  const double along = double(steps - 1) / steps;
  const QPoint last =
      start + QPoint(int(std::lround(delta.x() * along)), int(std::lround(delta.y() * along)));
  if (last == start) {
    painter_.drawPoint(start);
  } else {
    painter_.drawLine(start, last);
  }
}

void PainterCanvas::AssignFont(const TFont& font) {
  font_ = font;
}

void PainterCanvas::SetFontHeight(int32_t height) {
  font_.height = height;
}

void PainterCanvas::SetFontColor(TColor color) {
  font_.color = color;
}

void PainterCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  const QString string = QString::fromStdString(text);
  const QFont font = ToQFont(font_, painter_.device());
  const QFontMetrics metrics(font, painter_.device());
  const int advance = metrics.horizontalAdvance(string);
  // A positive height is the cell itself, also where the font's own cell is a pixel short.
  const int cell = font_.height > 0 ? font_.height : metrics.height();
  painter_.fillRect(QRect(x, y, advance, cell), ToQColor(brushColor_));
  painter_.setFont(font);
  painter_.setPen(ToQColor(font_.color));
  painter_.drawText(QPoint(x, y + metrics.ascent()), string);
  ApplyPen();
  position_ = QPoint(x + advance, y);
}

void PainterCanvas::ApplyPen() {
  QPen pen(ToQColor(penColor_));
  pen.setStyle(Qt::SolidLine);
  if (penWidth_ > 1) {
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  } else {
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
  }
  painter_.setPen(pen);
}
