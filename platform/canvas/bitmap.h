// TBitmap: an off-screen picture with a drawing surface, sized width first and height second,
// that starts white; Save paints into one and writes its pixels to a file.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "platform/canvas/raster_canvas.h"

class TBitmap {
 public:
  // 0 x 0, no pixels.
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // As soon as both dimensions are above 0 the bitmap holds that many pixels, all white, under a
  // fresh surface (white brush, one-pixel black pen); any change of size starts over from white,
  // and a dimension of 0 or less drops the pixels. Setting the current value changes nothing.
  // Raises GyrelError kOutOfResourcesMessage when the pixels cannot be allocated; the bitmap is
  // then left without pixels.
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  int32_t Width() const;
  int32_t Height() const;
  // A transparent bitmap's pixels start with alpha 0 instead of white, for pictures without a
  // background; changing it starts over as a change of size does.
  void SetTransparent(bool transparent);
  bool Transparent() const;

  // The drawing surface over the pixels; asking a bitmap without pixels for it is a programming
  // error (std::logic_error).
  RasterCanvas& Canvas();
  // The pixels (Format_RGB32, or Format_ARGB32_Premultiplied when transparent); a null image while
  // the bitmap has none.
  const QImage& Pixels() const;

 private:
  void Resize(int32_t width, int32_t height);

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool transparent_ = false;
  std::unique_ptr<RasterCanvas> canvas_;
};
