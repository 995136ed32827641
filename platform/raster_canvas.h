// A TCanvas on a 32-bit pixel buffer: own integer line rasterizer, clipped to the buffer, and
// text through Qt on the same pixels. The window image and TBitmap both draw through it.
#pragma once

#include <QImage>
#include <cstdint>

#include "engine/canvas.h"

class RasterCanvas final : public TCanvas {
 public:
  // width x height pixels, every one `fill`; a one-pixel black pen, a white brush and the
  // default font, as a new bitmap's surface has.
  RasterCanvas(int32_t width, int32_t height, TColor fill = 0xFFFFFF);

  int32_t Width() const;
  int32_t Height() const;
  // The pixel at (x, y) as 0x00BBGGRR.
  TColor Pixel(int32_t x, int32_t y) const;
  // The pixels as a Format_RGB32 image (0xFFRRGGBB per pixel).
  const QImage& Image() const;
  QImage& Image();

  void SetPenColor(TColor color) override;
  void SetPenWidth(int32_t width) override;
  int32_t PenWidth() const override;
  void SetBrushColor(TColor color) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void AssignFont(const TFont& font) override;
  void SetFontHeight(int32_t height) override;
  void SetFontColor(TColor color) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;

 private:
  QImage image_;
  // (further state is the implementation's)
};
