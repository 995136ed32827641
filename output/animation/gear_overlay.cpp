/*
 * Paints the gears, spoke and pen dot of one GearPose. The painter version does the drawing and
 * puts the painter's state back; the image version opens a painter on the image and calls it with
 * the image's size. A gear with an outline goes through OutlinePath, one without is a circle.
 */
#include "output/animation/gear_overlay.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/qt_color.h"

namespace {

// A track's outline as one closed path. Qt's angles are degrees turning the other way from the
// curve's on a surface whose y runs down.
QPainterPath OutlinePath(const std::vector<TrackPiece>& pieces) {
  constexpr double kDegrees = 180 / std::numbers::pi;
  QPainterPath path;
  for (const TrackPiece& piece : pieces) {
    if (piece.radius > 0) {
      const QRectF box(piece.cx - piece.radius, piece.cy - piece.radius, 2 * piece.radius,
                       2 * piece.radius);
      // arcTo joins the current point to the arc's start by a line, so an empty path must first
      // move there, or a line from the origin would show.
      if (path.elementCount() == 0) path.arcMoveTo(box, -piece.from * kDegrees);
      // A start of pi/2 with a sweep of pi/4 becomes -90 and -45 degrees.
      path.arcTo(box, -piece.from * kDegrees, -piece.sweep * kDegrees);
    } else {
      if (path.elementCount() == 0) path.moveTo(piece.x0, piece.y0);
      path.lineTo(piece.x1, piece.y1);
    }
  }
  path.closeSubpath();
  return path;
}

}  // namespace

void PaintGearOverlay(QPainter& painter, const GearPose& pose, TColor ink, int width, int height) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor inkColor = ToQColor(ink);
  painter.setPen(QPen(inkColor, std::max(1, width / 1200)));
  painter.setBrush(Qt::NoBrush);
  const QPointF fixed(pose.fixedCentre.x, pose.fixedCentre.y);
  if (pose.fixedOutline.empty()) {
    painter.drawEllipse(fixed, pose.fixedRadius, pose.fixedRadius);
  } else {
    painter.drawPath(OutlinePath(pose.fixedOutline));
  }
  const QPointF moving(pose.movingCentre.x, pose.movingCentre.y);
  if (pose.movingOutline.empty()) {
    painter.drawEllipse(moving, pose.movingRadius, pose.movingRadius);
  } else {
    painter.drawPath(OutlinePath(pose.movingOutline));
  }
  const QPointF rim(moving.x() + pose.movingRadius * std::cos(pose.movingTurn),
                    moving.y() + pose.movingRadius * std::sin(pose.movingTurn));
  painter.drawLine(moving, rim);
  // The radius is 3 up to a height of 480 and grows from there: 1080 gives 6.75.
  const double dot = std::max(3.0, height / 160.0);
  // Filled only from here on, so that the gears above stay hollow.
  painter.setBrush(ToQColor(pose.penColor));
  painter.drawEllipse(QPointF(pose.penPixel.x, pose.penPixel.y), dot, dot);
  painter.restore();
}

void PaintGearOverlay(QImage& image, const GearPose& pose, TColor ink) {
  QPainter painter(&image);
  PaintGearOverlay(painter, pose, ink, image.width(), image.height());
}
