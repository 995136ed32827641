// The design text: today's one-line settings as the first line, '+' lines for further layers,
// read back leniently field by field and refused past the limits; and --layer's strict reading.
#include "output/design/design_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/design/sample_presets.h"
#include "output/design/setting_values.h"
#include "output/design/settings_table.h"
#include "output/program_version.h"
#include "tests/support/row_name.h"
#include "tests/support/todays_settings.h"

namespace {

// The fields not given keep the model's defaults, so a test's expected text or layer shows just
// what it sets.
DesignLayer Layer(int32_t g1, int32_t g2) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  return layer;
}

// The corner stays at its default, which takes a wheel of 43 teeth rolling inside but not one of
// 60; callers with larger wheels must set corner or side too.
DesignLayer Polygon(DesignLayer layer) {
  layer.track = 1;
  return layer;
}

// Every field away from its default, each range end somewhere.
std::vector<Design> EveryFieldDesigns() {
  std::vector<Design> designs;
  Design d;
  d.background = {BackgroundKind::kColor, 0x00336699};
  d.width = 16;
  d.height = 16384;
  d.legend = false;
  // The track fields' ends on tracks that can be drawn: a lobed track of the most teeth, with
  // the wheel outside, and a polygon whose corners just take its wheel.
  DesignLayer a = Layer(999, 144);
  // The wheel has to be outside (side 1) for this layer to read back: a corner of 1 is less than
  // g2, 144, which is refused for a wheel rolling inside. The bulge likewise has to exceed g1,
  // 999, on a lobed track.
  a.hole = 0;
  a.colorStepIndex = 5;
  a.side = 1;
  a.movement = 0;
  a.track = 2;
  a.sides = 12;
  a.corner = 1;
  a.bulge = 9999;
  a.turnCentidegrees = -36000;
  a.copies = 360;
  a.everyCentidegrees = 1;
  a.scalePercent = 5;
  a.pen = 20;
  a.hidden = true;
  // The largest multiplier is 63, giving bytes of 252, 189 and 126, so no channel carries into the
  // next and each colour differs.
  for (int i = 0; i < kMaxLayerColors; ++i)
    a.colors.push_back(static_cast<TColor>(i * 0x040302));
  DesignLayer b = Layer(144, 10);
  b.turnCentidegrees = 1250;
  b.track = 1;
  b.sides = 2;
  // Equal to g2, the smallest corner that lets this wheel roll inside. The bulge of 1 would be
  // refused on a lobed track, where it must exceed g1, but a polygon accepts it.
  b.corner = 10;
  b.bulge = 1;
  b.everyCentidegrees = -36000;
  b.copies = 6;
  b.slow = 100;
  b.colors = {0x000088FF};
  DesignLayer c = Layer(96, 30);
  c.turnCentidegrees = 36000;
  c.everyCentidegrees = -5;
  c.pen = 3;
  DesignLayer plain;
  // Cutting the same list to one, two, three and four layers covers the first line alone and then
  // each further '+' line. The last layer is all defaults and must still count as a layer when
  // read back.
  for (size_t layers = 1; layers <= 4; ++layers) {
    d.layers = std::vector<DesignLayer>{a, b, c, plain};
    d.layers.resize(layers);
    designs.push_back(d);
  }
  // Each background kind, with the legend on.
  for (const DesignBackground background :
       {DesignBackground{BackgroundKind::kBlack, 0}, DesignBackground{BackgroundKind::kWhite, 0},
        DesignBackground{BackgroundKind::kNone, 0},
        DesignBackground{BackgroundKind::kColor, 0x00FFFFFF}}) {
    Design e;
    e.background = background;
    // The default layer comes first here, so the design's own fields are read from a line whose
    // figure is plain. A background of kColor with 0x00FFFFFF looks the same as kWhite but must
    // come back as its own kind.
    e.layers = {plain, b};
    designs.push_back(e);
  }
  return designs;
}

