// A painter canvas for vector pages (PDF): takes the curve's real coordinates and strokes each
// run of one colour as one path, so the file holds a path per run instead of one per segment.
#pragma once

#include <cstdint>

#include "platform/canvas/color_runs.h"
#include "platform/canvas/painter_canvas.h"

class VectorCanvas final : public PainterCanvas {
 public:
  // `antialias` sets the painter's hint for the curve; text and boxes are drawn as on the page.
  VectorCanvas(QPainter& painter, bool antialias);

  bool TakesExactPoints() const override;
  void MoveToExact(double x, double y) override;
  void PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                       int32_t count) override;

  // Anything else drawn first strokes the runs gathered so far, which keeps the stacking order.
  void SetPenWidth(int32_t width) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;

  // Strokes the runs still gathered; call it once the figure is painted.
  void Finish();

 private:
  QPainter& painter_;
  bool antialias_;
  ColorRuns runs_;
};
