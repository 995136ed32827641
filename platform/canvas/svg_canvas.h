// A TCanvas that writes an SVG document: background and text boxes as rectangles, the curve as
// one path per run of one colour with its real coordinates to two decimals, the legend as text.
// Not QSvgGenerator: it repeats the whole pen style at every change of colour and fixes its own
// number format, where this file wants a path per colour run in hundredths, a style sheet for the
// wheel's colours and named groups for a design's layers.
#pragma once

#include <QByteArray>
#include <QXmlStreamWriter>
#include <cstdint>
#include <string>

#include "platform/canvas/canvas_state.h"
#include "platform/canvas/color_runs.h"

class SvgCanvas final : public CanvasState {
 public:
  // A width x height document in pixels carrying `title` and `description`. Without
  // `antialias` the curve asks viewers for crisp edges.
  SvgCanvas(int32_t width, int32_t height, const std::string& title, const std::string& description,
            bool antialias);

  void SetPenWidth(int32_t width) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  bool TakesExactPoints() const override;
  void MoveToExact(double x, double y) override;
  void PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                       int32_t count) override;
  // A group with the id "layer-<number>".
  void BeginLayer(int32_t number) override;
  void EndLayer() override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;

  // Ends the document and hands over its bytes; nothing may be drawn after it.
  QByteArray Finish();

 private:
  void WriteRuns();

  QByteArray bytes_;
  QXmlStreamWriter xml_;
  bool antialias_;
  int32_t x_ = 0;
  int32_t y_ = 0;
  ColorRuns runs_;
};