TEST(DesignTextTest, OneLayerWithDefaultNewFieldsIsTodaysLine) {
  // The default settings and a set with values at the ends of their ranges, such as g1=10, g2=144
  // and a 16x16384 picture, join the samples.
  std::vector<PictureSettings> cases = {{}, TodaysSettings(10, 144, 0, 100, 5, 1, 0, 1, 16, 16384)};
  for (int32_t n = 0; n < kSampleCount; ++n) {
    const SamplePreset& p = *FindSamplePreset(n);
    cases.push_back(TodaysSettings(*p.g1, *p.g2, *p.hole, 1, *p.colorStepIndex, *p.side,
                                   *p.movement, n % 2, 1280, 960));
  }
  for (const PictureSettings& s : cases) {
    const std::string today = FormatPictureSettings(s);
    SCOPED_TRACE(today);
    // The older formatter's line is the reference. Writing the converted design must give it,
    // reading it must give that design, and writing what was read must give it again, so a
    // one-layer design and the older settings share one text in both directions.
    EXPECT_EQ(FormatDesign(DesignFromPictureSettings(s)), today);
    const auto read = ParseDesign(today);
    ASSERT_TRUE(std::holds_alternative<Design>(read));
    EXPECT_EQ(std::get<Design>(read), DesignFromPictureSettings(s));
    EXPECT_EQ(FormatDesign(std::get<Design>(read)), today);
  }
}

TEST(DesignTextTest, EveryFieldReadsBackAsWritten) {
  for (const Design& d : EveryFieldDesigns()) {
    const std::string text = FormatDesign(d);
    SCOPED_TRACE(text);
    const auto read = ParseDesign(text);
    // The message is evaluated only if the assertion fails, when the variant does hold an error;
    // on success std::get for the error would throw.
    ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<DesignTextError>(read).message;
    const Design& back = std::get<Design>(read);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // number. The fields are compared one at a time so that a failure names the part that was
    // lost.
    ASSERT_EQ(back.layers.size(), d.layers.size());
    EXPECT_EQ(back.background, d.background);
    EXPECT_EQ(back.width, d.width);
    EXPECT_EQ(back.height, d.height);
    EXPECT_EQ(back.legend, d.legend);
    for (size_t i = 0; i < d.layers.size(); ++i) {
      SCOPED_TRACE("layer " + std::to_string(i + 1));
      EXPECT_EQ(back.layers[i], d.layers[i]);
    }
  }
}

TEST(DesignTextTest, WritesTheGrammarTheReadmeShows) {
  // The first line carries the figure's basic fields even at their defaults, then background and
  // size, while legend, turn and copies appear because they differ. The '+' line repeats the basic
  // fields but has no background, size or legend, as those belong to the whole design. Hundredths
  // lose trailing zeros: 1250 becomes 12.5 and -5 becomes -0.05.
  Design d;
  d.background = {BackgroundKind::kNone, 0};
  d.legend = false;
  d.layers = {Layer(100, 43), Layer(96, 30)};
  d.layers[0].copies = 6;
  d.layers[0].turnCentidegrees = 1250;
  d.layers[1].colors = {0x000088FF};
  d.layers[1].everyCentidegrees = -5;
  EXPECT_EQ(FormatDesign(d), "Gyrel " + ProgramVersion() +
                                 "; g1=100; g2=43; hole=10; slow=1; step=1; side=in; "
                                 "movement=real; background=none; size=800x600; legend=off; "
                                 "turn=12.5; copies=6\n"
                                 "+ g1=96; g2=30; hole=10; slow=1; step=1; side=in; "
                                 "movement=real; every=-0.05; colours=#ff8800");
}

