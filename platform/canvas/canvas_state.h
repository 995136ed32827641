// The pen, brush and font a surface keeps between drawing calls, with the setters every surface
// shares. A surface that must act on a change (write out its gathered runs, pass the pen on to a
// painter, forget a cached font) overrides the setter and calls this one.
#pragma once

#include <QFontMetrics>
#include <cstdint>

#include "engine/paint/canvas.h"

class CanvasState : public TCanvas {
 public:
  void SetPenColor(TColor color) override { penColor_ = color; }
  void SetPenWidth(int32_t width) override {
    if (width >= 0) penWidth_ = width;
  }
  int32_t PenWidth() const override { return penWidth_; }
  void SetBrushColor(TColor color) override { brushColor_ = color; }
  void AssignFont(const TFont& font) override { font_ = font; }
  void SetFontHeight(int32_t height) override { font_.height = height; }
  void SetFontColor(TColor color) override { font_.color = color; }

 protected:
  // The height of a text's box drawn with `metrics` of the current font: a positive font height
  // is the cell itself, even where the font's own cell falls a pixel short of it.
  int CellHeight(const QFontMetrics& metrics) const {
    return font_.height > 0 ? font_.height : metrics.height();
  }

  // A one-pixel black pen, a white brush and the default font, as a new bitmap's surface has.
  TColor penColor_ = 0;
  int32_t penWidth_ = 1;
  TColor brushColor_ = 0xFFFFFF;
  TFont font_;
};
