#include "output/picture/picture_file_name.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The name's six fields, in the name's order; the speed is not in the name.
Figure Named(int32_t g1, int32_t g2, int32_t hole, int32_t step, int32_t side, int32_t movement) {
  Figure f;
  f.g1 = g1, f.g2 = g2, f.hole = hole, f.colorStepIndex = step, f.side = side,
  f.movement = movement;
  return f;
}

TEST(ZeroPad, Table) {
  struct Case {
    int32_t number, width;
    const char* expected;
  };
  const Case cases[] = {
      {144, 3, "144"},  // as many digits as the width: no zeros
      {10, 2, "10"},
      {0, 2, "00"},
      {10, 3, "010"},
      {43, 3, "043"},
      {1000, 3, "1000"},   // never cut short
      {7, 7, "0000007"},   // six zeros exactly
      {7, 10, "0000007"},  // never more than six
      {7, 0, "7"},
      {7, -3, "7"},
      {-5, 3, "0-5"},  // zeros go in front of the sign
      {-5, 2, "-5"},
      {-5, 1, "-5"},
      {INT32_MIN, 3, "-2147483648"},
      {INT32_MIN, 12, "0-2147483648"},
      {INT32_MIN, INT32_MAX, "000000-2147483648"},
      {INT32_MAX, INT32_MIN, "2147483647"},
      {5, INT32_MAX, "0000005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ZeroPad(" << c.number << ", " << c.width << ")");
    EXPECT_EQ(ZeroPad(c.number, c.width), c.expected);
  }
}

TEST(MakePictureFileName, Table) {
  struct Case {
    int32_t g1, g2, hole, step, side, movement;
    const char* expected;
  };
  const Case cases[] = {
      {100, 43, 10, 0, 0, 1, "Gyrel100043_10001.bmp"},  // the window at start-up
      {144, 10, 0, 5, 1, 0, "Gyrel144010_00510.bmp"},
      {96, 63, 7, 2, 0, 1, "Gyrel096063_07201.bmp"},
      {96, 63, 7, 3, 0, 1, "Gyrel096063_07301.bmp"},      // the step's index, not its 6 degrees
      {1000, 43, 10, 0, 0, 1, "Gyrel1000043_10001.bmp"},  // out of range: the name grows
      {-5, 43, -1, 0, 0, 1, "Gyrel0-5043_-1001.bmp"},
      {INT32_MIN, INT32_MAX, INT32_MIN, 0, 1, 1, "Gyrel-21474836482147483647_-2147483648011.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(MakePictureFileName(Named(c.g1, c.g2, c.hole, c.step, c.side, c.movement)),
              c.expected);
  }
}

// A ring's name stays as it was whatever its track fields hold; another track's shape follows it.
TEST(MakePictureFileName, TracksGoOnWithTheirShape) {
  struct Case {
    int32_t g1, track, sides, corner, bulge;
    const char* expected;
  };
  const Case cases[] = {
      {100, 0, 3, 48, 200, "Gyrel100043_10001.bmp"},
      {100, 0, 7, 60, 300, "Gyrel100043_10001.bmp"},
      {100, 1, 3, 48, 200, "Gyrel100043_10001_polygon3c48.bmp"},
      {48, 2, 3, 36, 64, "Gyrel048043_10001_lobed3c36b64.bmp"},
      {999, 2, 12, 1, 9999, "Gyrel999043_10001_lobed12c1b9999.bmp"},
      {100, 3, 3, 48, 200, "Gyrel100043_10001_33c48.bmp"},  // no track: its number
      {100, -1, 3, 48, 200, "Gyrel100043_10001_-13c48.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Figure f = Named(c.g1, 43, 10, 0, 0, 1);
    f.track = c.track, f.sides = c.sides, f.corner = c.corner, f.bulge = c.bulge;
    EXPECT_EQ(MakePictureFileName(f), c.expected);
  }
}

// A round wheel's name stays as it was; another wheel's shape follows the track's after "_w".
TEST(MakePictureFileName, WheelsGoOnWithTheirShape) {
  struct Case {
    int32_t track, wheel, sides, corner, bulge;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, 5, 12, 90, "Gyrel100043_10001.bmp"},
      {0, 1, 3, 20, 80, "Gyrel100043_10001_wpolygon3c20.bmp"},
      {0, 2, 2, 14, 56, "Gyrel100043_10001_wlobed2c14b56.bmp"},
      {1, 2, 12, 1, 9999, "Gyrel100043_10001_polygon3c48_wlobed12c1b9999.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Figure f = Named(100, 43, 10, 0, 0, 1);
    f.track = c.track, f.wheel = c.wheel;
    f.wheelSides = c.sides, f.wheelCorner = c.corner, f.wheelBulge = c.bulge;
    EXPECT_EQ(MakePictureFileName(f), c.expected);
  }
}

TEST(MakePictureFileName, InRangeNamesHaveTwentyOneCharacters) {
  for (int32_t g1 : {10, 99, 144})
    for (int32_t hole : {0, 9, 10}) {
      SCOPED_TRACE(testing::Message() << g1 << " " << hole);
      EXPECT_EQ(MakePictureFileName(Named(g1, g1, hole, 5, 1, 1)).size(), 21u);
    }
}

}  // namespace