// What the window takes from a design: today's fields of the first line, nothing of the others.
// The track's fields follow the movement, each only away from its default: a ring's are written
// too when they are (they are kept for when the track changes), a ring's text is today's.
TEST(DesignTextTest, TrackFieldsAreWrittenAwayFromTheirDefaults) {
  Design d;
  d.layers = {Polygon(Layer(500, 43)), Layer(100, 43), Layer(100, 43)};
  d.layers[0].corner = 60;
  d.layers[1].sides = 5;
  d.layers[2].track = 2;
  d.layers[2].bulge = 9999;
  // Set after the bulge but expected before it in the text: fields are written in a fixed order,
  // not in the order they were set.
  d.layers[2].sides = 12;
  const std::string text = FormatDesign(d);
  EXPECT_EQ(text, "Gyrel " + ProgramVersion() +
                      "; g1=500; g2=43; hole=10; slow=1; step=1; side=in; movement=real; "
                      "track=polygon; corner=60; background=black; size=800x600\n"
                      "+ g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; "
                      "sides=5\n"
                      "+ g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; "
                      "track=lobed; sides=12; bulge=9999");
  const auto read = ParseDesign(text);
  ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<DesignTextError>(read).message;
  EXPECT_EQ(std::get<Design>(read), d);
}

// A round wheel at angle 0 writes nothing of the wheel; any other wheel or angle writes what
// differs from the default, and reads back whole.
TEST(DesignTextTest, WheelFieldsAreWrittenAwayFromTheirDefaults) {
  Design d;
  d.layers = {Layer(100, 43), Layer(90, 28), Layer(96, 30)};
  d.layers[0].wheelSides = 7;  // a round wheel's sides are kept but change nothing
  d.layers[1].wheel = 2;
  d.layers[1].wheelCorner = 14;
  d.layers[1].wheelBulge = 56;
  // Angles are kept in hundredths of a degree, so -2250 is written as -22.5 and the 36000 below as
  // 360.
  d.layers[1].holeAngle = -2250;
  d.layers[2].wheel = 1;
  d.layers[2].side = 1;  // straight sides roll outside only
  d.layers[2].wheelSides = 12;
  d.layers[2].holeAngle = 36000;
  const std::string text = FormatDesign(d);
  EXPECT_EQ(text, "Gyrel " + ProgramVersion() +
                      "; g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; "
                      "wheel-sides=7; background=black; size=800x600\n"
                      "+ g1=90; g2=28; hole=10; slow=1; step=1; side=in; movement=real; "
                      "wheel=lobed; wheel-corner=14; wheel-bulge=56; hole-angle=-22.5\n"
                      "+ g1=96; g2=30; hole=10; slow=1; step=1; side=out; movement=real; "
                      "wheel=polygon; wheel-sides=12; hole-angle=360");
  const auto read = ParseDesign(text);
  ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<DesignTextError>(read).message;
  EXPECT_EQ(std::get<Design>(read), d);
}

TEST(DesignTextTest, TodaysSettingsComeFromTheFirstLineOnly) {
  // The '+' line ahead of the first line is passed over here, although ParseDesign refuses such a
  // text. The later " + g2=20" starts a further layer even in the middle of a line, and g1=70
  // stands on a second first line, so neither changes the result and g2 stays unset.
  const CarriedSettings c = ParsePictureSettings(
      "garbage\n+ g1=50\nGyrel 2.0; g1=96; size=640x480; background=white; background=#123456; "
      "copies=6 + g2=20\n+ g2=30\ng1=70");
  EXPECT_EQ(c.version, "2.0");
  EXPECT_EQ(c.g1, 96);
  EXPECT_FALSE(c.g2.has_value());
  EXPECT_EQ(c.width, 640);
  EXPECT_EQ(c.height, 480);
  // The last good background is one today's settings cannot hold.
  EXPECT_FALSE(c.background.has_value());
  // With the order turned round white is the last good value, and it does have a number in the
  // older settings. Together the two checks show that the last background decides, not the last
  // one that fits.
  EXPECT_EQ(ParsePictureSettings("background=#123456; background=white").background, 1);
}

struct LenientCase {
  const char* name;
  std::string text;
  Design expected;
};

