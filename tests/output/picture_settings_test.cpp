// The settings text pictures carry, the settings in a saved picture's name, and laying carried
// settings over others.
#include "output/design/picture_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "output/design/settings_table.h"
#include "output/picture/picture_file_name.h"
#include "output/program_version.h"
#include "tests/support/row_name.h"
#include "tests/support/todays_settings.h"

namespace {

// Every field, so that a table's expectation and a failure both read as one line.
std::string Describe(const CarriedSettings& c) {
  std::ostringstream out;
  const auto field = [&out](const char* name, const std::optional<int32_t>& value) {
    out << name << '=' << (value ? std::to_string(*value) : "-") << ' ';
  };
  field("g1", c.g1);
  field("g2", c.g2);
  field("hole", c.hole);
  field("slow", c.slow);
  field("step", c.colorStepIndex);
  field("side", c.side);
  field("movement", c.movement);
  field("background", c.background);
  field("width", c.width);
  field("height", c.height);
  out << "version=" << c.version;
  // A track's fields only where one of them is carried, so that today's settings read as before.
  if (c.track || c.sides || c.corner || c.bulge) {
    out << ' ';
    field("track", c.track);
    field("sides", c.sides);
    field("corner", c.corner);
    field("bulge", c.bulge);
  }
  return out.str();
}

CarriedSettings AllOf(const PictureSettings& s, const std::string& version) {
  CarriedSettings c;
  c.g1 = s.g1;
  c.g2 = s.g2;
  c.hole = s.hole;
  c.slow = s.slow;
  c.colorStepIndex = s.colorStepIndex;
  c.side = s.side;
  c.movement = s.movement;
  c.background = s.background;
  c.width = s.width;
  c.height = s.height;
  c.version = version;
  return c;
}

TEST(PictureSettingsTextTest, DefaultSettingsReadAsDocumented) {
  EXPECT_EQ(FormatPictureSettings(PictureSettings{}),
            "Gyrel " + ProgramVersion() +
                "; g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; "
                "background=black; size=800x600");
}

TEST(PictureSettingsTextTest, EverySettingInRangeReadsBack) {
  std::vector<PictureSettings> cases;
  cases.push_back({});
  // Each end of each range, and every item of each choice.
  cases.push_back(TodaysSettings(10, 144, 0, 100, 5, 1, 0, 1, 16, 16384));
  cases.push_back(TodaysSettings(144, 10, 10, 1, 0, 0, 1, 0, 16384, 16));
  for (int32_t step = 0; step < 6; ++step)
    cases.push_back(
        TodaysSettings(128, 21, 9, 37, step, step % 2, (step / 2) % 2, (step + 1) % 2, 1280, 960));
  for (const PictureSettings& s : cases) {
    const std::string text = FormatPictureSettings(s);
    SCOPED_TRACE(text);
    EXPECT_EQ(Describe(ParsePictureSettings(text)), Describe(AllOf(s, ProgramVersion())));
  }
}

struct TextCase {
  const char* name;
  std::string text;
  std::string expected;  // Describe() of the result
};

TEST(PictureSettingsTextTest, EachFieldIsTakenOrLeftOnItsOwn) {
  const std::string none =
      "g1=- g2=- hole=- slow=- step=- side=- movement=- background=- width=- height=- version=";
  const auto only = [&none](const std::string& name, const std::string& value) {
    std::string expected = none;
    const std::string key = name + "=- ";
    expected.replace(expected.find(key), key.size(), name + "=" + value + " ");
    return expected;
  };
  const TextCase cases[] = {
      {"empty", "", none},
      {"no fields", "just some words", none},
      {"separators only", ";;; ; ;", none},
      {"binary", std::string("g1=\0\xff\xfe;\x01\x02=\x80", 11), none},
      {"lowest gear", "g1=10", only("g1", "10")},
      {"highest gear", "g2=144", only("g2", "144")},
      {"gear below range", "g1=9", none},
      {"gear above range", "g1=145", none},
      {"negative", "g1=-100", none},
      {"plus sign", "g1=+100", none},
      {"overflow", "g1=99999999999999999999", none},
      {"exponent", "g1=1e2", none},
      {"decimal point", "g1=100.0", none},
      {"empty value", "g1=", none},
      {"no value", "g1", none},
      {"no key", "=100", none},
      {"leading zeros", "g2=043", only("g2", "43")},
      {"hole 0", "hole=0", only("hole", "0")},
      {"hole above range", "hole=11", none},
      {"slow 0", "slow=0", none},
      {"slow 100", "slow=100", only("slow", "100")},
      {"slow above range", "slow=101", none},
      {"step item", "step=18", only("step", "5")},
      {"step not an item", "step=4", none},
      {"step as index", "step=0", none},
      {"side out", "side=OUT", only("side", "1")},
      {"side unknown", "side=up", none},
      {"movement slipping", "movement=Slipping", only("movement", "0")},
      {"movement unknown", "movement=rolling", none},
      {"background white", "background=White", only("background", "1")},
      {"background unknown", "background=grey", none},
      {"size smallest", "size=16x16",
       "g1=- g2=- hole=- slow=- step=- side=- movement=- "
       "background=- width=16 height=16 version="},
      {"size upper case X", "size=800X600",
       "g1=- g2=- hole=- slow=- step=- side=- movement=- "
       "background=- width=800 height=600 version="},
      {"size too small", "size=15x600", none},
      {"size too large", "size=800x16385", none},
      {"size one number", "size=800", none},
      {"size without width", "size=x600", none},
      {"size with three numbers", "size=800x600x2", none},
      {"unknown key", "colour=red; g1=50", only("g1", "50")},
      {"key in any case, spaces around", "  G1 = 120 ;\tHOLE= 7 ",
       "g1=120 g2=- hole=7 slow=- step=- side=- movement=- background=- width=- height=- "
       "version="},
      {"a bad field leaves the others", "g1=100; g2=abc; hole=5",
       "g1=100 g2=- hole=5 slow=- step=- side=- movement=- background=- width=- height=- "
       "version="},
      {"the last good value counts", "g1=50; g1=60; g1=999", only("g1", "60")},
      {"a track", "track=Lobed", none + " track=2 sides=- corner=- bulge=- "},
      {"a track's g1 past a ring's", "g1=999; track=polygon; sides=12",
       "g1=999 g2=- hole=- slow=- step=- side=- movement=- background=- width=- height=- "
       "version= track=1 sides=12 corner=- bulge=- "},
      {"a ring's g1 past its own", "g1=999; sides=12",
       "g1=- g2=- hole=- slow=- step=- side=- movement=- background=- width=- height=- "
       "version= track=- sides=12 corner=- bulge=- "},
      {"version", "Gyrel 2.0.1.7", none + "2.0.1.7"},
      {"version in another case", "gyrel 1.9", none + "1.9"},
      {"program without version", "Gyrel", none},
      {"version with a space", "Gyrel 1.9 beta", none},
      {"version with markup", "Gyrel <b>1</b>", none},
      {"version too long", "Gyrel " + std::string(40, '1'), none},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(ParsePictureSettings(c.text)), c.expected);
  }
}

