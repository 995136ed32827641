/*
 * Converts single values between text and the integers, colours and sizes a design stores.
 * ParseWholeNumber is the base of the number readers: WholeNumberIn adds a range, ParseHundredths
 * reads the part before the point with it, and ParseSize reads both sides through WholeNumberIn.
 * The size and colour list readers trim blanks around their parts, while the number and
 * single-colour readers refuse them, so a caller that allows blanks trims first. No state is kept
 * between calls.
 */
#include "output/design/setting_values.h"

#include <algorithm>
#include <charconv>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True for an empty text too, so callers check for emptiness themselves.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int32_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

WholeNumber ParseWholeNumber(std::string_view text) {
  // The digit check comes first because from_chars would take a leading minus and stop quietly at
  // the first other character. After it the whole text is consumed, so `end` needs no look: "007"
  // gives 7, "2147483648" is kTooBig.
  if (text.empty() || !AllDigits(text)) return {WholeNumber::Kind::kMalformed};
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return {WholeNumber::Kind::kTooBig};
  return {WholeNumber::Kind::kValue, value};
}

std::optional<int32_t> WholeNumberIn(std::string_view text, int32_t lo, int32_t hi) {
  const WholeNumber number = ParseWholeNumber(text);
  if (number.kind != WholeNumber::Kind::kValue || number.value < lo || number.value > hi)
    return std::nullopt;
  return number.value;
}

std::optional<int32_t> ParseHundredths(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  // The sign is taken off here and put back at the end: the whole part of "-0.05" is 0, which
  // could not carry it.
  if (negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Refuses "12." and "1.234"; ".5" passes here but fails below, as its whole part is empty.
  if (point != std::string_view::npos &&
      (fraction.empty() || fraction.size() > 2 || !AllDigits(fraction)))
    return std::nullopt;
  const WholeNumber number = ParseWholeNumber(whole);
  if (number.kind != WholeNumber::Kind::kValue) return std::nullopt;
  // 64 bits, since a whole part near the int32_t limit overflows when multiplied by 100. The range
  // is checked after the sign is applied, so "-21474836.48" still fits.
  int64_t hundredths = int64_t{number.value} * 100;
  if (!fraction.empty()) {
    // A single digit counts tenths: "12.5" gives 1200 + 50 = 1250, while "12.05" gives 1205.
    hundredths += (fraction[0] - '0') * 10 + (fraction.size() == 2 ? fraction[1] - '0' : 0);
  }
  if (negative) hundredths = -hundredths;
  if (hundredths < INT32_MIN || hundredths > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(hundredths);
}

std::string FormatHundredths(int32_t hundredths) {
  // Widened before negating, because the magnitude of INT32_MIN does not fit int32_t.
  const int64_t magnitude = hundredths < 0 ? -int64_t{hundredths} : int64_t{hundredths};
  std::string text = hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  const int64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    // A trailing zero is dropped: 1250 gives "12.5", while 5 keeps its leading zero as "0.05".
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

std::optional<TColor> ParseHexColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  TColor rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const std::optional<int32_t> digit = HexDigit(text[i]);
    if (!digit) return std::nullopt;
    // "#ff8800" gathers as 0xFF8800; swapping the outer bytes at the end gives 0x0088FF.
    rgb = (rgb << 4) | static_cast<TColor>(*digit);
  }
  // Written red first; kept red in the low byte.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

std::string FormatHexColor(TColor color) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#";
  for (const int shift : {0, 8, 16}) {
    const TColor byte = (color >> shift) & 0xFF;
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

std::optional<std::vector<TColor>> ParseColorList(std::string_view text, size_t maxCount) {
  text = TrimBlanks(text);
  if (EqualsIgnoringCase(text, "wheel")) return std::vector<TColor>();
  std::vector<TColor> colors;
  while (true) {
    const size_t comma = std::min(text.find(','), text.size());
    const std::optional<TColor> color = ParseHexColor(TrimBlanks(text.substr(0, comma)));
    // An empty piece is no colour, so "#ff8800," is refused and an empty vector can come from
    // "wheel" alone. The count is tested before adding, so exactly maxCount colours pass.
    if (!color || colors.size() == maxCount) return std::nullopt;
    colors.push_back(*color);
    if (comma == text.size()) return colors;
    text.remove_prefix(comma + 1);
  }
}

std::string FormatColorList(const std::vector<TColor>& colors) {
  if (colors.empty()) return "wheel";
  std::string text;
  for (const TColor color : colors) {
    if (!text.empty()) text += ',';
    text += FormatHexColor(color);
  }
  return text;
}

std::optional<PictureSize> ParseSize(std::string_view text, int32_t lo, int32_t hi) {
  // Splits at the first x; a second one, as in "800x600x2", stays in the height and fails as a
  // number.
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = WholeNumberIn(TrimBlanks(text.substr(0, x)), lo, hi);
  const auto h = WholeNumberIn(TrimBlanks(text.substr(x + 1)), lo, hi);
  // Half a size is no size.
  if (!w || !h) return std::nullopt;
  return PictureSize{*w, *h};
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters of `b`
  // as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters;
    // unsigned, they pass through unchanged, which keeps UTF-8 text whole.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      quoted.push_back(c);
      continue;
    }
    // A control character given in an argument or a file would break the message's one line or
    // upset the terminal, so it is shown as an escape.
    static constexpr char kHex[] = "0123456789abcdef";
    if (c == '\n' || c == '\r' || c == '\t') {
      quoted += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    }
  }
  quoted.push_back('\'');
  return quoted;
}
