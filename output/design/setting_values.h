// Single values of the settings text and the command line, read and written one way for both:
// whole numbers, angles with two decimals, colours and sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paint/canvas.h"

// A whole number: ASCII digits only, so no sign, blank, exponent or empty text. Digits beyond
// int32_t are kTooBig, which callers report as out of range.
struct WholeNumber {
  enum class Kind { kValue, kMalformed, kTooBig } kind;
  int32_t value = 0;
};
WholeNumber ParseWholeNumber(std::string_view text);

// The whole text as a number in [lo, hi], or nullopt.
std::optional<int32_t> WholeNumberIn(std::string_view text, int32_t lo, int32_t hi);

// Degrees with at most two decimals ("-12.5", "360", "0.25"), in hundredths: an optional minus,
// digits, then optionally a point and one or two digits. nullopt for anything else or beyond
// int32_t.
std::optional<int32_t> ParseHundredths(std::string_view text);
// The shortest text ParseHundredths reads back as `hundredths`: "12.5", "-0.05", "360".
std::string FormatHundredths(int32_t hundredths);

// "#rrggbb" in either case, as a TColor (0x00BBGGRR).
std::optional<TColor> ParseHexColor(std::string_view text);
// "#rrggbb" in lower case.
std::string FormatHexColor(TColor color);

// "wheel" (empty: the colour wheel) or 1..maxCount colours "#rrggbb" separated by commas, blanks
// around each allowed.
std::optional<std::vector<TColor>> ParseColorList(std::string_view text, size_t maxCount);
std::string FormatColorList(const std::vector<TColor>& colors);

struct PictureSize {
  int32_t width;
  int32_t height;
};
// "WxH" (or "WXH") with each side in [lo, hi]; blanks around either number allowed.
std::optional<PictureSize> ParseSize(std::string_view text, int32_t lo, int32_t hi);

// The text without leading and trailing blanks (space, tab, CR, LF).
std::string_view TrimBlanks(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// 'text', as messages quote what was given; control characters are shown as \n, \r, \t or
// \xNN so that a message stays on one line.
std::string Quoted(std::string_view text);
