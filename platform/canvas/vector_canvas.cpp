/*
 * Gathers exact curve points as colour runs and strokes them through the same painter that the
 * base class draws with. Meanwhile the base class is kept at the rounded position and the latest
 * colour, so whole-pixel calls can take over at any point. Runs still gathered when the figure
 * ends appear only after a call to Finish.
 */
#include "platform/canvas/vector_canvas.h"

#include <QPainter>

#include "engine/rounding.h"

VectorCanvas::VectorCanvas(QPainter& painter, bool antialias)
    : PainterCanvas(painter), painter_(painter), antialias_(antialias) {}

bool VectorCanvas::TakesExactPoints() const {
  return true;
}

void VectorCanvas::MoveToExact(double x, double y) {
  runs_.MoveTo(x, y);
  // Calls the base class directly, since this class's own MoveTo would stroke the runs and restart
  // them at the rounded point.
  PainterCanvas::MoveTo(RoundToInt32(x), RoundToInt32(y));
}

void VectorCanvas::PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                                   int32_t count) {
  if (count <= 0) return;
  for (int32_t k = 0; k < count; ++k)
    runs_.LineTo(xs[k], ys[k], colors[k]);
  SetPenColor(colors[count - 1]);
  PainterCanvas::MoveTo(RoundToInt32(xs[count - 1]), RoundToInt32(ys[count - 1]));
}

void VectorCanvas::SetPenWidth(int32_t width) {
  Finish();
  PainterCanvas::SetPenWidth(width);
}

void VectorCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Finish();
  PainterCanvas::Rectangle(x1, y1, x2, y2);
}

void VectorCanvas::MoveTo(int32_t x, int32_t y) {
  Finish();
  runs_.MoveTo(x, y);
  PainterCanvas::MoveTo(x, y);
}

void VectorCanvas::LineTo(int32_t x, int32_t y) {
  Finish();
  runs_.MoveTo(x, y);
  PainterCanvas::LineTo(x, y);
}

void VectorCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  Finish();
  PainterCanvas::TextOut(x, y, text);
}

void VectorCanvas::Finish() {
  if (runs_.Empty()) return;
  // Remembered and put back, so the curve's setting does not spread to boxes drawn later.
  const bool hinted = painter_.testRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::Antialiasing, antialias_);
  PaintColorRuns(painter_, runs_, PenWidth());
  painter_.setRenderHint(QPainter::Antialiasing, hinted);
  runs_.Clear();
}
