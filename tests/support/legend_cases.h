// Where the legend's ten lines stand on surfaces of several sizes, shared by the call-level and
// pixel-level tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

struct LegendCase {
  int32_t w, h;   // the surface
  int32_t x;      // left edge of every line
  int32_t pitch;  // line n of the first eight stands at (15 + n) x pitch, line 10 at 26 x pitch
  int32_t large, small;  // text cell heights of lines 1 to 8 and of lines 9 and 10
  int32_t credit;        // top of line 9

  // Top edge and cell height of line 1 to 10.
  constexpr int32_t Top(int line) const {
    return line <= 8 ? (15 + line) * pitch : line == 9 ? credit : 26 * pitch;
  }
  constexpr int32_t Cell(int line) const { return line <= 8 ? large : small; }
};

inline constexpr LegendCase kLegendCases[] = {
    {640, 480, 475, 16, 13, 10, 403},
    {800, 600, 593, 20, 16, 12, 504},
    {1024, 768, 759, 25, 20, 15, 630},
    {1280, 960, 949, 32, 26, 19, 806},
    {632, 453, 447, 15, 12, 9, 378},
    // Below 30 rows the pitch is 0: every line at the top.
    {40, 29, 28, 0, 0, 0, 0},
};

// Cases are named and printed by their surface: "Surface640x480".
inline std::string LegendCaseName(const testing::TestParamInfo<LegendCase>& info) {
  return "Surface" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

inline void PrintTo(const LegendCase& c, std::ostream* out) {
  *out << c.w << " x " << c.h;
}