// Background, size and legend stay at their defaults, so a row expecting this also checks that
// such fields on '+' or skipped lines had no effect.
Design WithLayers(std::vector<DesignLayer> layers) {
  Design d;
  d.layers = std::move(layers);
  return d;
}

std::vector<LenientCase> LenientCases() {
  DesignLayer coloured = Layer(96, 43);
  // Red is the low byte, so #FF8800 in the text is 0x000088FF here.
  coloured.colors = {0x000088FF, 0x00000000};
  DesignLayer copies = Layer(100, 43);
  copies.copies = 12;
  Design white = WithLayers({Layer(128, 21)});
  white.background = {BackgroundKind::kWhite, 0};
  white.width = 1024;
  white.height = 768;
  white.layers[0].hole = 7;
  // An index into the steps 1, 2, 3, 6, 9 and 18, counted from 0, so step=3 in the text gives 2.
  white.layers[0].colorStepIndex = 2;
  white.layers[0].side = 1;
  white.layers[0].movement = 0;
  const DesignLayer polygon = Polygon(Layer(500, 30));
  DesignLayer lobed = Layer(999, 43);
  // The bulge exceeds g1, 999, as a lobed track requires, and the corner is no less than the
  // default wheel's 43 teeth, so the layer can be drawn with the wheel inside.
  lobed.track = 2, lobed.bulge = 1200, lobed.corner = 60;
  DesignLayer ringWithSides = Layer(96, 30);
  ringWithSides.sides = 5, ringWithSides.corner = 60;
  // A bad value leaves the field as it was: in "g1=50; g1=96; g1=9" the 9 is below the least of
  // 10, so 96 stays. The range of g1 depends on the track of the same layer, wherever on the line
  // that stands: 500 is good for a polygon but falls back to 100 for a ring. A '+' starts a layer
  // at the start of a line or after a blank, so "1.9+git" stays whole, and one within a garbage
  // line before the first line is skipped with it.
  return {
      {"an old one-line picture",
       "Gyrel 1.9.1.0; g1=128; g2=21; hole=7; slow=1; step=3; side=out; movement=slipping; "
       "background=white; size=1024x768",
       white},
      {"garbage lines before, between and after",
       "garbage\n\nGyrel 1.0; g1=96; g2=30\nmore garbage\n+ g1=100; copies=12\n\x01\xff\n",
       WithLayers({Layer(96, 30), copies})},
      {"a '+' line with nothing good is a default layer", "g1=96; g2=30\n+ nonsense; g1=999",
       WithLayers({Layer(96, 30), DesignLayer()})},
      {"bad fields take their defaults",
       "g1=96; g2=30; copies=0; scale=200; colours=red; turn=1.234; every=x\n+copies=361",
       WithLayers({Layer(96, 30), DesignLayer()})},
      {"any case, blanks and CRLF",
       "G1 = 96 ;\tg2=30\r\n+  COLOURS = #FF8800 , #000000 ; g1=96\r\n",
       WithLayers({Layer(96, 30), coloured})},
      {"design fields on '+' lines are left out", "g1=96; g2=30\n+ background=white; size=16x16",
       WithLayers({Layer(96, 30), DesignLayer()})},
      {"a second first line is skipped", "g1=96; g2=30\ng1=50; background=white",
       WithLayers({Layer(96, 30)})},
      {"line breaks turned into spaces, as in a PNG text chunk",
       "garbage + more\nGyrel 1.9+git; g1=96; g2=30 + g1=100; copies=12 \t+ g1=50; g2=60",
       WithLayers({Layer(96, 30), copies, Layer(50, 60)})},
      {"the last good value counts", "g1=50; g1=96; g1=9; g2=30", WithLayers({Layer(96, 30)})},
      {"a track's g1 may reach 999, written before or after its track",
       "g1=500; track=polygon; g2=30\n+ track=lobed; g1=999; bulge=1200; corner=60",
       WithLayers({polygon, lobed})},
      {"a ring's g1 past 144 takes its default", "g1=500; g2=30", WithLayers({Layer(100, 30)})},
      {"a track's g1 past 999 takes its default", "g1=1000; g2=30; track=polygon",
       WithLayers({Polygon(Layer(100, 30))})},
      {"a ring keeps its track fields", "g1=96; g2=30; sides=5; corner=60",
       WithLayers({ringWithSides})},
      {"a track that is no word is a ring",
       "g1=96; g2=30; track=square; track=", WithLayers({Layer(96, 30)})},
  };
}

