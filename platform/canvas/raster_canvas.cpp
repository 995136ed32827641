#include "platform/canvas/raster_canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/int32_wrap.h"
#include "engine/paint/rectangle_parts.h"
#include "platform/qt_color.h"
#include "platform/qt_font.h"

namespace {

// Integer n / d rounded up, for d > 0, clamped into [lo, hi] before it is narrowed.
int64_t CeilDivClamped(__int128 n, __int128 d, int64_t lo, int64_t hi) {
  __int128 q = n / d;
  if (q * d < n) ++q;
  return q < lo ? lo : q > hi ? hi : static_cast<int64_t>(q);
}

struct Surface {
  uint32_t* bits;
  int64_t stride;  // in pixels
  int64_t width;
  int64_t height;
};

// The one-pixel line from (x0, y0) towards (x1, y1), end pixel left out. Along the major axis the
// line takes len steps; at step k the minor offset is floor((2 k minor + len) / (2 len)), so the
// first visible step can be computed directly and clipping costs nothing per invisible pixel.
// Kept out of line so that the polyline loop, which mostly meets repeated points, stays small.
__attribute__((noinline)) void ThinLine(const Surface& s, int64_t x0, int64_t y0, int64_t x1,
                                        int64_t y1, uint32_t argb) {
  const int64_t dx = x1 - x0;
  const int64_t dy = y1 - y0;
  if (dx == 0 && dy == 0) return;
  const int64_t adx = dx < 0 ? -dx : dx;
  const int64_t ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int64_t len = xMajor ? adx : ady;
  const int64_t minor = xMajor ? ady : adx;
  const int64_t a0 = xMajor ? x0 : y0;
  const int64_t b0 = xMajor ? y0 : x0;
  const int64_t sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t aSize = xMajor ? s.width : s.height;
  const int64_t bSize = xMajor ? s.height : s.width;

  int64_t kLo = 0;
  int64_t kHi = len - 1;
  int64_t offset = 0;
  int64_t rem = len;  // (2 k minor + len) mod 2 len at k = kLo
  const bool inside = x0 >= 0 && x0 < s.width && y0 >= 0 && y0 < s.height && x1 >= 0 &&
                      x1 < s.width && y1 >= 0 && y1 < s.height;
  if (!inside) {
    // Steps whose major coordinate a0 + sa k lies on the surface.
    if (sa > 0) {
      kLo = std::max(kLo, -a0);
      kHi = std::min(kHi, aSize - 1 - a0);
    } else {
      kLo = std::max(kLo, a0 - (aSize - 1));
      kHi = std::min(kHi, a0);
    }
    // Offsets o whose minor coordinate b0 + sb o lies on the surface.
    const int64_t oLo = sb > 0 ? -b0 : b0 - (bSize - 1);
    const int64_t oHi = sb > 0 ? bSize - 1 - b0 : b0;
    if (oHi < 0) return;
    if (minor == 0) {
      if (oLo > 0) return;
    } else {
      // offset(k) >= oLo  <=>  k >= ceil((2 oLo - 1) len / (2 minor))
      // offset(k) <= oHi  <=>  k <= ceil((2 oHi + 1) len / (2 minor)) - 1
      const __int128 twoMinor = static_cast<__int128>(2) * minor;
      if (oLo > 0) {
        kLo = std::max(
            kLo, CeilDivClamped((static_cast<__int128>(2) * oLo - 1) * len, twoMinor, 0, len));
      }
      kHi = std::min(
          kHi, CeilDivClamped((static_cast<__int128>(2) * oHi + 1) * len, twoMinor, 0, len) - 1);
    }
    if (kLo > kHi) return;
    const __int128 num = static_cast<__int128>(2) * kLo * minor + len;
    offset = static_cast<int64_t>(num / (2 * len));
    rem = static_cast<int64_t>(num % (2 * len));
  }

  const int64_t a = a0 + sa * kLo;
  const int64_t b = b0 + sb * offset;
  int64_t index = xMajor ? b * s.stride + a : a * s.stride + b;
  const int64_t stepA = xMajor ? sa : sa * s.stride;
  const int64_t stepB = xMajor ? sb * s.stride : sb;
  const int64_t twoLen = 2 * len;
  const int64_t twoMinor = 2 * minor;
  for (int64_t k = kLo; k <= kHi; ++k) {
    s.bits[index] = argb;
    index += stepA;
    rem += twoMinor;
    if (rem >= twoLen) {
      rem -= twoLen;
      index += stepB;
    }
  }
}

// Opaque pixels are the same words in both; the second keeps transparent ones.
bool ThirtyTwoBits(const QImage& image) {
  return image.format() == QImage::Format_RGB32 ||
         image.format() == QImage::Format_ARGB32_Premultiplied;
}

// The pixels of a non-null image as the rasterizer sees them. The size is read from the image
// every time, and an image put in another format through Image() is brought back to 32 bits
// first, so whatever a caller does to the image, no write lands outside it.
Surface SurfaceOf(QImage& image) {
  if (!ThirtyTwoBits(image)) image = image.convertToFormat(QImage::Format_RGB32);
  return {reinterpret_cast<uint32_t*>(image.bits()), image.bytesPerLine() / 4, image.width(),
          image.height()};
}

void FillSpan(const Surface& s, int64_t row, int64_t left, int64_t right, uint32_t argb) {
  std::fill(s.bits + row * s.stride + left, s.bits + row * s.stride + right, argb);
}

// floor(n / d) for d > 0.
__int128 FloorDiv(__int128 n, __int128 d) {
  __int128 q = n / d;
  if (q * d > n) --q;
  return q;
}

int64_t Clamp(__int128 v, int64_t lo, int64_t hi) {
  return v < lo ? lo : v > hi ? hi : static_cast<int64_t>(v);
}

// A pen `width` pixels wide: every pixel whose centre lies in the shape swept by a width x width
// square (half-open on its right and lower sides) whose centre moves from (x0, y0) to (x1, y1).
// Row by row that shape is one span, worked out in exact integers on doubled coordinates (the
// square's half side may be a half), so the cost is the visible rows plus the covered pixels and
// a line gives the same pixels however far away its ends are.
void WideLine(const Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t width,
              uint32_t argb) {
  if (x0 == x1 && y0 == y1) return;
  const __int128 w = width;
  // Rows whose centre 2 row lies in [2 ymin - w, 2 ymax + w).
  const int64_t yMin = std::min(y0, y1), yMax = std::max(y0, y1);
  const int64_t firstRow = Clamp(-FloorDiv(w - 2 * static_cast<__int128>(yMin), 2), 0, s.height);
  const int64_t endRow = Clamp(-FloorDiv(-(2 * static_cast<__int128>(yMax) + w), 2), 0, s.height);
  const int64_t dy = y1 - y0;
  // The path as x = (nx + (2 y - 2 y0) dx) / (2 den) at doubled height 2 y, den > 0.
  const __int128 dx = x1 - x0;
  const __int128 den = dy < 0 ? -dy : dy;
  const __int128 sign = dy < 0 ? -1 : 1;
  for (int64_t row = firstRow; row < endRow; ++row) {
    __int128 left2, right2, den2;  // span [left2, right2] of 2x, scaled by den2
    if (dy == 0) {
      left2 = 2 * static_cast<__int128>(std::min(x0, x1));
      right2 = 2 * static_cast<__int128>(std::max(x0, x1));
      den2 = 1;
    } else {
      // The part of the path whose square reaches this row: 2 y in [2 row - w, 2 row + w],
      // within the segment.
      const __int128 ya = std::max<__int128>(2 * static_cast<__int128>(row) - w, 2 * yMin);
      const __int128 yb = std::min<__int128>(2 * static_cast<__int128>(row) + w, 2 * yMax);
      if (ya > yb) continue;
      const __int128 xa = 2 * x0 * den + (ya - 2 * y0) * dx * sign;
      const __int128 xb = 2 * x0 * den + (yb - 2 * y0) * dx * sign;
      left2 = std::min(xa, xb);
      right2 = std::max(xa, xb);
      den2 = den;
    }
    // Columns c with left2 / den2 - w <= 2 c < right2 / den2 + w.
    const __int128 first = -FloorDiv(w * den2 - left2, 2 * den2);
    const __int128 end = -FloorDiv(-(right2 + w * den2), 2 * den2);
    const int64_t from = Clamp(first, 0, s.width);
    const int64_t to = Clamp(end, 0, s.width);
    if (from < to) FillSpan(s, row, from, to, argb);
  }
}

}  // namespace

