#include "engine/geometry/gear.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/support/test_support.h"

namespace {

struct PairCase {
  int32_t a, b, expected;
};

TEST(GreatestCommonDivisor, Table) {
  const PairCase cases[] = {
      {100, 43, 1}, {43, 100, 1}, {96, 36, 12}, {36, 96, 12},   {144, 144, 144},
      {10, 144, 2}, {144, 10, 2}, {1, 1, 1},    {-12, -18, -6}, {-7, 7, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(GreatestCommonDivisor(c.a, c.b), c.expected);
  }
}

TEST(GreatestCommonDivisor, ZeroDivisorRaisesTheProgramsError) {
  for (const auto& [a, b] : {std::pair{100, 0}, {0, 100}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << a << ", " << b);
    EXPECT_EQ(ErrorMessageOf([a, b] { GreatestCommonDivisor(a, b); }), "ゼロによる除算");
  }
}

TEST(GreatestCommonDivisor, ExtremeInputsAreDefined) {
  // INT_MIN % -1 is the one remainder that overflows; it must come out as 0.
  EXPECT_EQ(GreatestCommonDivisor(INT32_MIN, -1), -1);
  EXPECT_EQ(GreatestCommonDivisor(INT32_MAX, INT32_MIN), -1);
  EXPECT_EQ(GreatestCommonDivisor(INT32_MAX, INT32_MAX), INT32_MAX);
  EXPECT_EQ(CycleCount(-1, INT32_MIN), INT32_MIN);  // INT_MIN div -1 wraps
}

TEST(CycleCount, Table) {
  const PairCase cases[] = {{100, 43, 43}, {96, 36, 3},  {144, 10, 5}, {143, 144, 144},
                            {86, 43, 1},   {100, 40, 2}, {77, 77, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(CycleCount(c.a, c.b), c.expected);
  }
}

}  // namespace
