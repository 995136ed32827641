// A TCanvas on a QPainter, in the painter's device pixels: the surface of a printer page, where a
// font height counts the page's pixels.
#pragma once

#include <QFont>
#include <QPoint>
#include <cstdint>

#include "platform/canvas/canvas_state.h"

class QPainter;

class PainterCanvas : public CanvasState {
 public:
  // Draws through `painter`, which must be active and outlive the canvas. Starts with a one-pixel
  // black pen, a white brush, the default font and the current position (0, 0).
  explicit PainterCanvas(QPainter& painter);

  void SetPenColor(TColor color) override;
  void SetPenWidth(int32_t width) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;

 private:
  void ApplyPen();

  QPainter& painter_;
  QPoint position_;
};
