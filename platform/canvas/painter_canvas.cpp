#include "platform/canvas/painter_canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/int32_wrap.h"
#include "platform/qt_color.h"
#include "platform/qt_font.h"

namespace {

// Far beyond any page, yet well inside what Qt's paint engines compute with: coordinates are
// clipped to it, so that nothing wraps around however far off the figure reaches.
constexpr int64_t kFar = int64_t{1} << 24;

int Clip(int64_t value) {
  return static_cast<int>(std::clamp(value, -kFar, kFar));
}

// The part of the segment a-b inside the square of side 2 * kFar around the origin; false when
// none of it is.
bool ClipSegment(QPointF& a, QPointF& b) {
  double t0 = 0;
  double t1 = 1;
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double far = static_cast<double>(kFar);
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x() + far, far - a.x(), a.y() + far, far - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  const QPointF start = a;
  a = start + QPointF(dx * t0, dy * t0);
  b = start + QPointF(dx * t1, dy * t1);
  return true;
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
  // Every pixel the figure sets is one colour, as on the window and in the bitmap.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  ApplyPen();
}

void PainterCanvas::SetPenColor(TColor color) {
  CanvasState::SetPenColor(color);
  ApplyPen();
}

void PainterCanvas::SetPenWidth(int32_t width) {
  if (width < 0) return;
  CanvasState::SetPenWidth(width);
  ApplyPen();
}

void PainterCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int left = Clip(std::min(x1, x2));
  const int right = Clip(std::max(x1, x2));
  const int top = Clip(std::min(y1, y2));
  const int bottom = Clip(std::max(y1, y2));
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
  if (end == start) return;
  QPointF from(start);
  QPointF to(end);
  if (penWidth_ <= 1) {
    // Qt's rasterizer leaves out one end of a thin line depending on its direction, so the line
    // is drawn with both ends up to the pixel before the end instead.
    const int64_t dx = int64_t{x} - start.x();
    const int64_t dy = int64_t{y} - start.y();
    const int64_t steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    const double along = static_cast<double>(steps - 1) / static_cast<double>(steps);
    to = QPointF(static_cast<double>(start.x() + std::llround(static_cast<double>(dx) * along)),
                 static_cast<double>(start.y() + std::llround(static_cast<double>(dy) * along)));
    if (to == from) {
      if (ClipSegment(from, to)) painter_.drawPoint(start);
      return;
    }
  }
  // A wide pen has round caps and joins, so consecutive segments of the curve meet without
  // notches.
  if (ClipSegment(from, to)) painter_.drawLine(from, to);
}

void PainterCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  const QString string = QString::fromStdString(text);
  const QFont font = ToQFont(font_, painter_.device());
  const QFontMetrics metrics(font, painter_.device());
  const int advance = metrics.horizontalAdvance(string);
  const int cell = CellHeight(metrics);
  const int left = Clip(x);
  const int top = Clip(y);
  // The box's far edges are clipped too: a huge cell must not overflow QRect's int arithmetic.
  const QRect box(QPoint(left, top),
                  QPoint(Clip(int64_t{x} + advance) - 1, Clip(int64_t{y} + cell) - 1));
  painter_.fillRect(box, ToQColor(brushColor_));
  painter_.setFont(font);
  painter_.setPen(ToQColor(font_.color));
  painter_.drawText(QPoint(left, top + metrics.ascent()), string);
  ApplyPen();
  position_ = QPoint(SaturateInt32(int64_t{x} + advance), y);
}

void PainterCanvas::ApplyPen() {
  QPen pen(ToQColor(penColor_));
  pen.setStyle(Qt::SolidLine);
  if (penWidth_ > 1) {
    // Qt ignores pen widths from 32768 on; a stroke that wide covers any page anyway.
    pen.setWidth(std::min(penWidth_, 32767));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  } else {
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
  }
  painter_.setPen(pen);
}
