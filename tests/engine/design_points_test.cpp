// The point count of layers and designs: one copy has slow * 360 * cycles + 1 points.
#include "engine/design/design_points.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Starting from a 64-bit slow keeps the whole product from overflowing. The 1 is the closing
// point, which each copy has: 100 and 43 give 360 * 43 + 1 = 15481.
int64_t Expected(int32_t g1, int32_t g2, int32_t slow, int32_t copies) {
  return (int64_t{slow} * 360 * (g2 / std::gcd(g1, g2)) + 1) * copies;
}

TEST(DesignPointsTest, LayersAndDesignsCountEveryCopy) {
  struct Case {
    int32_t g1, g2, slow, copies;
  } const cases[] = {{100, 43, 1, 1},      {100, 50, 1, 1}, {143, 144, 100, 1},
                     {143, 144, 100, 360}, {10, 10, 7, 12}, {30, 144, 3, 6}};
  Design design;
  int64_t total = 0;
  for (const Case& c : cases) {
    DesignLayer layer;
    layer.g1 = c.g1;
    layer.g2 = c.g2;
    layer.slow = c.slow;
    layer.copies = c.copies;
    // Hides the layers with an even number of copies; the total below must still include them.
    layer.hidden = c.copies % 2 == 0;
    EXPECT_EQ(LayerPointCount(layer), Expected(c.g1, c.g2, c.slow, c.copies));
    design.layers.push_back(layer);
    total += Expected(c.g1, c.g2, c.slow, c.copies);
    EXPECT_EQ(DesignPointCount(design), total);
  }
  EXPECT_EQ(DesignPointCount(Design()), 0);
}

TEST(DesignPointsTest, CountsThatWouldWrapStayPinned) {
  DesignLayer wraps;
  // 50000 * 360 * 144 is 2592000000, past INT32_MAX.
  wraps.slow = 50'000;  // the painter's 32-bit point index wraps negative: no curve
  wraps.g2 = 144;
  wraps.g1 = 143;
  EXPECT_EQ(LayerPointCount(wraps), 0);
  DesignLayer huge;
  // 4000 * 360 * 1491 is 2147040000, just within 32 bits. Two such layers still fit in 64 bits,
  // but a third does not, so the sum must stop at INT64_MAX.
  huge.slow = 4000;
  huge.g1 = 1;
  huge.g2 = 1491;
  huge.copies = INT32_MAX;
  Design design;
  design.layers.assign(4, huge);
  EXPECT_EQ(DesignPointCount(design), INT64_MAX);
}

}  // namespace
