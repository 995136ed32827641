#include "platform/qt_font.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

namespace {

int CellHeight(QFont font, int pixelSize, const QPaintDevice* device) {
  font.setPixelSize(pixelSize);
  return device ? QFontMetrics(font, device).height() : QFontMetrics(font).height();
}

// Largest pixel size whose cell fits `cellHeight`; cells grow with the size, so a binary search
// finds it. A cell is never smaller than the em, which bounds the search.
int PixelSizeForCell(const QFont& font, int cellHeight, const QPaintDevice* device) {
  int lo = 1;
  int hi = std::min(kMaxFontPixelSize, cellHeight);
  if (CellHeight(font, lo, device) > cellHeight) return lo;
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (CellHeight(font, mid, device) <= cellHeight) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace

QFont ToQFont(const TFont& font, const QPaintDevice* device) {
  QFont q;
  if (!font.name.empty()) q.setFamily(QString::fromStdString(font.name));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setStrikeOut(font.strikeOut);
  if (font.pitch == 1) q.setFixedPitch(true);

  if (font.height < 0) {
    // -INT32_MIN does not exist; it is far beyond the clamp anyway.
    const int em = font.height == INT32_MIN ? kMaxFontPixelSize : -font.height;
    q.setPixelSize(std::min(em, kMaxFontPixelSize));
  } else {
    const int cell = font.height == 0 ? kDefaultFontCellHeight : font.height;
    q.setPixelSize(PixelSizeForCell(q, cell, device));
  }
  return q;
}
