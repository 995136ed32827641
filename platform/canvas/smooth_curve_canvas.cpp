/*
 * Splits a figure between two ways of drawing on one image. Exact curve points are gathered as
 * colour runs, while boxes, whole-pixel lines and text go straight to the raster canvas. Those
 * calls, and a change of pen width, stroke the gathered runs first, so that later drawing lands on
 * top. A last call to Finish is needed, or the final curve never reaches the image.
 */
#include "platform/canvas/smooth_curve_canvas.h"

#include <QPainter>

#include "engine/rounding.h"

SmoothCurveCanvas::SmoothCurveCanvas(RasterCanvas& raster) : raster_(raster) {}

void SmoothCurveCanvas::SetPenColor(TColor color) {
  raster_.SetPenColor(color);
}

void SmoothCurveCanvas::SetPenWidth(int32_t width) {
  // Finish strokes with the width the raster canvas holds at that moment, so the old curve must go
  // out before the width changes.
  Finish();
  raster_.SetPenWidth(width);
}

int32_t SmoothCurveCanvas::PenWidth() const {
  return raster_.PenWidth();
}

void SmoothCurveCanvas::SetBrushColor(TColor color) {
  raster_.SetBrushColor(color);
}

void SmoothCurveCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Finish();
  raster_.Rectangle(x1, y1, x2, y2);
}

void SmoothCurveCanvas::MoveTo(int32_t x, int32_t y) {
  Finish();
  runs_.MoveTo(x, y);
  raster_.MoveTo(x, y);
}

void SmoothCurveCanvas::LineTo(int32_t x, int32_t y) {
  Finish();
  runs_.MoveTo(x, y);
  raster_.LineTo(x, y);
}

bool SmoothCurveCanvas::TakesExactPoints() const {
  return true;
}

void SmoothCurveCanvas::MoveToExact(double x, double y) {
  runs_.MoveTo(x, y);
  raster_.MoveTo(RoundToInt32(x), RoundToInt32(y));
}

void SmoothCurveCanvas::PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                                        int32_t count) {
  if (count <= 0) return;
  for (int32_t k = 0; k < count; ++k)
    runs_.LineTo(xs[k], ys[k], colors[k]);
  // Leaves the raster canvas with the last point's colour and rounded position, so a following
  // LineTo carries on from there.
  raster_.SetPenColor(colors[count - 1]);
  raster_.MoveTo(RoundToInt32(xs[count - 1]), RoundToInt32(ys[count - 1]));
}

void SmoothCurveCanvas::AssignFont(const TFont& font) {
  raster_.AssignFont(font);
}

void SmoothCurveCanvas::SetFontHeight(int32_t height) {
  raster_.SetFontHeight(height);
}

void SmoothCurveCanvas::SetFontColor(TColor color) {
  raster_.SetFontColor(color);
}

void SmoothCurveCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  Finish();
  raster_.TextOut(x, y, text);
}

void SmoothCurveCanvas::Finish() {
  if (runs_.Empty()) return;
  if (!raster_.Image().isNull()) {
    // One painter for the whole curve: the raster canvas opens its own for text, and a device
    // takes one painter at a time.
    QPainter painter(&raster_.Image());
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintColorRuns(painter, runs_, raster_.PenWidth());
  }
  // Reached for a null image too: its runs are dropped, not kept for later.
  runs_.Clear();
}
