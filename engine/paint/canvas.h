// The drawing surface the figure engine paints on: exactly the operations the painter and its
// legend use. The window image, the saved bitmap and the printer page each provide one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/rounding.h"

// A colour laid out 0x00BBGGRR: red in the low byte.
using TColor = int32_t;

// A font description as plain data, so the engine can hand one font to a surface without
// knowing any toolkit.
struct TFont {
  std::string name;     // face name, UTF-8
  int32_t charset = 1;  // 128 is Shift-JIS; surfaces without character sets ignore it
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int32_t pitch = 0;   // 0 default, 1 fixed, 2 variable
  int32_t height = 0;  // > 0 cell height in pixels, < 0 character height, 0 default
  TColor color = 0;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  virtual void SetPenColor(TColor color) = 0;
  // A negative width is ignored.
  virtual void SetPenWidth(int32_t width) = 0;
  virtual int32_t PenWidth() const = 0;
  virtual void SetBrushColor(TColor color) = 0;

  // Outlined with the pen, filled with the brush; covers columns x1..x2-1 and rows y1..y2-1.
  virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // Draws from the current position to (x, y), leaving out the end pixel, which becomes the
  // current position.
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // For each k: SetPenColor(colors[k]), then LineTo(xs[k], ys[k]). One call per batch of curve
  // points instead of two per point; a surface may override it with the same result.
  virtual void PolylineTo(const int32_t* xs, const int32_t* ys, const TColor* colors,
                          int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
      SetPenColor(colors[k]);
      LineTo(xs[k], ys[k]);
    }
  }

  // Surfaces that keep real coordinates (vector files) take the curve's points unrounded through
  // the two calls below; the others are handed pixels.
  virtual bool TakesExactPoints() const { return false; }
  virtual void MoveToExact(double x, double y) { MoveTo(RoundToInt32(x), RoundToInt32(y)); }
  // As PolylineTo, with unrounded points.
  virtual void PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                               int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
      SetPenColor(colors[k]);
      LineTo(RoundToInt32(xs[k]), RoundToInt32(ys[k]));
    }
  }

  // Where a design's layer begins and ends, numbered from 1 bottom first, for surfaces that keep
  // layers apart (an SVG's groups); the others draw on as if nothing happened.
  virtual void BeginLayer(int32_t number) { static_cast<void>(number); }
  virtual void EndLayer() {}

  // Takes over face, character set, style, pitch, height and colour.
  virtual void AssignFont(const TFont& font) = 0;
  virtual void SetFontHeight(int32_t height) = 0;
  virtual void SetFontColor(TColor color) = 0;
  // Text in the font colour over an opaque box in the brush colour, anchored at the top left;
  // the current position moves to the end of the text.
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
};
