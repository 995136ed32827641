// The explore grid's neighbours: each axis's field stepped, the ranges and refusals that leave a
// cell empty, and the captions that tell cells apart.
#include <gtest/gtest.h>

#include <optional>

#include "engine/geometry/track.h"
#include "engine/paint/design_paint.h"
#include "tests/support/qt_test_support.h"
#include "ui/explore/explore_neighbours.h"

namespace {

// Starts from a default layer, so the fields not passed keep their defaults. The track is stored
// as an int32_t, hence the cast of the enum.
DesignLayer Polygon(int32_t g1, int32_t g2, int32_t sides, int32_t corner) {
  DesignLayer layer;
  layer.track = static_cast<int32_t>(TrackKind::kPolygon);
  layer.g1 = g1;
  layer.g2 = g2;
  layer.sides = sides;
  layer.corner = corner;
  return layer;
}

// Takes the layer by value and returns the changed copy, so the centre it is given stays as it was
// and calls can be nested: With(With(start, &Figure::hole, 8), &Figure::g2, 42) differs from start
// in exactly two fields. The pointer to a Figure member applies because DesignLayer is a Figure.
DesignLayer With(DesignLayer layer, int32_t Figure::*field, int32_t value) {
  layer.*field = value;
  return layer;
}

TEST(ExploreNeighbourTest, StepsTheAxesFieldsWithinTheirRanges) {
  const DesignLayer start;  // 100, 43, hole 10, step 1, in, real, ring
  const DesignLayer polygon = Polygon(300, 40, 5, 60);
  const ExploreAxis hole{&Figure::hole, 1};
  const ExploreAxis g2{&Figure::g2, 1};
  // A column or row is a signed offset from the centre, counted in cells. An expected nullopt
  // stands for an empty cell.
  struct Case {
    const char* what;
    DesignLayer centre;
    ExploreAxis columns;
    int column;
    ExploreAxis rows;
    int row;
    std::optional<DesignLayer> expected;
  };
  // Sets two fields that no axis in the table steps. The last case uses it to show that a
  // neighbour carries them over from its centre instead of resetting them.
  DesignLayer turned = start;
  turned.turnCentidegrees = 4500;
  turned.copies = 3;
  // The stepped value is the centre's plus offset times step: hole 10 with step 3 at column -2
  // gives 4, and G2 43 with step 1 at row 2 gives 45. With one field on both axes the offsets add
  // up, 43 + 2 - 1 = 44. Limits are tested from both sides where possible: G2 143 may step to 144,
  // hole 10 may not step to 11. The G1 limit depends on the track, since 145 is refused on a ring
  // but 500 is accepted on a polygon.
  const Case cases[] = {
      {"the centre is the figure", start, hole, 0, g2, 0, start},
      {"left and up", start, hole, -2, g2, -1,
       With(With(start, &Figure::hole, 8), &Figure::g2, 42)},
      {"hole past 10", start, hole, 1, g2, 0, std::nullopt},
      {"the step multiplies",
       start,
       {&Figure::hole, 3},
       -2,
       g2,
       2,
       With(With(start, &Figure::hole, 4), &Figure::g2, 45)},
      {"g2 below 10", With(start, &Figure::g2, 11), hole, 0, g2, -2, std::nullopt},
      {"g2 up to 144", With(start, &Figure::g2, 143), hole, 0, g2, 1,
       With(start, &Figure::g2, 144)},
      {"g1 past a ring's 144",
       With(start, &Figure::g1, 144),
       {&Figure::g1, 1},
       1,
       g2,
       0,
       std::nullopt},
      {"g1 past 144 on a track",
       polygon,
       {&Figure::g1, 100},
       2,
       g2,
       0,
       With(polygon, &Figure::g1, 500)},
      {"colour step items",
       start,
       {&Figure::colorStepIndex, 1},
       2,
       g2,
       0,
       With(start, &Figure::colorStepIndex, 2)},
      {"colour step below the first", start, {&Figure::colorStepIndex, 1}, -1, g2, 0, std::nullopt},
      {"colour step past the last",
       With(start, &Figure::colorStepIndex, 5),
       {&Figure::colorStepIndex, 1},
       1,
       g2,
       0,
       std::nullopt},
      {"side out", start, {&Figure::side, 1}, 1, g2, 0, With(start, &Figure::side, 1)},
      {"side past out", start, {&Figure::side, 1}, 2, g2, 0, std::nullopt},
      {"movement slipping",
       start,
       hole,
       0,
       {&Figure::movement, 1},
       -1,
       With(start, &Figure::movement, 0)},
      {"a ring has no corner to step", start, {&Figure::corner, 1}, 1, g2, 0, std::nullopt},
      {"a ring has no sides to step", start, hole, 0, {&Figure::sides, 1}, -1, std::nullopt},
      {"a polygon's sides",
       polygon,
       {&Figure::sides, 1},
       2,
       g2,
       0,
       With(polygon, &Figure::sides, 7)},
      {"sides below 2", polygon, {&Figure::sides, 2}, -2, g2, 0, std::nullopt},
      {"a polygon's corner",
       polygon,
       {&Figure::corner, 5},
       -2,
       g2,
       0,
       With(polygon, &Figure::corner, 50)},
      // Inside, the wheel must fit the corner (60): 62 teeth do not.
      {"a wheel too large for the corner", With(polygon, &Figure::g2, 59), hole, 0, g2, 2,
       std::nullopt},
      {"one field on both axes adds", start, g2, 2, g2, -1, With(start, &Figure::g2, 44)},
      {"placement and colours stay", turned, hole, -1, g2, 1,
       With(With(turned, &Figure::hole, 9), &Figure::g2, 44)},
  };
  // Comparing optionals covers both kinds of mistake: a figure where the cell must be empty, and a
  // wrong or missing figure where one is due. The trace names the failing row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExploreNeighbour(c.centre, c.columns, c.column, c.rows, c.row), c.expected);
  }
  // The refusal above is the track's own.
  EXPECT_FALSE(TrackRefusal(With(polygon, &Figure::g2, 61)).empty());
}

