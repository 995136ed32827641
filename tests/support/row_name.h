// Names for the rows of a table of cases, so that each row is a test of its own: one failing row
// does not hide the rest, and any row runs alone (--gtest_filter='Table/Suite.Test/name').
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `words` (a row's arguments, say) as a test name: letters and digits kept, '=' as "eq" (an
// option's value after '=' and apart are rows of their own), every other run of characters one
// underscore, "none" for no words at all. A long one is cut and ends in a hash of
// the whole, so that rows alike in their first words still get names of their own.
inline std::string RowName(std::string_view words) {
  constexpr size_t kLongest = 60;
  std::string name;
  for (const char c : words) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (kept) {
      name += c;
    } else if (c == '=') {
      if (!name.empty() && name.back() != '_') name += '_';
      name += "eq_";
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_')
    name.pop_back();
  if (name.empty()) return "none";
  if (name.size() <= kLongest) return name;
  uint32_t hash = 2166136261u;  // FNV-1a: the same name on every machine
  for (const char c : words)
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  constexpr char kHex[] = "0123456789abcdef";
  name.resize(kLongest);
  name += '_';
  for (int shift = 28; shift >= 0; shift -= 4)
    name += kHex[(hash >> shift) & 0xF];
  return name;
}
