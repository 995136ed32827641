// gyrel-render --find: the figures listed against counts made another way, the line forms, and
// the queries refused.
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "engine/design/shape_search.h"
#include "tests/support/render_in_process.h"

namespace {

using Outcome = InProcessRender;

Outcome Render(const QStringList& arguments) {
  return RenderInProcess(arguments);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The ring's pairs with exactly `points` points closing in `minLaps`..`maxLaps` laps, built up
// from the shape rather than tested pair by pair: every such pair is (points k, laps k) for a
// lap count prime to the points and a k that keeps both in 10..144.
int64_t PairsOfShape(int32_t points, int32_t minLaps, int32_t maxLaps) {
  int64_t count = 0;
  for (int32_t laps = minLaps; laps <= maxLaps; ++laps) {
    if (std::gcd(points, laps) != 1) continue;
    for (int32_t k = 1; points * k <= 144 && laps * k <= 144; ++k) {
      if (points * k >= 10 && laps * k >= 10) ++count;
    }
  }
  return count;
}

TEST(FindShapes, CountsMatchPairsBuiltFromTheShape) {
  struct Case {
    const char* query;
    int32_t points, minLaps, maxLaps;
    int sides;  // how many of in and out the query lets through
  };
  const Case cases[] = {
      {"points=8; laps<=3; side=in", 8, 1, 3, 1},
      {"points=8;laps<=3", 8, 1, 3, 2},
      {"points = 5 ; laps >= 2 ; laps < 7 ; side = out", 5, 2, 6, 1},
      {"points=12; laps>4; laps<=11", 12, 5, 11, 2},
      {"points=1", 1, 1, 144, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const auto query = ParseShapeQuery(c.query);
    ASSERT_TRUE(std::holds_alternative<ShapeQuery>(query)) << std::get<std::string>(query);
    const std::vector<ShapeMatch> found = FindShapes(std::get<ShapeQuery>(query));
    EXPECT_EQ(static_cast<int64_t>(found.size()),
              c.sides * PairsOfShape(c.points, c.minLaps, c.maxLaps));
    for (const ShapeMatch& m : found) {
      EXPECT_EQ(m.points, c.points);
      EXPECT_EQ(m.g1 % m.points, 0);
      EXPECT_EQ(m.g1 / m.points * m.laps, m.g2);
    }
  }
}

TEST(FindShapes, ComparesTeethAndListsTracksThatTakeTheWheel) {
  // One lap closes only where G2 divides G1: 60's divisors from 10 up, on each side.
  const auto divisors = std::get<ShapeQuery>(ParseShapeQuery("g1=60; laps=1"));
  std::vector<int32_t> g2s;
  for (const ShapeMatch& m : FindShapes(divisors)) {
    EXPECT_EQ(m.g1, 60);
    if (m.side == 1) g2s.push_back(m.g2);
  }
  EXPECT_EQ(g2s, (std::vector<int32_t>{10, 12, 15, 20, 30, 60}));
  // A polygon's corner (48 teeth by default) must hold the wheel inside.
  const auto polygon = std::get<ShapeQuery>(ParseShapeQuery("track=polygon; side=in; g1=96"));
  const std::vector<ShapeMatch> found = FindShapes(polygon);
  ASSERT_EQ(found.size(), 48u - 10u + 1u);
  for (const ShapeMatch& m : found) {
    EXPECT_EQ(m.track, 1);
    EXPECT_LE(m.g2, 48);
  }
  // Two tracks named: both are listed, the ring's first.
  const auto both = std::get<ShapeQuery>(ParseShapeQuery("track=ring; track=lobed; g1=96; g2=40"));
  const std::vector<ShapeMatch> two = FindShapes(both);
  ASSERT_EQ(two.size(), 4u);
  EXPECT_EQ(two[0], (ShapeMatch{96, 40, 0, 0, 12, 5}));
  EXPECT_EQ(two[1], (ShapeMatch{96, 40, 1, 0, 12, 5}));
  EXPECT_EQ(two[2], (ShapeMatch{96, 40, 0, 2, 12, 5}));
  EXPECT_EQ(two[3], (ShapeMatch{96, 40, 1, 2, 12, 5}));
}

TEST(FindShapesCommand, WritesOptionsOrJsonInAStableOrder) {
  const Outcome text = Render({"--find", "points=8; laps<=3; side=in; g1<=48"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(Lines(text.out), (std::vector<std::string>{
                                 "--gear1 32 --gear2 12 --side in (points 8, laps 3)",
                                 "--gear1 40 --gear2 15 --side in (points 8, laps 3)",
                                 "--gear1 48 --gear2 18 --side in (points 8, laps 3)",
                             }));
  const Outcome json = Render({"--find=track=polygon; g1=96; g2=12", "--report=json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(Lines(json.out),
            (std::vector<std::string>{
                R"({"g1":96,"g2":12,"side":"in","track":"polygon","points":8,"laps":1})",
                R"({"g1":96,"g2":12,"side":"out","track":"polygon","points":8,"laps":1})",
            }));
  // No figure of that shape: nothing on stdout, and still a success.
  const Outcome none = Render({"--find", "points=7; laps=7"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "");
}

TEST(FindShapesCommand, RefusesWhatItCannotRead) {
  struct Case {
    QStringList arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"--find", ""}, "gyrel-render: --find: no condition given, such as points=8; laps<=3"},
      {{"--find", " ; "}, "gyrel-render: --find: no condition given, such as points=8; laps<=3"},
      {{"--find", "lobes=8"},
       "gyrel-render: --find: 'lobes=8': 'lobes' is not points, laps, g1, g2, side or track"},
      {{"--find", "points 8"}, "gyrel-render: --find: 'points 8' has no =, <, <=, > or >="},
      {{"--find", "points=eight"},
       "gyrel-render: --find: 'points=eight': points needs a whole number from 0"},
      {{"--find", "points=-1"},
       "gyrel-render: --find: 'points=-1': points needs a whole number from 0"},
      {{"--find", "points=99999999999"},
       "gyrel-render: --find: 'points=99999999999': points needs a whole number from 0"},
      {{"--find", "laps=<3"}, "gyrel-render: --find: 'laps=<3' has more than one comparison"},
      {{"--find", "points==3"}, "gyrel-render: --find: 'points==3' has more than one comparison"},
      {{"--find", "side<in"}, "gyrel-render: --find: 'side<in': side takes = alone"},
      {{"--find", "side=up"}, "gyrel-render: --find: 'side=up': side is in or out"},
      {{"--find", "track=star"},
       "gyrel-render: --find: 'track=star': track is ring, polygon or lobed"},
      {{"--find", "points=8", "--gear1", "96"}, "gyrel-render: --gear1: does not go with --find"},
      {{"--find", "points=8", "-o", "x.png"}, "gyrel-render: --output: does not go with --find"},
      {{"--find", "points=8", "--report=xml"}, "gyrel-render: --report: 'xml' is not text or json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome run = Render(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err + "\n");
  }
}

}  // namespace
