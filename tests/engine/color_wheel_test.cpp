/*
 * Checks the colour that a number picks against a table of worked rows, and the background and ink
 * colours for choices 0 and 1.
 */
#include "engine/paint/color_wheel.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "tests/support/row_name.h"

namespace {

// Rows 0 and 20, and 19 and 39, show a period of 20; INT32_MAX leaves remainder 7. The negative
// rows give 0 except -20, which 20 divides.
const std::pair<int32_t, TColor> kWheelCases[] = {
    {0, 0x0000FF},  {4, 0x00FFFF},   {5, 0x00EECC},  {11, 0xCC4400},
    {12, 0xFF0000}, {19, 0x4400FF},  {20, 0x0000FF}, {39, 0x4400FF},
    {-1, 0},        {-20, 0x0000FF}, {INT32_MIN, 0}, {INT32_MAX, 0x00BB44},
};

class WheelColorTest : public testing::TestWithParam<std::pair<int32_t, TColor>> {};

TEST_P(WheelColorTest, Table) {
  const auto& [n, color] = GetParam();
  EXPECT_EQ(WheelColor(n), color);
}

// Each row's number first: -20 and 20 make the same name.
INSTANTIATE_TEST_SUITE_P(Items, WheelColorTest, testing::ValuesIn(kWheelCases),
                         [](const testing::TestParamInfo<std::pair<int32_t, TColor>>& info) {
                           return NumberedRowName(info.index, std::to_string(info.param.first));
                         });

TEST(BackgroundAndInk, FollowTheChoice) {
  EXPECT_EQ(BackgroundColor(0), 0x000000);
  EXPECT_EQ(InkColor(0), 0xFFFFFF);
  EXPECT_EQ(BackgroundColor(1), 0xFFFFFF);
  EXPECT_EQ(InkColor(1), 0x000000);
}

}  // namespace
