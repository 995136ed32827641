/*
 * Checks the integer arithmetic behind a gear pair: the greatest common divisor of two numbers and
 * the cycle count derived from it. Tables of number pairs feed parameterized tests, all sharing
 * one row type and one naming function. Separate tests cover a zero operand, which must raise an
 * error, and the limits of int32_t.
 */
#include "engine/geometry/gear.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/row_name.h"
#include "tests/support/test_support.h"

namespace {

struct PairCase {
  int32_t a, b, expected;
};

// Each row's number, then its two numbers ("-12" and "12" make the same name).
std::string PairRowName(const testing::TestParamInfo<PairCase>& info) {
  return NumberedRowName(info.index,
                         std::to_string(info.param.a) + " " + std::to_string(info.param.b));
}

// Swapped pairs must agree, and the sign of the result is pinned too: -12 and -18 give -6, not 6.
const PairCase kDivisorCases[] = {
    {100, 43, 1}, {43, 100, 1}, {96, 36, 12}, {36, 96, 12},   {144, 144, 144},
    {10, 144, 2}, {144, 10, 2}, {1, 1, 1},    {-12, -18, -6}, {-7, 7, -7},
};

class GreatestCommonDivisorTest : public testing::TestWithParam<PairCase> {};

TEST_P(GreatestCommonDivisorTest, Table) {
  const PairCase& c = GetParam();
  EXPECT_EQ(GreatestCommonDivisor(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, GreatestCommonDivisorTest, testing::ValuesIn(kDivisorCases),
                         PairRowName);

// Two numbers, one of them or both zero; the expected field is unused.
const PairCase kZeroDivisorPairs[] = {{100, 0, 0}, {0, 100, 0}, {0, 0, 0}};

class GreatestCommonDivisorZeroTest : public testing::TestWithParam<PairCase> {};

TEST_P(GreatestCommonDivisorZeroTest, ZeroDivisorRaisesTheProgramsError) {
  const int32_t a = GetParam().a;
  const int32_t b = GetParam().b;
  EXPECT_EQ(ErrorMessageOf([a, b] { GreatestCommonDivisor(a, b); }), "ゼロによる除算");
}

INSTANTIATE_TEST_SUITE_P(Pairs, GreatestCommonDivisorZeroTest, testing::ValuesIn(kZeroDivisorPairs),
                         PairRowName);

TEST(GreatestCommonDivisor, ExtremeInputsAreDefined) {
  // INT_MIN % -1 is the one remainder that overflows; it must come out as 0.
  EXPECT_EQ(GreatestCommonDivisor(INT32_MIN, -1), -1);
  // The two magnitudes differ by one, so they share no larger factor; -2147483648 % 2147483647
  // leaves -1, which keeps the dividend's sign.
  EXPECT_EQ(GreatestCommonDivisor(INT32_MAX, INT32_MIN), -1);
  EXPECT_EQ(GreatestCommonDivisor(INT32_MAX, INT32_MAX), INT32_MAX);
  EXPECT_EQ(CycleCount(-1, INT32_MIN), INT32_MIN);  // INT_MIN div -1 wraps
}

// The expected count is the second number divided by the pair's greatest common divisor: 96 and 36
// share 12, so 36 / 12 = 3. Order therefore matters here.
const PairCase kCycleCases[] = {{100, 43, 43}, {96, 36, 3},  {144, 10, 5}, {143, 144, 144},
                                {86, 43, 1},   {100, 40, 2}, {77, 77, 1}};

class CycleCountTest : public testing::TestWithParam<PairCase> {};

TEST_P(CycleCountTest, Table) {
  const PairCase& c = GetParam();
  EXPECT_EQ(CycleCount(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Gears, CycleCountTest, testing::ValuesIn(kCycleCases), PairRowName);

}  // namespace
