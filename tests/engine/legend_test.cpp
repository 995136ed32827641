// The legend as PaintFigure writes it: where its lines stand, their text heights and their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/paint/figure.h"
#include "tests/support/legend_cases.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/row_name.h"
#include "tests/support/test_support.h"

namespace {

std::vector<std::string> TextsOf(const RecordingCanvas& canvas) {
  std::vector<std::string> texts;
  for (const CanvasCall& call : canvas.Only(CanvasCall::kTextOut))
    texts.push_back(call.text);
  return texts;
}

class LegendLayout : public testing::TestWithParam<LegendCase> {};

TEST_P(LegendLayout, LinesSitWhereTheTableSays) {
  const LegendCase c = GetParam();
  const RecordingCanvas canvas = Paint(c.w, c.h, 1, FigureSettings{});
  const auto texts = canvas.Only(CanvasCall::kTextOut);
  ASSERT_EQ(texts.size(), 10u);
  for (int line = 1; line <= 10; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(texts[line - 1].a, c.x);
    EXPECT_EQ(texts[line - 1].b, c.Top(line));
  }
  const auto heights = canvas.Only(CanvasCall::kFontHeight);
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_EQ(heights[0].a, c.large);
  EXPECT_EQ(heights[1].a, c.small);
  // The heights are set around the right lines: large before line 1, small before line 9.
  std::vector<int32_t> heightAtLine;
  int32_t current = -1;
  for (const CanvasCall& call : canvas.calls) {
    if (call.op == CanvasCall::kFontHeight) current = call.a;
    if (call.op == CanvasCall::kTextOut) heightAtLine.push_back(current);
  }
  EXPECT_EQ(heightAtLine, (std::vector<int32_t>{c.large, c.large, c.large, c.large, c.large,
                                                c.large, c.large, c.large, c.small, c.small}));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, LegendLayout, testing::ValuesIn(kLegendCases), LegendCaseName);

TEST(Legend, TextsFollowTheSettings) {
  // The window's defaults: 43, 100, 43, 10, 1, in and Real after the labels.
  const std::vector<std::string> defaults = {
      "Gyrel Graph Program",
      " Cycle : 43",
      " Gear 1 : 100",
      " Gear 2 : 43",
      " Hole : 10/10",
      " 1color/?angle : 1",
      " Gear 2 : in",
      " Movement : Real type",
      "Programmed by Rel Vandosk",
      "with Windows XP + Pildex 5j",
  };
  EXPECT_EQ(TextsOf(Paint(640, 480, 1, FigureSettings{})), defaults);

  const std::vector<std::string> changed = {
      "Gyrel Graph Program",
      " Cycle : 3",
      " Gear 1 : 96",
      " Gear 2 : 36",
      " Hole : 0/10",
      " 1color/?angle : 18",
      " Gear 2 : out",
      " Movement : Slipping type",
      "Programmed by Rel Vandosk",
      "with Windows XP + Pildex 5j",
  };
  const RecordingCanvas canvas = Paint(640, 480, 0, WindowSettings(96, 36, 0, 5, 1, 0));
  EXPECT_EQ(TextsOf(canvas), changed);
  const auto fonts = canvas.Only(CanvasCall::kAssignFont);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].text, "Century");
  EXPECT_EQ(fonts[0].a, 128);
}

// A track of another shape adds one line below Movement, at its pitch and size, before the
// credits; a ring adds none, whatever its unused track numbers hold.
struct TrackLegendCase {
  const char* name;
  int32_t track, g1, sides, corner, bulge;
  const char* line;  // nullptr: no track line
};

const TrackLegendCase kTrackLegendCases[] = {
    {"ring", 0, 100, 5, 30, 500, nullptr},
    {"polygon", 1, 100, 3, 48, 200, " Track : polygon 3, corner 48"},
    {"polygon of twelve", 1, 999, 12, 998, 200, " Track : polygon 12, corner 998"},
    {"lobed", 2, 48, 3, 45, 64, " Track : lobed 3, arcs 64/45"},
};

class TrackLegend : public testing::TestWithParam<TrackLegendCase> {};

TEST_P(TrackLegend, SaysWhichTrackInTheRowAboveTheCredits) {
  const TrackLegendCase& c = GetParam();
  const LegendCase surface = kLegendCases[1];  // 800 x 600
  FigureSettings s = WindowSettings(c.g1, 43, 10, 0, 1, 1);
  s.track = c.track;
  s.sides = c.sides;
  s.corner = c.corner;
  s.bulge = c.bulge;
  const RecordingCanvas canvas = Paint(surface.w, surface.h, 0, s);
  std::vector<std::string> texts = TextsOf(canvas);
  const auto calls = canvas.Only(CanvasCall::kTextOut);
  ASSERT_EQ(texts.size(), c.line ? 11u : 10u);
  EXPECT_EQ(texts[7], " Movement : Real type");
  EXPECT_EQ(texts[texts.size() - 2], "Programmed by Rel Vandosk");
  if (!c.line) return;
  EXPECT_EQ(texts[8], c.line);
  EXPECT_EQ(calls[8].a, surface.x);
  EXPECT_EQ(calls[8].b, 24 * surface.pitch);
  // Written in the upper lines' size: the small one is set only after it.
  int32_t height = -1;
  for (const CanvasCall& call : canvas.calls) {
    if (call.op == CanvasCall::kFontHeight) height = call.a;
    if (call.op == CanvasCall::kTextOut && call.text == c.line) break;
  }
  EXPECT_EQ(height, surface.large);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackLegend, testing::ValuesIn(kTrackLegendCases), RowNamed());

// Gear 2's line names a shaped wheel after its teeth, as the track's line names the track; a
// round wheel's line is as it was whatever the wheel's other fields hold.
TEST(WheelLegend, GearTwosLineSaysWhichWheel) {
  struct Case {
    int32_t wheel, sides, corner, bulge, side;
    const char* line;
  };
  const Case cases[] = {
      {0, 5, 12, 60, 0, " Gear 2 : 43"},
      {1, 3, 12, 60, 1, " Gear 2 : 43 polygon 3, corner 12"},
      {2, 2, 14, 56, 0, " Gear 2 : 43 lobed 2, arcs 56/14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FigureSettings s = WindowSettings(100, 43, 10, 0, 1, 1);
    s.wheel = c.wheel;
    s.wheelSides = c.sides;
    s.wheelCorner = c.corner;
    s.wheelBulge = c.bulge;
    s.side = c.side;
    const std::vector<std::string> texts = TextsOf(Paint(800, 600, 0, s));
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[3], c.line);
  }
}

}  // namespace