class LenientDesignTextTest : public testing::TestWithParam<LenientCase> {};

TEST_P(LenientDesignTextTest, ReadsLenientlyFieldByFieldAndLineByLine) {
  const LenientCase& c = GetParam();
  const auto read = ParseDesign(c.text);
  ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<DesignTextError>(read).message;
  // The texts are compared first because a difference in them is easy to read in a failure; the
  // designs are then compared themselves.
  EXPECT_EQ(FormatDesign(std::get<Design>(read)), FormatDesign(c.expected));
  EXPECT_EQ(std::get<Design>(read), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, LenientDesignTextTest, testing::ValuesIn(LenientCases()),
                         RowNamed());

// The line end belongs to the repeated piece, so Repeated("\n+", 999) after a first line gives
// 1,000 layers in all.
std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += line;
  return text;
}

struct RefusalCase {
  const char* name;
  std::string text;
  std::string error;  // empty: read
};

// Limits are tried from both sides. One copy of the largest figure has 360 * 100 * 144 + 1 =
// 5,184,001 points: nine copies make 46,656,009 and read, ten make 51,840,010 and pass the
// 50,000,000 allowed. The same ten spread over four layers, 1 + 3 * 3, are refused with the same
// total, so the limit is for the design and not for a layer.
std::vector<RefusalCase> RefusalCases() {
  // The largest figure: 360 * 100 points a turn of the arm, 144 turns.
  const std::string largest = "g1=143; g2=144; slow=100";
  // Two rows are given their final error by position after this list, the hidden layer's at index
  // 9 and the huge copies' at index 10. A row added or removed ahead of them shifts those numbers.
  std::vector<RefusalCase> cases = {
      {"empty", "", "carries no Gyrel settings"},
      {"garbage only", "hello\nworld", "carries no Gyrel settings"},
      {"'+' line first", "+ g1=96\nGyrel 1.0; g1=100", "has a '+' line before its first line"},
      {"'+' line after garbage only", "hello\n+ g1=96", "has a '+' line before its first line"},
      {"1,000 layers", "g1=100" + Repeated("\n+", 999), ""},
      {"1,001 layers", "g1=100" + Repeated("\n+", 1000), "has more than 1000 layers"},
      {"nine copies of the largest figure", largest + "; copies=9", ""},
      {"ten copies of the largest figure", largest + "; copies=10",
       "has layers that add up to 51840010 points, more than 50000000"},
      {"the budget spread over layers", largest + Repeated("\n+" + largest + "; copies=3", 3),
       "has layers that add up to 51840010 points, more than 50000000"},
      {"hidden layers count", largest + "; copies=9\n+ hidden=yes",
       "has layers that add up to 46671490 points, more than 50000000"},
      {"huge copies on many layers", "g1=100" + Repeated("\n+" + largest + "; copies=360", 999),
       ""},
      // A track that cannot be, or cannot take its wheel, names the field and the layer's line.
      {"a polygon's corners as long as its track", "Gyrel 1.0; g1=100; track=polygon; corner=100",
       "'Gyrel 1.0; g1=100; track=polygon; corner=100': corner must be less than g1 (100) for a "
       "polygon track"},
      {"a lobed track's sides within its teeth", "g1=96\n+ g1=100; track=lobed; bulge=100",
       "'+ g1=100; track=lobed; bulge=100': bulge must be more than g1 (100) for a lobed track"},
      {"a wheel inside larger than the corners", "g1=100; g2=60; track=polygon",
       "'g1=100; g2=60; track=polygon': corner must be at least g2 (60) for a wheel rolling "
       "inside"},
      {"a refused layer on a line of a PNG text chunk", "g1=96 + g1=100; g2=60; track=lobed",
       "'+ g1=100; g2=60; track=lobed': corner must be at least g2 (60) for a wheel rolling "
       "inside"},
      {"a wheel outside fits any track", "g1=100; g2=60; side=out; track=polygon", ""},
      {"straight sides inside a ring", "g1=96\n+ wheel=polygon",
       "'+ wheel=polygon': wheel must be round or lobed to roll inside a ring: its straight sides "
       "cannot follow a bend"},
      {"straight sides outside a ring", "g1=96; wheel=polygon; side=out", ""},
      {"a round wheel's fields are never refused", "g1=96; wheel-corner=500; wheel-bulge=1", ""},
      {"a ring's track fields are never refused", "g1=100; g2=60; corner=100; bulge=1", ""},
      {"a skipped line's track is not looked at", "g1=96\ng1=100; track=polygon; corner=100", ""},
  };
  // 46,656,009 + 15,481 is within the budget: the hidden case reads.
  cases[9].error = "";
  // The first layer's default figure has 360 * 43 + 1 = 15,481 points, and the other 999 layers
  // have 360 copies of the largest. The total is 1,864,374,135,121, far beyond 32 bits, so the sum
  // is made in int64_t here and must not wrap in the reader either, or the text could pass as
  // small.
  cases[10].error = "has layers that add up to " +
                    std::to_string(int64_t{999} * 360 * 5184001 + 15481) +
                    " points, more than 50000000";
  return cases;
}

