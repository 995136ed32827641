/*
 * Draws one pose straight onto the caller's image with a single painter, from the circles up to
 * the pen dot, so later shapes cover earlier ones.
 */
#include "output/gear_overlay.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/qt_color.h"

void PaintGearOverlay(QImage& image, const GearPose& pose, TColor ink) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor inkColor = ToQColor(ink);
  // As the curve's own pen: one pixel below 2400 pixels wide, a pixel more every 1200.
  const double width = std::max(1, image.width() / 1200);
  painter.setPen(QPen(inkColor, width));
  painter.setBrush(Qt::NoBrush);
  const QPointF fixed(pose.fixedCentre.x, pose.fixedCentre.y);
  painter.drawEllipse(fixed, pose.fixedRadius, pose.fixedRadius);
  const QPointF moving(pose.movingCentre.x, pose.movingCentre.y);
  painter.drawEllipse(moving, pose.movingRadius, pose.movingRadius);
  // The turn is in radians and y grows downwards: 0 points the spoke right, a quarter turn points
  // it down.
  const QPointF rim(moving.x() + pose.movingRadius * std::cos(pose.movingTurn),
                    moving.y() + pose.movingRadius * std::sin(pose.movingTurn));
  painter.drawLine(moving, rim);
  // A radius, not a width: 1080 pixels high gives 6.75, and below 480 it stays at 3.
  const double dot = std::max(3.0, image.height() / 160.0);
  painter.setBrush(ToQColor(pose.penColor));
  painter.drawEllipse(QPointF(pose.penPixel.x, pose.penPixel.y), dot, dot);
}
