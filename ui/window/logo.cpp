#include "ui/window/logo.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QRgb kLogoBlue = qRgb(0x10, 0x30, 0xC0);

// A small eight-toothed gear: teeth as short spokes around a ring with a hub hole.
void DrawGear(QPainter& p, QPointF centre, qreal radius) {
  p.save();
  p.translate(centre);
  for (int tooth = 0; tooth < 8; ++tooth) {
    p.fillRect(QRectF(-1.5, -radius, 3, radius * 0.5), QColor(kLogoBlue));
    p.rotate(45);
  }
  QPainterPath ring;
  ring.addEllipse(QPointF(0, 0), radius * 0.72, radius * 0.72);
  ring.addEllipse(QPointF(0, 0), radius * 0.3, radius * 0.3);
  p.fillPath(ring, QColor(kLogoBlue));
  p.restore();
}

}  // namespace

QImage LogoPicture() {
  QImage picture(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  // Two colours only, so the transparent colour takes the whole background and no pale fringe
  // is left around the letters.
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawGear(p, QPointF(10, 10), 9);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(17);
  font.setBold(true);
  font.setItalic(true);
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  p.setPen(QColor(kLogoBlue));
  p.drawText(QRect(22, 0, kLogoWidth - 22, kLogoHeight - 1), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Gyrel"));
  p.end();
  // The bottom-left pixel names the transparent colour; keep it the background.
  picture.setPixel(0, kLogoHeight - 1, qRgb(255, 255, 255));
  return picture;
}

QPixmap TransparentPicture(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  if (out.isNull()) return {};
  const QRgb key = out.pixel(0, out.height() - 1);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return QPixmap::fromImage(out);
}
