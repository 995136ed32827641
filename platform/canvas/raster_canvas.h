// A TCanvas on a 32-bit pixel buffer: own integer line rasterizer, clipped to the buffer, and
// text through Qt on the same pixels. The window image and TBitmap both draw through it.
#pragma once

#include <QFont>
#include <QImage>
#include <cstdint>
#include <optional>

#include "platform/canvas/canvas_state.h"

class RasterCanvas final : public CanvasState {
 public:
  // width x height pixels, every one `fill`; a one-pixel black pen, a white brush and the
  // default font, as a new bitmap's surface has. A width or height below 1 gives an empty
  // surface on which every drawing operation does nothing.
  RasterCanvas(int32_t width, int32_t height, TColor fill = 0xFFFFFF);
  // The same with every pixel transparent (alpha 0) until something is drawn on it; whatever is
  // drawn is opaque, save the edges of text and of smoothed lines.
  static RasterCanvas Transparent(int32_t width, int32_t height);

  int32_t Width() const;
  int32_t Height() const;
  // The pixel at (x, y) as 0x00BBGGRR; 0 outside the surface.
  TColor Pixel(int32_t x, int32_t y) const;
  // The pixels as a Format_RGB32 image (0xFFRRGGBB per pixel); on a transparent surface a
  // Format_ARGB32_Premultiplied one.
  const QImage& Image() const;
  QImage& Image();

  TColor PenColor() const;
  TColor BrushColor() const;
  int32_t PenX() const;
  int32_t PenY() const;

  // Corners given the wrong way round are swapped first, so the rectangle always covers the
  // columns between the two x values (the larger one left out) and likewise the rows. A pen
  // wider than one pixel draws its outline inside the rectangle.
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  // A one-pixel line steps along its longer axis; the other coordinate at step k is k times the
  // slope rounded with halves away from the start. A wider pen covers every pixel whose centre
  // lies in the shape swept by a pen-width square moving from the start to the end point. A line
  // from a point to itself draws nothing.
  void LineTo(int32_t x, int32_t y) override;
  void PolylineTo(const int32_t* xs, const int32_t* ys, const TColor* colors,
                  int32_t count) override;
  void AssignFont(const TFont& font) override;
  void SetFontHeight(int32_t height) override;
  // The box covers the text's advance width and the cell height (a positive font height, else
  // the font's own); the text is clipped to it.
  void TextOut(int32_t x, int32_t y, const std::string& text) override;

 private:
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);
  void FillArea(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t argb);
  const QFont& CurrentQFont();

  RasterCanvas() = default;

  QImage image_;
  std::optional<QFont> qfont_;  // font_ made into a QFont; rebuilt after every font change
  int32_t penX_ = 0;
  int32_t penY_ = 0;
};
