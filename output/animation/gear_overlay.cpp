#include "output/animation/gear_overlay.h"

#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/qt_color.h"

void PaintGearOverlay(QPainter& painter, const GearPose& pose, TColor ink, int width, int height) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor inkColor = ToQColor(ink);
  painter.setPen(QPen(inkColor, std::max(1, width / 1200)));
  painter.setBrush(Qt::NoBrush);
  const QPointF fixed(pose.fixedCentre.x, pose.fixedCentre.y);
  painter.drawEllipse(fixed, pose.fixedRadius, pose.fixedRadius);
  const QPointF moving(pose.movingCentre.x, pose.movingCentre.y);
  painter.drawEllipse(moving, pose.movingRadius, pose.movingRadius);
  const QPointF rim(moving.x() + pose.movingRadius * std::cos(pose.movingTurn),
                    moving.y() + pose.movingRadius * std::sin(pose.movingTurn));
  painter.drawLine(moving, rim);
  const double dot = std::max(3.0, height / 160.0);
  painter.setBrush(ToQColor(pose.penColor));
  painter.drawEllipse(QPointF(pose.penPixel.x, pose.penPixel.y), dot, dot);
  painter.restore();
}

void PaintGearOverlay(QImage& image, const GearPose& pose, TColor ink) {
  QPainter painter(&image);
  PaintGearOverlay(painter, pose, ink, image.width(), image.height());
}
