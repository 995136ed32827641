// A TCanvas for tests that records every call the painter makes, in order, and the figure painted
// on one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/paint/canvas.h"
#include "engine/paint/figure.h"

// One call as plain data. What a to d mean depends on op, and slots a call doesn't use keep 0 or
// the empty text, so the defaulted equality compares whole calls: a LineTo(3, 4) equals {kLineTo,
// 3, 4}.
struct CanvasCall {
  enum Op {
    kPenColor,
    kPenWidth,
    kBrushColor,
    kRectangle,
    kMoveTo,
    kLineTo,
    kAssignFont,
    kFontHeight,
    kFontColor,
    kTextOut
  };
  Op op;
  int32_t a = 0, b = 0, c = 0, d = 0;
  std::string text = {};
  bool operator==(const CanvasCall&) const = default;
};

class RecordingCanvas : public TCanvas {
 public:
  std::vector<CanvasCall> calls;

  void SetPenColor(TColor color) override { calls.push_back({CanvasCall::kPenColor, color}); }
  void SetPenWidth(int32_t width) override {
    calls.push_back({CanvasCall::kPenWidth, width});
    // A negative width is recorded but not taken over: after 3 and then -1, calls holds both while
    // PenWidth() still returns 3.
    if (width >= 0) width_ = width;
  }
  int32_t PenWidth() const override { return width_; }
  void SetBrushColor(TColor color) override { calls.push_back({CanvasCall::kBrushColor, color}); }
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    calls.push_back({CanvasCall::kRectangle, x1, y1, x2, y2});
  }
  void MoveTo(int32_t x, int32_t y) override { calls.push_back({CanvasCall::kMoveTo, x, y}); }
  void LineTo(int32_t x, int32_t y) override { calls.push_back({CanvasCall::kLineTo, x, y}); }
  void AssignFont(const TFont& font) override {
    // Charset, height and colour go to a, b and c; the 0 fills d so that the name lands in text.
    calls.push_back({CanvasCall::kAssignFont, font.charset, font.height, font.color, 0, font.name});
  }
  void SetFontHeight(int32_t height) override {
    calls.push_back({CanvasCall::kFontHeight, height});
  }
  void SetFontColor(TColor color) override { calls.push_back({CanvasCall::kFontColor, color}); }
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    calls.push_back({CanvasCall::kTextOut, x, y, 0, 0, text});
  }

  // The calls of one kind, in order.
  std::vector<CanvasCall> Only(CanvasCall::Op op) const {
    std::vector<CanvasCall> out;
    for (const CanvasCall& call : calls) {
      if (call.op == op) out.push_back(call);
    }
    return out;
  }

 private:
  // What PenWidth() returns until a width of 0 or more is set.
  int32_t width_ = 1;
};

// The calls PaintFigure makes for a w x h surface.
inline RecordingCanvas Paint(int32_t w, int32_t h, int32_t background, const FigureSettings& s,
                             CurveKernel kernel = CurveKernel::kScalar) {
  // A new canvas for each painting, so the result holds the calls of this one alone, starting from
  // pen width 1.
  RecordingCanvas canvas;
  PaintFigure(canvas, w, h, background, s, kernel);
  return canvas;
}
