#include "output/design/split_part.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/row_name.h"

namespace {

struct SplitCase {
  const char *text, *separator, *mode, *expected;
};

const SplitCase kSplitCases[] = {
    {"640*480", "*", "-", "640"},
    {"640*480", "*", "+", "480"},
    {"1280*960", "*", "-", "1280"},
    {"1280*960", "*", "+", "960"},
    {"*480", "*", "-", ""},  // separator first: nothing before it
    {"*480", "*", "+", "480"},
    {"640*", "*", "+", ""},  // separator last: nothing after it
    {"640*", "*", "-", "640"},
    {"1*2*3", "*", "+", "2*3"},  // only the first separator counts
    {"1*2*3", "*", "-", "1"},
    {"640x480", "*", "-", ""},  // no separator
    {"640x480", "*", "+", "640x480"},
    {"", "*", "-", ""},
    {"", "*", "+", ""},
    {"ab::cd::ef", "::", "-", "ab"},  // longer separators
    {"ab::cd::ef", "::", "+", "cd::ef"},
    {"abcdef", "::", "+", "bcdef"},  // missing: counted from position 0, one byte skipped
    {"a", "xyz", "+", ""},           // ... past the end
    {"640*480", "", "-", ""},        // empty separator: found at the start
    {"640*480", "", "+", "640*480"},
    {"640*480", "*", "", ""},  // any other mode, compared as a whole text
    {"640*480", "*", "--", ""},
    {"640*480", "*", "+ ", ""},
    {"640*480", "*", "x", ""},
    {"幅*高さ", "*", "+", "高さ"},  // multi-byte text is cut at characters
};

class SplitPartTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPartTest, Table) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitPart(c.text, c.separator, c.mode), c.expected);
}

// Each row's number first: "*", "" and "x" as separators or modes make the same names.
INSTANTIATE_TEST_SUITE_P(Texts, SplitPartTest, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                           const SplitCase& c = info.param;
                           return NumberedRowName(
                               info.index, std::string(c.text) + " " + c.separator + " " + c.mode);
                         });

}  // namespace