RasterCanvas::RasterCanvas(int32_t width, int32_t height, TColor fill) {
  if (width > 0 && height > 0) {
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull()) throw std::bad_alloc();
    image_.fill(ToQRgb(fill));
  }
}

RasterCanvas RasterCanvas::Transparent(int32_t width, int32_t height) {
  RasterCanvas canvas;
  if (width > 0 && height > 0) {
    canvas.image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.image_.isNull()) throw std::bad_alloc();
    canvas.image_.fill(Qt::transparent);
  }
  return canvas;
}

int32_t RasterCanvas::Width() const {
  return image_.width();
}
int32_t RasterCanvas::Height() const {
  return image_.height();
}

TColor RasterCanvas::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
  if (!ThirtyTwoBits(image_)) return FromQRgb(image_.pixel(x, y));
  return FromQRgb(reinterpret_cast<const uint32_t*>(image_.constScanLine(y))[x]);
}

const QImage& RasterCanvas::Image() const {
  return image_;
}
QImage& RasterCanvas::Image() {
  return image_;
}

TColor RasterCanvas::PenColor() const {
  return penColor_;
}
TColor RasterCanvas::BrushColor() const {
  return brushColor_;
}
int32_t RasterCanvas::PenX() const {
  return penX_;
}
int32_t RasterCanvas::PenY() const {
  return penY_;
}

void RasterCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const std::optional<RectangleParts> parts = SplitRectangle(x1, y1, x2, y2, penWidth_);
  if (!parts) return;
  const CanvasArea& inside = parts->inside;
  FillArea(inside.left, inside.top, inside.right, inside.bottom, ToQRgb(brushColor_));
  for (const CanvasArea& band : parts->bands)
    FillArea(band.left, band.top, band.right, band.bottom, ToQRgb(penColor_));
}

void RasterCanvas::MoveTo(int32_t x, int32_t y) {
  penX_ = x;
  penY_ = y;
}

void RasterCanvas::LineTo(int32_t x, int32_t y) {
  DrawLine(penX_, penY_, x, y, ToQRgb(penColor_));
  penX_ = x;
  penY_ = y;
}

void RasterCanvas::PolylineTo(const int32_t* xs, const int32_t* ys, const TColor* colors,
                              int32_t count) {
  if (count <= 0) return;
  if (image_.isNull()) {
    penColor_ = colors[count - 1];
    penX_ = xs[count - 1];
    penY_ = ys[count - 1];
    return;
  }
  if (penWidth_ > 1) {
    TCanvas::PolylineTo(xs, ys, colors, count);
    return;
  }
  const Surface s = SurfaceOf(image_);
  int32_t x = penX_;
  int32_t y = penY_;
  constexpr int32_t kBlock = 8;
  for (int32_t k = 0; k < count;) {
    // A slow curve repeats its points many times over, and a zoomed view leaves long runs of them
    // beyond one edge, where their segments draw nothing: skip whole blocks of either at once.
    if (count - k >= kBlock) {
      uint32_t moved = 0;
      bool left = x < 0, above = y < 0, right = x >= s.width, below = y >= s.height;
      for (int32_t j = k; j < k + kBlock; ++j) {
        moved |= (static_cast<uint32_t>(xs[j]) ^ static_cast<uint32_t>(x)) |
                 (static_cast<uint32_t>(ys[j]) ^ static_cast<uint32_t>(y));
        left &= xs[j] < 0;
        above &= ys[j] < 0;
        right &= xs[j] >= s.width;
        below &= ys[j] >= s.height;
      }
      if (moved == 0 || left || above || right || below) {
        x = xs[k + kBlock - 1];
        y = ys[k + kBlock - 1];
        k += kBlock;
        continue;
      }
    }
    // A segment whose two ends lie beyond one edge draws nothing: a zoomed view meets long runs
    // of them, which cost these compares and not a line each.
    const int32_t nx = xs[k], ny = ys[k];
    const bool beyond = (x < 0 && nx < 0) || (y < 0 && ny < 0) || (x >= s.width && nx >= s.width) ||
                        (y >= s.height && ny >= s.height);
    if (!beyond && (nx != x || ny != y)) ThinLine(s, x, y, nx, ny, ToQRgb(colors[k]));
    x = xs[k];
    y = ys[k];
    ++k;
  }
  penColor_ = colors[count - 1];
  penX_ = x;
  penY_ = y;
}

