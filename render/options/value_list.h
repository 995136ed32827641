// The values a sweep option takes: one number, or a list of numbers and ranges such as
// "10,20-30/5", checked against the values the option allows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "output/design/setting_values.h"

// The values an option allows: lo..hi, or only the listed ones when `only` is not empty. With
// `hundredths`, values are written as degrees with up to two decimals and kept in hundredths, and
// a negative lo lets a value start with a minus ("-90--30/15" runs from -90 to -30).
struct ValueDomain {
  int32_t lo;
  int32_t hi;
  std::vector<int32_t> only;
  bool hundredths = false;

  bool Allows(int32_t value) const;
  // "10..144", "-360..360", or "1, 2, 3, 6, 9 or 18".
  std::string Describe() const;
  // A value as it is written: "12.5" for 1250 hundredths.
  std::string Show(int32_t value) const;
};

// Why a value text was refused, in words that follow "--option: ".
struct ValueListError {
  std::string message;
};

// Every value of `text` in the order written: items separated by commas, each N, N-M or N-M/S
// (from N up to M by S). Refuses empty items, malformed numbers, ranges that run backwards, a
// step of 0, values the domain does not allow and a value given twice.
std::variant<std::vector<int32_t>, ValueListError> ParseValueList(std::string_view text,
                                                                  const ValueDomain& domain);

// Whether `text` is written as a list or a range rather than as one number.
bool IsListOrRange(std::string_view text);
