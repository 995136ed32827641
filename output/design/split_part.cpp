#include "output/design/split_part.h"

std::string SplitPart(const std::string& text, const std::string& separator,
                      const std::string& mode) {
  const size_t found = text.find(separator);
  const size_t position = found == std::string::npos ? 0 : found + 1;
  if (mode == "-") {
    if (position <= 1) return {};
    return text.substr(0, position - 1);
  }
  if (mode == "+") {
    // A missing separator counts as sitting at position 0, so a longer one skips its length
    // less one from the front. start >= 1: an empty separator is always found.
    const size_t start = position + separator.size();
    if (start - 1 >= text.size()) return {};
    return text.substr(start - 1);
  }
  return {};
}