struct NameCase {
  const char* name;
  // g1, g2, hole, step, side, movement, and a track's track, sides, corner, bulge (0: none)
  std::optional<std::vector<int32_t>> expected;
};

using V = std::vector<int32_t>;
const NameCase kNameCases[] = {
    {"Gyrel100043_10001.bmp", V{100, 43, 10, 0, 0, 1}},
    {"Gyrel143144_00510.png", V{143, 144, 0, 5, 1, 0}},
    {"Gyrel010010_00000", V{10, 10, 0, 0, 0, 0}},
    {"Gyrel100043_10001.tar.gz", V{100, 43, 10, 0, 0, 1}},
    {"Gyrel100043_10001.", V{100, 43, 10, 0, 0, 1}},
    {"/tmp/some.dir/Gyrel128021_10201.svg", V{128, 21, 10, 2, 0, 1}},
    {"relative/Gyrel124034_10111.pdf", V{124, 34, 10, 1, 1, 1}},
    // Renamed by a copy or a download: the Gyrel part still counts.
    {"Gyrel100043_10001.BMP", V{100, 43, 10, 0, 0, 1}},
    {"Gyrel100043_10001 (1).bmp", V{100, 43, 10, 0, 0, 1}},
    {"Gyrel100043_10001(12).png", V{100, 43, 10, 0, 0, 1}},
    {"Gyrel100043_10001 - Copy.bmp", V{100, 43, 10, 0, 0, 1}},
    {"Gyrel100043_10001-1.bmp", V{100, 43, 10, 0, 0, 1}},
    {"Gyrel100043_10001.bmp.1", V{100, 43, 10, 0, 0, 1}},
    // Values beyond the controls' ranges.
    {"Gyrel999043_10001.bmp", std::nullopt},
    {"Gyrel009043_10001.bmp", std::nullopt},
    {"Gyrel100145_10001.bmp", std::nullopt},
    {"Gyrel100043_11001.bmp", std::nullopt},
    {"Gyrel100043_10601.bmp", std::nullopt},
    {"Gyrel100043_10721.bmp", std::nullopt},
    {"Gyrel100043_10021.bmp", std::nullopt},
    {"Gyrel100043_10002.bmp", std::nullopt},
    // Other shapes.
    {"", std::nullopt},
    {"gyrel100043_10001.bmp", std::nullopt},
    {"XGyrel100043_10001.bmp", std::nullopt},
    {"Gyrel10043_10001.bmp", std::nullopt},
    {"Gyrel1000043_10001.bmp", std::nullopt},
    {"Gyrel100043-10001.bmp", std::nullopt},
    {"Gyrel100043_1001.bmp", std::nullopt},
    {"Gyrel100043_100011.bmp", std::nullopt},
    {"Gyrel100043_10001x.bmp", std::nullopt},
    {"Gyrel100043_10001_2.bmp", std::nullopt},
    {"Gyrel100043_10001copy.bmp", std::nullopt},
    {"Gyrel10a043_10001.bmp", std::nullopt},
    {"Gyrel-10043_10001.bmp", std::nullopt},
    {"Gyrel+10043_10001.bmp", std::nullopt},
    // The name is the part after the last folder.
    {"Gyrel100043_10001.bmp/", std::nullopt},
    {"Gyrel100043_10001.bmp/picture.bmp", std::nullopt},
    // A track's name: the ring's fields, then the track's word and numbers, read back whole; g1
    // takes up to 999 there and no more than 144 on a ring.
    {"Gyrel100043_10001_polygon3c48.png", V{100, 43, 10, 0, 0, 1, 1, 3, 48, 0}},
    {"Gyrel048030_10001_lobed3c36b64.png", V{48, 30, 10, 0, 0, 1, 2, 3, 36, 64}},
    {"Gyrel999144_10011_lobed12c1b9999.svg", V{999, 144, 10, 0, 1, 1, 2, 12, 1, 9999}},
    {"Gyrel500043_10001_polygon12c144", V{500, 43, 10, 0, 0, 1, 1, 12, 144, 0}},
    {"dir/Gyrel100043_10001_polygon3c48 (1).bmp", V{100, 43, 10, 0, 0, 1, 1, 3, 48, 0}},
    {"Gyrel100043_10001_polygon3c48-copy.bmp", V{100, 43, 10, 0, 0, 1, 1, 3, 48, 0}},
    {"Gyrel500043_10001.png", std::nullopt},
    {"Gyrel1000043_10001_polygon3c48.png", std::nullopt},
    // A track's numbers out of range, written with zeros in front, or missing.
    {"Gyrel100043_10001_polygon1c48.png", std::nullopt},
    {"Gyrel100043_10001_polygon13c48.png", std::nullopt},
    {"Gyrel100043_10001_polygon3c0.png", std::nullopt},
    {"Gyrel100043_10001_polygon3c1000.png", std::nullopt},
    {"Gyrel100043_10001_lobed3c48b10000.png", std::nullopt},
    {"Gyrel100043_10001_polygon03c48.png", std::nullopt},
    {"Gyrel100043_10001_polygon3c048.png", std::nullopt},
    {"Gyrel100043_10001_polygonc48.png", std::nullopt},
    {"Gyrel100043_10001_polygon3c.png", std::nullopt},
    {"Gyrel100043_10001_polygon3.png", std::nullopt},
    // A lobed track needs its bulge, a polygon has none; other words are no track.
    {"Gyrel100043_10001_lobed3c48.png", std::nullopt},
    {"Gyrel100043_10001_polygon3c48b200.png", std::nullopt},
    {"Gyrel100043_10001_ring3c48.png", std::nullopt},
    {"Gyrel100043_10001_Polygon3c48.png", std::nullopt},
    {"Gyrel100043_10001_polygon3c48x.png", std::nullopt},
    {"Gyrel100043_10001_polygon3c48_2.png", std::nullopt},
    {"Gyrel100043_10001polygon3c48.png", std::nullopt},
    // A wheel's shape after "_w", behind the track's when there is one; 144 teeth at most for
    // its corner, and the round wheel has no word.
    {"Gyrel100043_10001_wpolygon3c20.png", V{100, 43, 10, 0, 0, 1, 0, 0, 0, 0, 1, 3, 20, 0}},
    {"Gyrel048030_10001_lobed3c36b64_wlobed2c14b56.png",
     V{48, 30, 10, 0, 0, 1, 2, 3, 36, 64, 2, 2, 14, 56}},
    {"Gyrel100043_10001_wlobed12c144b9999 (1).png",
     V{100, 43, 10, 0, 0, 1, 0, 0, 0, 0, 2, 12, 144, 9999}},
    {"Gyrel100043_10001_wlobed2c14.png", std::nullopt},
    {"Gyrel100043_10001_wpolygon3c145.png", std::nullopt},
    {"Gyrel100043_10001_wpolygon1c20.png", std::nullopt},
    {"Gyrel100043_10001_wround.png", std::nullopt},
    {"Gyrel100043_10001_wpolygon3c20_polygon3c48.png", std::nullopt},
};

