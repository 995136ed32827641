// A raster canvas whose curve is drawn smoothed: the curve's real coordinates are stroked with
// Qt's anti-aliasing, while the background, boxes and text are the raster canvas's own pixels.
#pragma once

#include <cstdint>

#include "platform/canvas/color_runs.h"
#include "platform/canvas/raster_canvas.h"

class SmoothCurveCanvas final : public TCanvas {
 public:
  // Draws on `raster`, which must outlive this canvas.
  explicit SmoothCurveCanvas(RasterCanvas& raster);

  void SetPenColor(TColor color) override;
  void SetPenWidth(int32_t width) override;
  int32_t PenWidth() const override;
  void SetBrushColor(TColor color) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  bool TakesExactPoints() const override;
  void MoveToExact(double x, double y) override;
  void PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                       int32_t count) override;
  void AssignFont(const TFont& font) override;
  void SetFontHeight(int32_t height) override;
  void SetFontColor(TColor color) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;

  // Strokes the runs still gathered; call it once the figure is painted.
  void Finish();

 private:
  RasterCanvas& raster_;
  ColorRuns runs_;
};
