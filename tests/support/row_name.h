// Names for the rows of a table of cases, so that each row is a test of its own: one failing row
// does not hide the rest, and any row runs alone (--gtest_filter='Table/Suite.Test/name').
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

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
  if (name.back() != '_') name += '_';
  for (int shift = 28; shift >= 0; shift -= 4)
    name += kHex[(hash >> shift) & 0xF];
  return name;
}

// The name generator for a table whose rows carry a `name`: that name, made fit for a test name.
struct RowNamed {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return RowName(info.param.name);
  }
};

// For rows whose words may come out alike once made a name ("30-40" and "30,40"): the row's
// number first, then its words.
inline std::string NumberedRowName(size_t index, std::string_view words) {
  std::string name = "r";
  name += std::to_string(index);
  if (!words.empty()) {
    name += '_';
    name += RowName(words);
  }
  return name;
}

// The name generator for a table whose rows carry a `name` that may come out alike with another
// row's: the row's number, then its name.
struct RowNumbered {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return NumberedRowName(info.index, info.param.name);
  }
};

// The name generator for a table crossed with another (testing::Combine of two tables whose rows
// carry a `name`): both names, the first table's first.
struct PairNamed {
  template <typename First, typename Second>
  std::string operator()(const testing::TestParamInfo<std::tuple<First, Second>>& info) const {
    return RowName(std::string(std::get<0>(info.param).name) + " " + std::get<1>(info.param).name);
  }
};
