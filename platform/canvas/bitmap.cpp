/*
 * Keeps a size and a transparency flag, and builds the drawing surface from them. Each setter that
 * changes a value goes through Resize, which discards the old surface, so size and transparency
 * must be set before drawing.
 */
#include "platform/canvas/bitmap.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "engine/error.h"

namespace {

// Larger pictures are refused before anything is allocated, as a real bitmap is refused by the
// system: a surface of gigabytes is never what a user wants.
constexpr int64_t kMaxPixelBytes = std::numeric_limits<int32_t>::max();

}  // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int32_t width) {
  if (width != width_) Resize(width, height_);
}

void TBitmap::SetHeight(int32_t height) {
  if (height != height_) Resize(width_, height);
}

int32_t TBitmap::Width() const {
  return width_;
}

int32_t TBitmap::Height() const {
  return height_;
}

void TBitmap::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  // Stored first because Resize reads it to pick the kind of surface.
  transparent_ = transparent;
  Resize(width_, height_);
}

bool TBitmap::Transparent() const {
  return transparent_;
}

RasterCanvas& TBitmap::Canvas() {
  if (!canvas_) throw std::logic_error("TBitmap::Canvas on a bitmap without pixels");
  return *canvas_;
}

const QImage& TBitmap::Pixels() const {
  // One shared null image, so a reference can be returned even without a surface.
  static const QImage none;
  return canvas_ ? canvas_->Image() : none;
}

void TBitmap::Resize(int32_t width, int32_t height) {
  // Dropped before any check, so a throw below leaves no pixels, though the new size stays
  // recorded.
  canvas_.reset();
  width_ = width;
  height_ = height;
  if (width <= 0 || height <= 0) return;
  // Four bytes per pixel allow 536870911 pixels: 23170 x 23170 passes, 23171 x 23171 throws. The
  // 64-bit product cannot overflow.
  if (int64_t{width} * height > kMaxPixelBytes / 4) throw GyrelError(kOutOfResourcesMessage);
  try {
    auto canvas = transparent_
                      ? std::make_unique<RasterCanvas>(RasterCanvas::Transparent(width, height))
                      : std::make_unique<RasterCanvas>(width, height, 0xFFFFFF);
    if (canvas->Image().isNull()) throw GyrelError(kOutOfResourcesMessage);
    canvas_ = std::move(canvas);
  } catch (const std::bad_alloc&) {
    throw GyrelError(kOutOfResourcesMessage);
  }
}