class PictureNameSettingsTest : public testing::TestWithParam<NameCase> {};

TEST_P(PictureNameSettingsTest, SavesNamesReadBackAndOthersDoNot) {
  const NameCase& c = GetParam();
  const std::optional<CarriedSettings> got = SettingsFromPictureName(c.name);
  ASSERT_EQ(got.has_value(), c.expected.has_value());
  if (!got) return;
  const std::vector<int32_t>& e = *c.expected;
  CarriedSettings expected;
  expected.g1 = e[0];
  expected.g2 = e[1];
  expected.hole = e[2];
  expected.colorStepIndex = e[3];
  expected.side = e[4];
  expected.movement = e[5];
  if (e.size() > 6 && e[6] != 0) {
    expected.track = e[6];
    expected.sides = e[7];
    expected.corner = e[8];
    if (e[9] != 0) expected.bulge = e[9];
  }
  if (e.size() > 10) {
    expected.wheel = e[10];
    expected.wheelSides = e[11];
    expected.wheelCorner = e[12];
    if (e[13] != 0) expected.wheelBulge = e[13];
  }
  EXPECT_EQ(Describe(*got), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Names, PictureNameSettingsTest, testing::ValuesIn(kNameCases),
                         RowNumbered());

// Every field of Save's name, over more than its range, on a ring and on a lobed track: the name
// reads back exactly the values the design text takes for the field on that track, each as itself
// and with the other fields as they were, so a row added to the name's fields is written and read
// alike.
TEST(PictureNameFieldsTest, EachFieldReadsBackWhatTheDesignTextTakes) {
  ASSERT_FALSE(PictureNameFields().empty());
  Figure lobed;
  lobed.track = 2;
  for (const Figure& base : {Figure(), lobed}) {
    SCOPED_TRACE(base.track);
    for (const PictureNameField& f : PictureNameFields()) {
      if (!ShownInPictureName(f, base) && !f.word) continue;
      const SettingEntry* entry = FindFigureSetting(f.field);
      ASSERT_NE(entry, nullptr);
      SCOPED_TRACE(std::string(entry->name));
      int readBack = 0;
      for (int32_t value = -2; value <= 1010; ++value) {
        SCOPED_TRACE(value);
        Figure figure = base;
        figure.*f.field = value;
        const std::string name = MakePictureFileName(figure);
        Design design, read;
        DesignLayer layer, readLayer;
        static_cast<Figure&>(readLayer) = base;
        entry->set(design, layer, value);
        // As itself: an item out of range is written as its number, which may be another item.
        const bool textTakes =
            ReadSetting(*entry, WriteSetting(*entry, design, layer), read, readLayer) &&
            entry->get(read, readLayer) == value;
        const std::optional<CarriedSettings> got = SettingsFromPictureName(name);
        ASSERT_EQ(got.has_value(), textTakes) << name;
        if (!got) continue;
        ++readBack;
        Figure back;
        ApplyFigureOverrides(*got, back);
        EXPECT_EQ(back, figure) << name;
      }
      EXPECT_GE(readBack, 2);
    }
  }
}

TEST(ApplyCarriedSettingsTest, OverwritesOnlyTheCarriedFields) {
  PictureSettings settings = TodaysSettings(120, 41, 7, 5, 3, 0, 0, 1, 1024, 768);
  CarriedSettings carried;
  carried.g2 = 99;
  carried.movement = 1;
  carried.width = 640;
  carried.version = "9.9";
  ApplyCarriedSettings(carried, settings);
  EXPECT_EQ(Describe(AllOf(settings, "")),
            Describe(AllOf(TodaysSettings(120, 99, 7, 5, 3, 0, 1, 1, 640, 768), "")));

  // A BMP's name carries the shape of the curve and nothing else.
  ApplyCarriedSettings(*SettingsFromPictureName("Gyrel030144_10400.bmp"), settings);
  EXPECT_EQ(Describe(AllOf(settings, "")),
            Describe(AllOf(TodaysSettings(30, 144, 10, 5, 4, 0, 0, 1, 640, 768), "")));
}

}  // namespace