// The column axis's value comes first, then the row's. Values are the figure's own, so an axis's
// step does not show, and items such as the side read as words. When both axes step the same field
// it is named once, as in the last case.
TEST(ExploreNeighbourTest, CaptionsNameTheAxesValues) {
  // Only hole and G2 are set. The other captions therefore read the defaults: G1 100, and colour
  // step index 0 shown as 1 degree.
  DesignLayer figure;
  figure.hole = 5;
  figure.g2 = 34;
  const struct {
    ExploreAxis columns, rows;
    const char* expected;
  } cases[] = {
      {{&Figure::hole, 1}, {&Figure::g2, 1}, "H 5 \u00B7 G2 34"},
      {{&Figure::g1, 1}, {&Figure::colorStepIndex, 1}, "G1 100 \u00B7 step 1\u00B0"},
      {{&Figure::side, 1}, {&Figure::movement, 1}, "in \u00B7 real"},
      {{&Figure::corner, 1}, {&Figure::sides, 1}, "corner 48 \u00B7 sides 3"},
      {{&Figure::g2, 2}, {&Figure::g2, 1}, "G2 34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ExploreCaption(figure, c.columns, c.rows), c.expected);
  }
}

// A thumbnail is the figure alone, painted as the picture is, without the legend, whatever
// layers and legend the design has.
TEST(ExploreNeighbourTest, ThumbnailIsTheDesignPaintersFigureWithoutLegend) {
  DesignLayer figure;
  figure.g1 = 96;
  figure.g2 = 30;
  figure.copies = 2;
  // Hidden on purpose: the expected layer is made visible again below, so the thumbnail has to
  // show a figure even when its layer is hidden in the design.
  figure.hidden = true;
  for (const DesignBackground background :
       {DesignBackground{}, DesignBackground{BackgroundKind::kWhite, 0},
        DesignBackground{BackgroundKind::kColor, 0x203040}}) {
    // Built by hand as a one-layer design of the thumbnail's size, then painted by PaintDesign
    // itself. The comparison thus ties the thumbnail to the painter and needs no stored picture.
    Design expected;
    expected.background = background;
    expected.width = 120;
    expected.height = 90;
    expected.legend = false;
    expected.layers = {figure};
    expected.layers.front().hidden = false;
    RasterCanvas canvas(120, 90, DesignBackgroundColor(background));
    PaintDesign(canvas, expected);
    EXPECT_TRUE(
        SameImage(PaintExploreThumbnail(figure, background, 120, 90).Image(), canvas.Image()));
  }
}

}  // namespace