void RasterCanvas::AssignFont(const TFont& font) {
  CanvasState::AssignFont(font);
  qfont_.reset();
}

void RasterCanvas::SetFontHeight(int32_t height) {
  CanvasState::SetFontHeight(height);
  qfont_.reset();
}

void RasterCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFont& font = CurrentQFont();
  const QFontMetrics metrics = image_.isNull() ? QFontMetrics(font) : QFontMetrics(font, &image_);
  const int64_t right = static_cast<int64_t>(x) + metrics.horizontalAdvance(qtext);
  const int64_t bottom = static_cast<int64_t>(y) + CellHeight(metrics);
  FillArea(x, y, right, bottom, ToQRgb(brushColor_));

  const int64_t clipLeft = std::max<int64_t>(x, 0);
  const int64_t clipTop = std::max<int64_t>(y, 0);
  const int64_t clipRight = std::min<int64_t>(right, image_.width());
  const int64_t clipBottom = std::min<int64_t>(bottom, image_.height());
  if (clipLeft < clipRight && clipTop < clipBottom) {
    QPainter painter(&image_);
    painter.setClipRect(QRect(static_cast<int>(clipLeft), static_cast<int>(clipTop),
                              static_cast<int>(clipRight - clipLeft),
                              static_cast<int>(clipBottom - clipTop)));
    painter.setFont(font);
    painter.setPen(ToQColor(font_.color));
    painter.drawText(QPointF(static_cast<double>(x), static_cast<double>(y) + metrics.ascent()),
                     qtext);
  }
  penX_ = SaturateInt32(right);
  penY_ = y;
}

void RasterCanvas::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
  if (image_.isNull()) return;
  const Surface s = SurfaceOf(image_);
  if (penWidth_ > 1) {
    WideLine(s, x0, y0, x1, y1, penWidth_, argb);
  } else {
    ThinLine(s, x0, y0, x1, y1, argb);
  }
}

// Fills columns left..right-1 and rows top..bottom-1, clipped to the surface.
void RasterCanvas::FillArea(int64_t left, int64_t top, int64_t right, int64_t bottom,
                            uint32_t argb) {
  if (image_.isNull()) return;
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, image_.width());
  bottom = std::min<int64_t>(bottom, image_.height());
  if (left >= right || top >= bottom) return;
  const Surface s = SurfaceOf(image_);
  for (int64_t row = top; row < bottom; ++row)
    FillSpan(s, row, left, right, argb);
}

const QFont& RasterCanvas::CurrentQFont() {
  if (!qfont_) qfont_ = ToQFont(font_, image_.isNull() ? nullptr : &image_);
  return *qfont_;
}
