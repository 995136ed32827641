/*
 * Writes a number as fixed three-decimal text, whatever the locale, then trims it: 2.500 becomes
 * "2.5" and 3.000 becomes "3".
 */
#include "output/plot/plot_number.h"

#include <charconv>
#include <cmath>
#include <string_view>

void AppendPlotNumber(std::string& out, double value) {
  // Catches -0.0004, which would otherwise round to "-0.000" and trim to "-0".
  if (std::abs(value) < 0.0005) value = 0;
  char buffer[32];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  while (text.back() == '0')
    text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  out += text;
}

std::string PlotNumber(double value) {
  std::string out;
  AppendPlotNumber(out, value);
  return out;
}
