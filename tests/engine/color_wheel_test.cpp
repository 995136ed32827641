#include "engine/paint/color_wheel.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

TEST(WheelColor, Table) {
  const std::pair<int32_t, TColor> cases[] = {
      {0, 0x0000FF},  {4, 0x00FFFF},   {5, 0x00EECC},  {11, 0xCC4400},
      {12, 0xFF0000}, {19, 0x4400FF},  {20, 0x0000FF}, {39, 0x4400FF},
      {-1, 0},        {-20, 0x0000FF}, {INT32_MIN, 0}, {INT32_MAX, 0x00BB44},
  };
  for (const auto& [n, color] : cases) {
    SCOPED_TRACE(n);
    EXPECT_EQ(WheelColor(n), color);
  }
}

TEST(BackgroundAndInk, FollowTheChoice) {
  EXPECT_EQ(BackgroundColor(0), 0x000000);
  EXPECT_EQ(InkColor(0), 0xFFFFFF);
  EXPECT_EQ(BackgroundColor(1), 0xFFFFFF);
  EXPECT_EQ(InkColor(1), 0x000000);
}

}  // namespace
