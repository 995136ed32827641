// The values a sweep option takes: lists, ranges and steps, and the forms refused, each with
// the words that tell the user what was wrong.
#include "render/options/value_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/row_name.h"

namespace {

// Runs the value list parser over tables of option texts, each paired with a domain and either the
// expected values or the exact refusal message. Both tables go through one parameterized test, so
// a new form needs only a new row. Separate tests cover quoting of control characters, a range as
// wide as its domain, and the check that tells a list or range from a single value by its form.
// The domains here are shared by pointer with the rows.
const ValueDomain kGears{10, 144, {}};
const ValueDomain kHoles{0, 10, {}};
// The third member narrows the range to the listed values. A range may step only on these: 1-3
// passes, while 6-18/3 reaches 12 and is refused.
const ValueDomain kSteps{1, 18, {1, 2, 3, 6, 9, 18}};

// One row of a table: a text, the domain it is parsed against, and one of two outcomes. A refused
// row leaves its values empty, and they are not compared.
struct ListCase {
  const char* text;
  const ValueDomain* domain;
  std::vector<int32_t> values;  // when accepted
  const char* error;            // when refused, else nullptr
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListCase. Without it a failure would show the row as raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) {
  *out << "'" << c.text << "'";
}

// Test names must be unique within a suite, and texts repeat: "0" stands in two rows with
// different domains. The row's index is therefore passed along with the text.
std::string ListName(const testing::TestParamInfo<ListCase>& info) {
  return NumberedRowName(info.index, info.param.text);
}

class ValueListTable : public testing::TestWithParam<ListCase> {};

TEST_P(ValueListTable, AcceptedOrRefused) {
  const ListCase& c = GetParam();
  const auto result = ParseValueList(c.text, *c.domain);
  if (c.error) {
    // The assertion ends the test on the wrong alternative, before std::get could throw.
    ASSERT_TRUE(std::holds_alternative<ValueListError>(result));
    EXPECT_EQ(std::get<ValueListError>(result).message, c.error);
  } else {
    // The message after << is evaluated only when the assertion fails, which is when the result
    // holds the error.
    ASSERT_TRUE(std::holds_alternative<std::vector<int32_t>>(result))
        << std::get<ValueListError>(result).message;
    // Order counts: 50,30 must come back as 50 then 30, not sorted.
    EXPECT_EQ(std::get<std::vector<int32_t>>(result), c.values);
  }
}

// A range includes its end only if a step lands on it: 30-60/7 stops at 58, as 65 is past 60. The
// step's limit is the width of the domain, not of the range, so 134 (144 - 10) is the largest for
// gears. Duplicates are looked for across the whole expanded list: 10-30/10,20 gives 10, 20, 30
// and then 20 again.
const ListCase kListsRangesAndRefusals[] = {
    {"30", &kGears, {30}, nullptr},
    {"010", &kGears, {10}, nullptr},
    {"10", &kGears, {10}, nullptr},
    {"144", &kGears, {144}, nullptr},
    {"0", &kHoles, {0}, nullptr},
    {"30,40,50", &kGears, {30, 40, 50}, nullptr},
    {"50,30", &kGears, {50, 30}, nullptr},
    {"30-34", &kGears, {30, 31, 32, 33, 34}, nullptr},
    {"30-30", &kGears, {30}, nullptr},
    {"30-60/10", &kGears, {30, 40, 50, 60}, nullptr},
    {"30-60/7", &kGears, {30, 37, 44, 51, 58}, nullptr},
    {"10,20-30/5", &kGears, {10, 20, 25, 30}, nullptr},
    {"10-144/134", &kGears, {10, 144}, nullptr},
    {"0-10/5", &kHoles, {0, 5, 10}, nullptr},
    {"1,2,3,6,9,18", &kSteps, {1, 2, 3, 6, 9, 18}, nullptr},
    {"1-3", &kSteps, {1, 2, 3}, nullptr},
    {"6-18/3", &kSteps, {}, "12 (from '6-18/3') is not one of 1, 2, 3, 6, 9 or 18"},
    {"3-18/3", &kSteps, {}, "12 (from '3-18/3') is not one of 1, 2, 3, 6, 9 or 18"},
    {"4", &kSteps, {}, "'4' is not one of 1, 2, 3, 6, 9 or 18"},
    {"0", &kSteps, {}, "'0' is not one of 1, 2, 3, 6, 9 or 18"},
    {"0-3", &kSteps, {}, "'0' is not in 1..18"},
    // Malformed numbers.
    {"", &kGears, {}, "missing value (10..144)"},
    {"12x", &kGears, {}, "'12x' is not a whole number in 10..144"},
    {" 12", &kGears, {}, "' 12' is not a whole number in 10..144"},
    {"12 ", &kGears, {}, "'12 ' is not a whole number in 10..144"},
    {"+12", &kGears, {}, "'+12' is not a whole number in 10..144"},
    {"1e3", &kGears, {}, "'1e3' is not a whole number in 10..144"},
    {"0x1f", &kGears, {}, "'0x1f' is not a whole number in 10..144"},
    {"12.0", &kGears, {}, "'12.0' is not a whole number in 10..144"},
    {"３０", &kGears, {}, "'３０' is not a whole number in 10..144"},
    // Out of range, overflow included.
    {"9", &kGears, {}, "'9' is not in 10..144"},
    {"145", &kGears, {}, "'145' is not in 10..144"},
    {"99999999999", &kGears, {}, "'99999999999' is not in 10..144"},
    {"2147483648", &kGears, {}, "'2147483648' is not in 10..144"},
    {"30,200", &kGears, {}, "'200' is not in 10..144"},
    {"5-30", &kGears, {}, "'5' is not in 10..144"},
    {"30-99999999999", &kGears, {}, "'99999999999' is not in 10..144"},
    {"11", &kHoles, {}, "'11' is not in 0..10"},
    // Empty items, bad forms, backwards ranges, steps.
    {"30,,40", &kGears, {}, "empty item in '30,,40' (10..144)"},
    {"30,", &kGears, {}, "empty item in '30,' (10..144)"},
    {",30", &kGears, {}, "empty item in ',30' (10..144)"},
    {",", &kGears, {}, "empty item in ',' (10..144)"},
    {"-30", &kGears, {}, "'-30' is not N, N-M or N-M/S with values in 10..144"},
    {"30-", &kGears, {}, "'30-' is not N, N-M or N-M/S with values in 10..144"},
    {"30-40-50", &kGears, {}, "'30-40-50' is not N, N-M or N-M/S with values in 10..144"},
    {"30/5", &kGears, {}, "'30/5' is not N, N-M or N-M/S with values in 10..144"},
    {"30/5-60", &kGears, {}, "'30/5-60' is not N, N-M or N-M/S with values in 10..144"},
    {"30-60/", &kGears, {}, "'30-60/' is not N, N-M or N-M/S with values in 10..144"},
    {"30-60/x", &kGears, {}, "'30-60/x' is not N, N-M or N-M/S with values in 10..144"},
    {"30-60/-5", &kGears, {}, "'30-60/-5' is not N, N-M or N-M/S with values in 10..144"},
    {"60-30", &kGears, {}, "range '60-30' runs backwards (10..144)"},
    {"30-60/0", &kGears, {}, "step '0' in '30-60/0' is not in 1..134"},
    {"30-60/135", &kGears, {}, "step '135' in '30-60/135' is not in 1..134"},
    {"30-60/99999999999",
     &kGears,
     {},
     "step '99999999999' in '30-60/99999999999' is not in 1..134"},
    {"0-10/11", &kHoles, {}, "step '11' in '0-10/11' is not in 1..10"},
    // The same value twice would write the same picture twice.
    {"30,30", &kGears, {}, "30 is given twice in '30,30'"},
    {"10-30/10,20", &kGears, {}, "20 is given twice in '10-30/10,20'"},
    {"30-40,35-45", &kGears, {}, "35 is given twice in '30-40,35-45'"},
};
INSTANTIATE_TEST_SUITE_P(ListsRangesAndRefusals, ValueListTable,
                         testing::ValuesIn(kListsRangesAndRefusals), ListName);

// A message is one line however the argument was typed: control characters show as escapes.
// (The fuzzer found a newline in an argument breaking the message.)
TEST(ValueList, QuotedShowsControlCharactersAsEscapes) {
  // A std::string, as one row holds a NUL byte that would end a C string; that row passes its
  // length of 4 for the same reason.
  const struct {
    std::string text;
    const char* quoted;
  } cases[] = {
      {"30", "'30'"},
      {"", "''"},
      {"a\nb", "'a\\nb'"},
      {"\r\n", "'\\r\\n'"},
      {"\t1", "'\\t1'"},
      {std::string("\0\x01\x1f\x7f", 4), "'\\x00\\x01\\x1f\\x7f'"},
      {"\xe6\x95\xb0 '", "'\xe6\x95\xb0 ''"},  // UTF-8 and quotes pass as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(Quoted(c.text), c.quoted);
  }
  // The parser's own messages must use the same escapes, here for an item after a comma.
  const auto result = ParseValueList("30,\n40", kGears);
  ASSERT_TRUE(std::holds_alternative<ValueListError>(result));
  EXPECT_EQ(std::get<ValueListError>(result).message, "'\\n40' is not a whole number in 10..144");
}

TEST(ValueList, AWholeDomainIsOneValueEach) {
  const auto result = ParseValueList("10-144", kGears);
  ASSERT_TRUE(std::holds_alternative<std::vector<int32_t>>(result));
  const auto& values = std::get<std::vector<int32_t>>(result);
  // Both ends count: 144 - 10 + 1 = 135.
  ASSERT_EQ(values.size(), 135u);
  EXPECT_EQ(values.front(), 10);
  EXPECT_EQ(values.back(), 144);
}

TEST(ValueList, ListOrRangeIsTheFormNotTheCount) {
  EXPECT_FALSE(IsListOrRange("30"));
  // One value results, yet the dash makes it a range.
  EXPECT_TRUE(IsListOrRange("30-30"));
  EXPECT_TRUE(IsListOrRange("30,40"));
  EXPECT_TRUE(IsListOrRange("30-60/5"));
}

// Angles: degrees with up to two decimals, kept in hundredths, and negative ends with a minus.
const ValueDomain kTurns{-36000, 36000, {}, true};
// Values are in hundredths of a degree, so 12.5 is 1250 and -0.5-0.5/0.25 runs from -50 to 50 by
// 25. Steps go from 0.01 up to the domain's width, 360 - (-360) = 720. Duplicates are compared as
// numbers, not as text: 0.5 and 0.50 are both 50.
const ListCase kAngles[] = {
    {"12.5", &kTurns, {1250}, nullptr},
    {"-90", &kTurns, {-9000}, nullptr},
    {"-90--30/30", &kTurns, {-9000, -6000, -3000}, nullptr},
    {"-0.5-0.5/0.25", &kTurns, {-50, -25, 0, 25, 50}, nullptr},
    {"0,-360,360", &kTurns, {0, -36000, 36000}, nullptr},
    {"360.01", &kTurns, {}, "'360.01' is not in -360..360"},
    {"1.234", &kTurns, {}, "'1.234' is not a number with up to two decimals in -360..360"},
    {"--90", &kTurns, {}, "'--90' is not N, N-M or N-M/S with values in -360..360"},
    {"0-90/0", &kTurns, {}, "step '0' in '0-90/0' is not in 0.01..720"},
    {"90-0", &kTurns, {}, "range '90-0' runs backwards (-360..360)"},
    {"0.5,0.50", &kTurns, {}, "0.5 is given twice in '0.5,0.50'"},
};
INSTANTIATE_TEST_SUITE_P(AnglesTakeDecimalsAndSigns, ValueListTable, testing::ValuesIn(kAngles),
                         ListName);

// A leading minus is a sign, not a range.
TEST(ValueList, AMinusFirstIsASign) {
  EXPECT_FALSE(IsListOrRange("-90"));
  // The second minus separates the ends and the third is the sign of -30.
  EXPECT_TRUE(IsListOrRange("-90--30"));
}

}  // namespace
