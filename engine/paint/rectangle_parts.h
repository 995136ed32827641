// How a surface paints TCanvas::Rectangle: the brush fills the inside of an outline one pen wide,
// so that every surface covers the same pixels with the same colours.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

// Columns left..right-1 and rows top..bottom-1; empty when left >= right or top >= bottom.
struct CanvasArea {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
};

struct RectangleParts {
  CanvasArea inside;                // the brush's
  std::array<CanvasArea, 4> bands;  // the pen's: top, bottom, left, right
};

// Corners given the wrong way round are swapped first; nullopt when the rectangle covers no
// pixel. A pen of width 0 still draws one pixel, as a cosmetic pen does.
inline std::optional<RectangleParts> SplitRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                                    int32_t penWidth) {
  const int64_t left = std::min(x1, x2);
  const int64_t right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2);
  const int64_t bottom = std::max(y1, y2);
  if (left == right || top == bottom) return std::nullopt;
  const int64_t pen = std::max<int64_t>(penWidth, 1);
  return RectangleParts{{left + pen, top + pen, right - pen, bottom - pen},
                        {{{left, top, right, std::min(top + pen, bottom)},
                          {left, std::max(bottom - pen, top), right, bottom},
                          {left, top + pen, std::min(left + pen, right), bottom - pen},
                          {std::max(right - pen, left), top + pen, right, bottom - pen}}}};
}
