#include "platform/canvas/color_runs.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/qt_color.h"

namespace {

// Far beyond any page, yet well inside what the paint engines and the SVG numbers handle: a
// point further off is pulled in to it, and one that is not a number goes to the origin.
constexpr double kFar = 16777216.0;

CurvePoint Tame(double x, double y) {
  const auto tame = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kFar, kFar); };
  return {tame(x), tame(y)};
}

}  // namespace

void ColorRuns::MoveTo(double x, double y) {
  current_ = Tame(x, y);
  runOpen_ = false;
}

void ColorRuns::LineTo(double x, double y, TColor color) {
  if (!runOpen_ || runs_.back().color != color) {
    runs_.push_back({color, points_.size(), 1});
    points_.push_back(current_);
    runOpen_ = true;
  }
  current_ = Tame(x, y);
  points_.push_back(current_);
  ++runs_.back().count;
}

void ColorRuns::Clear() {
  runs_.clear();
  points_.clear();
  runOpen_ = false;
}

bool ColorRuns::Empty() const {
  return runs_.empty();
}

const std::vector<ColorRuns::Run>& ColorRuns::Runs() const {
  return runs_;
}

const std::vector<CurvePoint>& ColorRuns::Points() const {
  return points_;
}

void PaintColorRuns(QPainter& painter, const ColorRuns& runs, int32_t penWidth) {
  if (runs.Empty()) return;
  painter.save();
  // The raster canvas puts point (x, y) on the pixel whose centre is (x + 0.5, y + 0.5).
  painter.translate(0.5, 0.5);
  painter.setBrush(Qt::NoBrush);
  QPen pen;
  pen.setStyle(Qt::SolidLine);
  // Within what Qt takes as a pen width, as on the printer page.
  pen.setWidth(std::clamp(penWidth, 1, 32767));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  const std::vector<CurvePoint>& points = runs.Points();
  for (const ColorRuns::Run& run : runs.Runs()) {
    QPainterPath path(QPointF(points[run.first].x, points[run.first].y));
    for (size_t k = run.first + 1; k < run.first + run.count; ++k)
      path.lineTo(points[k].x, points[k].y);
    pen.setColor(ToQColor(run.color));
    painter.setPen(pen);
    painter.drawPath(path);
  }
  painter.restore();
}
