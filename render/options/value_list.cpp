/*
 * Turns a sweep option's text into its values, or into the first error met from the left.
 * ParseValueList cuts the text at commas, ParseItem reads each piece as a first, last and step,
 * and the loop then expands that range, checking each value against the domain and those already
 * collected. Values stay int32_t, in hundredths where the domain has them, and Show turns them
 * back for messages.
 */
#include "render/options/value_list.h"

#include <algorithm>

namespace {

ValueListError NotAnItem(std::string_view item, const std::string& allowed) {
  return {Quoted(item) + " is not N, N-M or N-M/S with values in " + allowed};
}

ValueListError NotAllowed(std::string_view text, const ValueDomain& domain) {
  return {Quoted(text) + (domain.only.empty() ? " is not in " : " is not one of ") +
          domain.Describe()};
}

// One item's values as a range: N is N-N/1.
struct Range {
  int32_t first;
  int32_t last;
  int32_t step;
};

// One number of an item, as the domain writes them.
WholeNumber ParseNumber(std::string_view text, const ValueDomain& domain) {
  if (!domain.hundredths) return ParseWholeNumber(text);
  const std::optional<int32_t> value = ParseHundredths(text);
  if (!value) return {WholeNumber::Kind::kMalformed};
  return {WholeNumber::Kind::kValue, *value};
}

// Where the range's dash is: past a leading minus when values may be negative.
size_t RangeDash(std::string_view item, const ValueDomain& domain) {
  // "-90--30/15" splits at index 3, not at the sign at 0.
  return item.find('-', domain.lo < 0 ? 1 : 0);
}

std::variant<Range, ValueListError> ParseItem(std::string_view item, const ValueDomain& domain) {
  const std::string allowed = domain.Describe();
  const size_t dash = RangeDash(item, domain);
  const size_t slash = item.find('/');
  if (dash == std::string_view::npos) {
    if (slash != std::string_view::npos) return NotAnItem(item, allowed);
    const WholeNumber number = ParseNumber(item, domain);
    if (number.kind == WholeNumber::Kind::kMalformed) {
      return ValueListError{Quoted(item) +
                            (domain.hundredths ? " is not a number with up to two decimals in "
                                               : " is not a whole number in ") +
                            allowed};
    }
    // A number too big to hold is reported as outside the domain, not as malformed, and its value
    // is not looked at.
    if (number.kind == WholeNumber::Kind::kTooBig || !domain.Allows(number.value)) {
      return NotAllowed(item, domain);
    }
    return Range{number.value, number.value, 1};
  }

  // Past this line any slash follows the dash, which keeps the length slash - dash - 1 below from
  // wrapping, as it would for "5/2-3".
  if (slash != std::string_view::npos && slash < dash) return NotAnItem(item, allowed);
  // A missing step is the text "1", read like a typed one, so with hundredths it means a whole
  // degree (100): "10-12" gives 1000, 1100 and 1200.
  const std::string_view texts[] = {
      item.substr(0, dash),
      item.substr(dash + 1, slash == std::string_view::npos ? slash : slash - dash - 1),
      slash == std::string_view::npos ? std::string_view("1") : item.substr(slash + 1)};
  WholeNumber numbers[3];
  for (int i = 0; i < 3; ++i) {
    numbers[i] = ParseNumber(texts[i], domain);
    if (numbers[i].kind == WholeNumber::Kind::kMalformed) return NotAnItem(item, allowed);
  }
  // The ends lie within lo..hi; a domain of listed values checks each value of the range later.
  const ValueDomain ends{domain.lo, domain.hi, {}, domain.hundredths};
  for (int i = 0; i < 2; ++i) {
    if (numbers[i].kind == WholeNumber::Kind::kTooBig || !ends.Allows(numbers[i].value)) {
      return NotAllowed(texts[i], ends);
    }
  }
  // No step wider than the whole domain is of any use.
  const int32_t widest = std::max(1, domain.hi - domain.lo);
  // A step below 1 would keep the expanding loop in ParseValueList from ending. Where lo equals
  // hi, widest is 1 rather than 0, so a whole-number range such as "5-5" keeps its default step.
  if (numbers[2].kind == WholeNumber::Kind::kTooBig || numbers[2].value < 1 ||
      numbers[2].value > widest) {
    return ValueListError{"step " + Quoted(texts[2]) + " in " + Quoted(item) + " is not in " +
                          domain.Show(1) + ".." + domain.Show(widest)};
  }
  if (numbers[1].value < numbers[0].value) {
    return ValueListError{"range " + Quoted(item) + " runs backwards (" + allowed + ")"};
  }
  return Range{numbers[0].value, numbers[1].value, numbers[2].value};
}

}  // namespace

bool ValueDomain::Allows(int32_t value) const {
  if (value < lo || value > hi) return false;
  return only.empty() || std::find(only.begin(), only.end(), value) != only.end();
}

std::string ValueDomain::Describe() const {
  if (only.empty()) return Show(lo) + ".." + Show(hi);
  std::string text;
  for (size_t i = 0; i < only.size(); ++i) {
    if (i > 0) text += i + 1 == only.size() ? " or " : ", ";
    text += Show(only[i]);
  }
  return text;
}

std::string ValueDomain::Show(int32_t value) const {
  return hundredths ? FormatHundredths(value) : std::to_string(value);
}

std::variant<std::vector<int32_t>, ValueListError> ParseValueList(std::string_view text,
                                                                  const ValueDomain& domain) {
  if (text.empty()) return ValueListError{"missing value (" + domain.Describe() + ")"};
  std::vector<int32_t> values;
  size_t start = 0;
  while (true) {
    // With no comma left, npos is clamped to the text's end, so the last item needs no case of its
    // own; "10," comes round once more with an empty item, which is refused.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    if (item.empty()) {
      return ValueListError{"empty item in " + Quoted(text) + " (" + domain.Describe() + ")"};
    }
    const auto parsed = ParseItem(item, domain);
    if (const auto* error = std::get_if<ValueListError>(&parsed)) return *error;
    // The last value need not be reached: "20-32/5" gives 20, 25 and 30.
    const Range range = std::get<Range>(parsed);
    // 64 bits: the last step may pass INT32_MAX.
    for (int64_t v = range.first; v <= range.last; v += range.step) {
      const int32_t value = static_cast<int32_t>(v);
      // Only a domain of listed values can fail here, as ParseItem has checked the ends: with 1,
      // 2, 3, 6, 9 or 18, "3-9/3" passes and "3-6" stops at 4.
      if (!domain.Allows(value)) {
        return ValueListError{domain.Show(value) + " (from " + Quoted(item) + ") is not one of " +
                              domain.Describe()};
      }
      // Duplicates are caught across items too: "10,5-15/5" is refused at its second 10.
      if (std::find(values.begin(), values.end(), value) != values.end()) {
        return ValueListError{domain.Show(value) + " is given twice in " + Quoted(text)};
      }
      values.push_back(value);
    }
    if (comma == text.size()) return values;
    start = comma + 1;
  }
}

// Judges the form alone, without a domain: "10-10" counts as a range though it holds one value.
bool IsListOrRange(std::string_view text) {
  // A leading minus is a sign.
  return text.find_first_of(",/") != std::string_view::npos ||
         text.find('-', 1) != std::string_view::npos;
}