class DesignRefusalTest : public testing::TestWithParam<RefusalCase> {};

// An empty expected error means the text must read; the design itself is not compared, since these
// rows are about the limits and rules alone. Otherwise the whole message has to match, including
// the line it quotes and the numbers in it.
TEST_P(DesignRefusalTest, RefusesWhatCannotBeADesign) {
  const RefusalCase& c = GetParam();
  const auto read = ParseDesign(c.text);
  if (c.error.empty()) {
    EXPECT_TRUE(std::holds_alternative<Design>(read));
  } else {
    ASSERT_TRUE(std::holds_alternative<DesignTextError>(read));
    EXPECT_EQ(std::get<DesignTextError>(read).message, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, DesignRefusalTest, testing::ValuesIn(RefusalCases()), RowNamed());

struct LayerTextCase {
  // Serves both as the input and as the row's label.
  const char* name;   // the layer's text
  std::string error;  // empty: taken
};

// Fields left out keep what the layer already has, here g1=50 and g2=60, and the rules between
// fields are checked against the result: "track=polygon" alone fails because the default corner is
// less than 60, and a bulge of 50 fails because it does not exceed g1. A leading '+' is optional
// and is left out of the quoted text. A line break does not separate fields, so "g1=96\ng2=30" is
// one bad value for g1, quoted with the break written as \n.
const LayerTextCase kLayerTexts[] = {
    {"g1=96; g2=30; colours=#ff8800", ""},
    {"+ turn=-12.5; every=0.05; copies=360; scale=5; pen=20; hidden=yes", ""},
    {"", ""},
    {"colours=#ggg", "'colours=#ggg': colours takes wheel|#rrggbb,..."},
    {"colours=red", "'colours=red': colours takes wheel|#rrggbb,..."},
    {"copies=0", "'copies=0': copies takes 1..360"},
    {"scale=200", "'scale=200': scale takes 5..100"},
    {"turn=1.234", "'turn=1.234': turn takes -360..360"},
    {"step=4", "'step=4': step takes 1|2|3|6|9|18"},
    {"track=square", "'track=square': track takes ring|polygon|lobed"},
    {"sides=13", "'sides=13': sides takes 2..12"},
    {"corner=0", "'corner=0': corner takes 1..999"},
    {"background=white",
     "'background=white' is not a layer's NAME=VALUE (g1, g2, hole, slow, step, side, "
     "movement, track, sides, corner, bulge, wheel, wheel-sides, wheel-corner, wheel-bulge, "
     "hole-angle, turn, copies, every, scale, pen, hidden, colours)"},
    {"g1",
     "'g1' is not a layer's NAME=VALUE (g1, g2, hole, slow, step, side, movement, track, sides, "
     "corner, bulge, wheel, wheel-sides, wheel-corner, wheel-bulge, hole-angle, turn, copies, "
     "every, scale, pen, hidden, colours)"},
    {"g1=96\ng2=30", "'g1=96\\ng2=30': g1 takes 10..144"},
    // g1 takes up to 999 on a track, whichever comes first, and the track must be one to draw.
    {"track=polygon; g1=500; corner=60", ""},
    {"g1=500; track=lobed; corner=60; bulge=600", ""},
    {"g1=500", "'g1=500': g1 takes 10..144"},
    {"track=polygon; g1=1000", "'g1=1000': g1 takes 10..999"},
    {"+ track=polygon",
     "'track=polygon': corner must be at least g2 (60) for a wheel rolling inside"},
    {"track=lobed; corner=40; bulge=50",
     "'track=lobed; corner=40; bulge=50': bulge must be more than g1 (50) for a lobed track"},
    {"track=polygon; side=out; sides=1", "'sides=1': sides takes 2..12"},
};

class LayerTextTest : public testing::TestWithParam<LayerTextCase> {};

TEST_P(LayerTextTest, LayerTextIsReadStrictly) {
  const LayerTextCase& c = GetParam();
  DesignLayer layer = Layer(50, 60);
  // Kept to show that a refusal changes nothing. In "track=polygon; g1=1000" the track is good by
  // itself, yet the layer must come back without it.
  const DesignLayer before = layer;
  const std::optional<DesignTextError> error = ReadLayerText(c.name, layer);
  if (c.error.empty()) {
    // As with the variants above, the message is reached only on failure, when the optional does
    // hold an error.
    EXPECT_FALSE(error.has_value()) << error->message;
  } else {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, c.error);
    EXPECT_EQ(layer, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, LayerTextTest, testing::ValuesIn(kLayerTexts), RowNumbered());

TEST(DesignTextTest, LayerColoursStopAtTheMost) {
  // One colour is already in the text, so the loop starts at 1 and brings it to exactly
  // kMaxLayerColors, 64. One more makes the strict reader refuse the field instead of dropping the
  // extra colour.
  std::string colours = "colours=#000000";
  for (int i = 1; i < kMaxLayerColors; ++i)
    colours += ",#000000";
  DesignLayer layer;
  EXPECT_FALSE(ReadLayerText(colours, layer).has_value());
  EXPECT_EQ(layer.colors.size(), 64u);
  EXPECT_TRUE(ReadLayerText(colours + ",#000000", layer).has_value());
}

TEST(SettingValuesTest, HundredthsOfADegree) {
  // A sign may only be a single minus, digits are needed on both sides of a point, and at most two
  // may follow it, so nothing is rounded. Leading zeros are accepted. The result must fit an
  // int32_t: 21474836.47 is exactly INT32_MAX, while 99999999 would be 9,999,999,900 hundredths
  // and is refused.
  const std::pair<const char*, std::optional<int32_t>> reads[] = {
      {"0", 0},      {"360", 36000}, {"-360", -36000}, {"12.5", 1250},   {"12.50", 1250},
      {"-0.05", -5}, {"0.01", 1},    {"007.1", 710},   {"", {}},         {"-", {}},
      {".5", {}},    {"5.", {}},     {"1.234", {}},    {"+5", {}},       {"1e2", {}},
      {" 5", {}},    {"--5", {}},    {"5.-1", {}},     {"99999999", {}}, {"21474836.47", INT32_MAX},
  };
  for (const auto& [text, value] : reads) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseHundredths(text), value);
    if (value) {
      // Compares values and not texts, since several texts mean the same number: 12.50 and 12.5
      // both read as 1250, which is written as 12.5.
      EXPECT_EQ(ParseHundredths(FormatHundredths(*value)), value);
    }
  }
  // The whole degrees of -5 hundredths are 0, which has no sign, so the minus has to come from the
  // value itself and not from its whole part.
  EXPECT_EQ(FormatHundredths(-5), "-0.05");
  EXPECT_EQ(FormatHundredths(1250), "12.5");
  EXPECT_EQ(FormatHundredths(-36000), "-360");
  // The lowest int32_t has no positive counterpart in 32 bits, so a formatter that negates it to
  // print the digits needs a wider or unsigned type.
  EXPECT_EQ(FormatHundredths(INT32_MIN), "-21474836.48");
}

TEST(SettingValuesTest, ColoursAreRedFirstInTextAndLowByteInMemory) {
  // The bytes are turned round between text and memory: FF, the first pair, ends up lowest.
  // Capitals are read, but the writer gives small letters, so a colour's text may change case on a
  // round trip while its value does not.
  EXPECT_EQ(ParseHexColor("#FF8800"), TColor{0x000088FF});
  EXPECT_EQ(FormatHexColor(0x000088FF), "#ff8800");
  for (const char* bad : {"#ggg", "#ff880", "#ff88001", "ff8800", "#ff 880", "red", ""})
    EXPECT_FALSE(ParseHexColor(bad).has_value()) << bad;
}

// The table's defaults are the model's: a design written at its defaults leaves out exactly the
// fields the first line need not carry.
TEST(SettingsTableTest, DefaultsAreTheModelsDefaults) {
  const Design design;
  const DesignLayer layer;
  for (const SettingEntry& entry : SettingsTable()) {
    SCOPED_TRACE(std::string(entry.name));
    // Ties the table's text to the model's own initial values. If a default changes in one place
    // alone, this fails, and otherwise a field left out of a text would read back as a different
    // value.
    EXPECT_EQ(WriteSetting(entry, design, layer), entry.defaultText);
    // Compares addresses, so the lookup must return this very row; a second row under the same
    // name would make the check fail for one of the two.
    EXPECT_EQ(FindSetting(entry.name), &entry);
    if (!entry.option.empty()) {
      EXPECT_EQ(FindSettingOption(entry.option), &entry);
    }
    Design readDesign;
    DesignLayer readLayer;
    // A row with an empty default text has nothing to read back. For the others both results are
    // compared, so reading a default may not disturb the design while setting the layer, or the
    // reverse.
    if (!entry.defaultText.empty()) {
      EXPECT_TRUE(ReadSetting(entry, entry.defaultText, readDesign, readLayer));
      EXPECT_EQ(readDesign, design);
      EXPECT_EQ(readLayer, layer);
    }
  }
}

// A figure's field reaches the text, the options and the carried settings through its row: each
// field has one, and the row reads and writes that field and no other.
TEST(SettingsTableTest, EveryFigureFieldHasItsRow) {
  // The lambda is generic because the fields are passed as pointers to members; the third argument
  // is not needed here.
  ForEachFigureField([](const char* name, auto field, auto) {
    SCOPED_TRACE(name);
    const SettingEntry* entry = FindFigureSetting(field);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->scope, SettingScope::kLayer);
    Design design;
    DesignLayer layer;
    // 1 is in range for every field and is no field's default but Slow's, so try 0 there.
    const int32_t value = layer.*field == 1 ? 0 : 1;
    entry->set(design, layer, value);
    DesignLayer expected;
    // Changes the one field by its member pointer, apart from the table, and then compares whole
    // layers. A row whose setter wrote a neighbouring field, or a second one as well, would differ
    // here, and the getter is checked after that against the same value.
    expected.*field = value;
    EXPECT_EQ(layer, expected);
    EXPECT_EQ(entry->get(design, layer), value);
  });
}

}  // namespace
