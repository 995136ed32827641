// A sweep's renders: the order of the combinations, what each takes from the sample and the
// single options, where each is written, and sweeps whose file names would clash.
#include "render/sweep.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "output/design/design_text.h"
#include "output/design/settings_table.h"
#include "render/options/render_options.h"
#include "tests/support/picture_names.h"
#include "tests/support/row_name.h"

namespace {

std::string Name(const PictureSettings& s) {
  return PictureFileName(s, PictureFormat::kPng);
}

TEST(Sweep, TheLastOptionVariesFastest) {
  RenderOptions o;
  o.sweep = true;
  o.Sweep("gear1") = {30, 40};
  o.Sweep("gear2") = {50, 60, 70};
  o.Sweep("step") = {0, 5};
  ASSERT_EQ(RenderCount(o), 12);
  std::vector<std::string> names;
  for (int64_t i = 0; i < RenderCount(o); ++i)
    names.push_back(Name(RenderSettings(o, i)));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Gyrel030050_10001.png", "Gyrel030050_10501.png", "Gyrel030060_10001.png",
                       "Gyrel030060_10501.png", "Gyrel030070_10001.png", "Gyrel030070_10501.png",
                       "Gyrel040050_10001.png", "Gyrel040050_10501.png", "Gyrel040060_10001.png",
                       "Gyrel040060_10501.png", "Gyrel040070_10001.png", "Gyrel040070_10501.png"}));
}

// --like's design first, then the sample, then every other option.
TEST(Sweep, SampleOverridesTheDesignAndOptionsOverrideTheSample) {
  RenderOptions o;
  o.design.layers.resize(1);
  o.design.layers[0].slow = 7;
  o.design.layers[0].side = 1;
  o.design.background = {BackgroundKind::kWhite, 0};
  o.design.width = 640;
  o.design.height = 480;
  o.samples = {0, 10};
  o.Sweep("hole") = {3};
  o.overrides.figure.movement = 1;
  o.overrides.height = 200;

  const PictureSettings first = RenderSettings(o, 0);
  EXPECT_EQ(Name(first), "Gyrel130044_03501.png");  // sample 0 with hole 3
  const PictureSettings second = RenderSettings(o, 1);
  EXPECT_EQ(Name(second), "Gyrel120041_03301.png");  // sample 10, slipping made real
  for (const PictureSettings& s : {first, second}) {
    EXPECT_EQ(s.slow, 7);
    EXPECT_EQ(s.background, 1);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 200);
  }
}

TEST(Sweep, PathsGoWhereTheOutputSays) {
  struct Case {
    bool sweep;
    const char* output;
    const char* path;
  };
  const Case cases[] = {
      {false, "", "Gyrel100043_10001.png"},
      {false, "picture.png", "picture.png"},
      {false, "out/a.png", "out/a.png"},
      {true, "", "Gyrel100043_10001.png"},
      {true, "out", "out/Gyrel100043_10001.png"},
      {true, "out/", "out/Gyrel100043_10001.png"},
      {true, "/tmp/x.png", "/tmp/x.png/Gyrel100043_10001.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    RenderOptions o;
    o.sweep = c.sweep;
    o.output = c.output;
    EXPECT_EQ(RenderPath(o, 0), c.path);
  }
}

// Save's name, then "_<field><value>" for each field it leaves out that the sweep varies, values
// as the design text writes them, before the extension of what is written.
TEST(Sweep, UnnamedFieldsSweptAddTheirValues) {
  struct Case {
    const char* what;
    void (*change)(RenderOptions&);
    int64_t index;
    const char* path;
  };
  const Case cases[] = {
      {"a negative fraction",
       [](RenderOptions& o) {
         o.Sweep("turn") = {-3750, 3000};
       },
       0, "out/Gyrel100043_10001_turn-37.5.png"},
      {"a whole turn",
       [](RenderOptions& o) {
         o.Sweep("turn") = {-3750, 3000};
       },
       1, "out/Gyrel100043_10001_turn30.png"},
      {"every field in order, the last fastest",
       [](RenderOptions& o) {
         o.Sweep("pen") = {1, 20}, o.Sweep("slow") = {1, 2}, o.Sweep("scale") = {5, 100},
         o.Sweep("copies") = {1, 360};
         o.Sweep("turn") = {1, 2};
       },
       31, "out/Gyrel100043_10001_slow2_turn0.02_copies360_scale100_pen20.png"},
      {"beside named fields",
       [](RenderOptions& o) {
         o.Sweep("gear1") = {30, 40}, o.Sweep("copies") = {3, 6};
       },
       2, "out/Gyrel040043_10001_copies3.png"},
      {"one value is no suffix",
       [](RenderOptions& o) {
         o.Sweep("gear1") = {30, 40}, o.Sweep("copies") = {3}, o.Sweep("turn") = {4500};
       },
       1, "out/Gyrel040043_10001.png"},
      {"design text",
       [](RenderOptions& o) {
         o.kind = FindOutputKind("gyrel"), o.Sweep("pen") = {1, 2};
       },
       1, "out/Gyrel100043_10001_pen2.gyrel"},
      {"plot",
       [](RenderOptions& o) {
         o.kind = &PlotKind(PlotFormat::kHpgl), o.Sweep("scale") = {50, 60};
       },
       0, "out/Gyrel100043_10001_scale50.plt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderOptions o;
    o.sweep = true;
    o.output = "out";
    c.change(o);
    EXPECT_EQ(RenderPath(o, c.index), c.path);
  }
}

// A BMP carries nothing but its name: every name a sweep gives reads back as its render's design.
TEST(Sweep, SweepNamesReadBackAsTheirDesigns) {
  RenderOptions o;
  o.sweep = true;
  o.output = "out";
  o.kind = &PictureKind(PictureFormat::kBmp);
  o.Sweep("gear1") = {30, 40}, o.Sweep("slow") = {1, 2}, o.Sweep("turn") = {-3750, 3000},
  o.Sweep("copies") = {1, 6};
  o.Sweep("scale") = {5, 100}, o.Sweep("pen") = {1, 20}, o.Sweep("hole") = {0, 7};
  for (int64_t i = 0; i < RenderCount(o); ++i) {
    const std::string path = RenderPath(o, i);
    SCOPED_TRACE(path);
    const std::optional<Design> read = DesignFromSweepName(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(FormatDesign(*read), FormatDesign(RenderDesign(o, i)));
  }
}

// The two ends of what a sweeping setting takes, as its option is written and as its setter
// takes them: the first and last item, or the range's ends; a track's own fields on a track
// where both ends can be drawn (a corner less than g1, a bulge more), and a wheel's likewise.
struct Ends {
  std::string text;
  std::vector<int32_t> values;
  QStringList track;  // the options that make the track
};
Ends EndsOf(const SettingEntry& entry) {
  if (entry.figureField == &Figure::sides) return {"2,12", {2, 12}, {"--track", "polygon"}};
  if (entry.figureField == &Figure::corner) {
    return {"1,998", {1, 998}, {"--track", "polygon", "--gear1", "999", "--side", "out"}};
  }
  if (entry.figureField == &Figure::bulge) {
    return {"11,9999",
            {11, 9999},
            {"--track", "lobed", "--gear1", "10", "--corner", "1", "--side", "out"}};
  }
  if (entry.figureField == &Figure::wheelSides) return {"2,12", {2, 12}, {"--wheel", "polygon", "--side", "out"}};
  if (entry.figureField == &Figure::wheelCorner) {
    return {"1,143", {1, 143}, {"--wheel", "polygon", "--gear2", "144", "--side", "out"}};
  }
  if (entry.figureField == &Figure::wheelBulge) {
    return {"11,9999",
            {11, 9999},
            {"--wheel", "lobed", "--gear2", "10", "--wheel-corner", "1", "--side", "out"}};
  }
  if (entry.kind == SettingKind::kItem) {
    const auto last = static_cast<int32_t>(entry.words.size()) - 1;
    return {
        std::string(entry.words.front()) + "," + std::string(entry.words.back()), {0, last}, {}};
  }
  Design design;
  DesignLayer layer;
  entry.set(design, layer, entry.lo);
  std::string text = WriteSetting(entry, design, layer) + ",";
  entry.set(design, layer, entry.hi);
  return {text + WriteSetting(entry, design, layer), {entry.lo, entry.hi}, {}};
}

// Whatever row of the settings table sweeps is an axis from the command line to the file name:
// its list reaches the renders' designs, the two renders get names of their own (a suffix when
// Save's name does not carry the field) and a BMP's name reads back as its design.
TEST(Sweep, EverySweepingSettingIsAnAxis) {
  int sweeping = 0;
  for (const SettingEntry& entry : SettingsTable()) {
    if (!entry.sweeps) continue;
    ++sweeping;
    SCOPED_TRACE(std::string(entry.option));
    const Ends ends = EndsOf(entry);
    const auto parsed = ParseRenderOptions(
        QStringList{"gyrel-render",
                    QString::fromStdString("--" + std::string(entry.option) + "=" + ends.text),
                    "-o", "out", "--format", "bmp"} +
            ends.track,
        DesignReader([](const std::string&) { return Design{}; }));
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed))
        << std::get<CommandLineExit>(parsed).text;
    const RenderOptions& o = std::get<RenderOptions>(parsed);
    EXPECT_EQ(o.Sweep(entry.option), ends.values);
    ASSERT_EQ(RenderCount(o), 2);
    EXPECT_EQ(FindNameCollision(o), std::nullopt);
    EXPECT_NE(RenderPath(o, 0), RenderPath(o, 1));
    for (int64_t i = 0; i < 2; ++i) {
      const Design design = RenderDesign(o, i);
      const int32_t value = ends.values[static_cast<size_t>(i)];
      EXPECT_EQ(entry.get(design, design.layers.front()), value);
      const std::string path = RenderPath(o, i);
      const std::string suffix = "_" + std::string(entry.option) +
                                 WriteSetting(entry, design, design.layers.front()) + ".bmp";
      EXPECT_EQ(path.ends_with(suffix), SuffixedInSweepName(entry)) << path;
      const std::optional<Design> read = DesignFromSweepName(path);
      ASSERT_EQ(read.has_value(), SuffixedInSweepName(entry)) << path;
      if (read) {
        EXPECT_EQ(FormatDesign(*read), FormatDesign(design));
      }
    }
  }
  EXPECT_GE(sweeping, 9);
}

// The sweep knows its axes only from their rows: a row that never swept before, given a list,
// sets its field, suffixes the name and names itself in a clash.
TEST(Sweep, ARowThatSweepsIsEnough) {
  SettingEntry every = *FindSetting("every");
  every.sweeps = true;
  RenderOptions o;
  o.sweep = true;
  o.sweeps.push_back({&every, {1000, -2050}});
  ASSERT_EQ(RenderCount(o), 2);
  EXPECT_EQ(RenderDesign(o, 1).layers.front().everyCentidegrees, -2050);
  EXPECT_EQ(RenderPath(o, 0), "Gyrel100043_10001_every10.png");
  EXPECT_EQ(RenderPath(o, 1), "Gyrel100043_10001_every-20.5.png");

  o.samples = {1, 6};
  o.overrides.figure.movement = 1;
  o.sweeps.back().values = {1000};
  EXPECT_EQ(FindNameCollision(o),
            "--sample 1 and 6 would both be written as Gyrel128021_10201.png; the file name "
            "cannot tell them apart");
}

struct SweepNameCase {
  const char* name;
  std::optional<std::string> turnAndCopies;  // as the design text writes them
};

const SweepNameCase kSweepNames[] = {
    {"Gyrel100043_10001_turn-37.5_copies6.bmp", "-37.5 6"},
    {"dir/Gyrel100043_10001_copies6 (1).BMP", "0 6"},
    {"Gyrel100043_10001_turn30", "30 1"},
    {"Gyrel100043_10001.bmp", std::nullopt},  // Save's own name: read as it always was
    {"Gyrel100043_10001_turn.bmp", std::nullopt},
    {"Gyrel100043_10001_turn-.bmp", std::nullopt},
    {"Gyrel100043_10001_turn400.bmp", std::nullopt},
    {"Gyrel100043_10001_copies0.bmp", std::nullopt},
    {"Gyrel100043_10001_copies6_turn30.bmp", std::nullopt},  // out of order
    {"Gyrel100043_10001_turn30_turn40.bmp", std::nullopt},
    {"Gyrel100043_10001_turn30x.bmp", std::nullopt},
    {"Gyrel100043_10001_every30.bmp", std::nullopt},
    {"Gyrel999043_10001_turn30.bmp", std::nullopt},
    // A track's name goes on with its shape before the suffixes.
    {"Gyrel100043_10001_polygon3c48_turn30.bmp", "30 1"},
    {"Gyrel100043_10001_lobed5c48b300_copies6 (2).png", "0 6"},
    {"Gyrel100043_10001_polygon3c48.bmp", std::nullopt},
    {"Gyrel100043_10001_polygon3c48turn30.bmp", std::nullopt},
    {"Gyrel100043_10001_turn30_polygon3c48.bmp", std::nullopt},
};

class SweepNameTest : public testing::TestWithParam<SweepNameCase> {};

TEST_P(SweepNameTest, NamesThatAreNoSweepsName) {
  const SweepNameCase& c = GetParam();
  const std::optional<Design> read = DesignFromSweepName(c.name);
  ASSERT_EQ(read.has_value(), c.turnAndCopies.has_value());
  if (!read) return;
  const DesignLayer& layer = read->layers.front();
  EXPECT_EQ(WriteSetting(*FindSetting("turn"), *read, layer) + " " +
                WriteSetting(*FindSetting("copies"), *read, layer),
            *c.turnAndCopies);
  EXPECT_EQ(layer.g1, 100);
  const std::string_view name = c.name;
  EXPECT_EQ(layer.track, name.find("_polygon") != name.npos ? 1
                         : name.find("_lobed") != name.npos ? 2
                                                            : 0);
  if (layer.track == 2) {
    EXPECT_EQ(layer.sides, 5);
    EXPECT_EQ(layer.bulge, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, SweepNameTest, testing::ValuesIn(kSweepNames), RowNumbered());

TEST(Sweep, NamesThatWouldClash) {
  struct Case {
    const char* what;
    RenderOptions options;
    std::optional<std::string> collision;
  };
  auto options = [](auto change) {
    RenderOptions o;
    o.sweep = true;
    change(o);
    return o;
  };
  const std::string apart = "; the file name cannot tell them apart";
  const Case cases[] = {
      {"one picture", options([](RenderOptions&) {}), std::nullopt},
      {"gears", options([](RenderOptions& o) {
         o.Sweep("gear1") = {30, 40}, o.Sweep("gear2") = {50, 60};
       }),
       std::nullopt},
      {"every sample",
       options([](RenderOptions& o) { o.samples = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }),
       std::nullopt},
      {"one slow", options([](RenderOptions& o) { o.Sweep("slow") = {5}; }), std::nullopt},
      // Fields Save's name leaves out get a suffix of their own.
      {"slow", options([](RenderOptions& o) {
         o.Sweep("slow") = {1, 2};
       }),
       std::nullopt},
      {"every unnamed field", options([](RenderOptions& o) {
         o.Sweep("gear1") = {30, 40}, o.Sweep("slow") = {9, 3}, o.Sweep("turn") = {0, -3750},
         o.Sweep("copies") = {1, 2}, o.Sweep("scale") = {50, 100}, o.Sweep("pen") = {1, 3};
       }),
       std::nullopt},
      // Samples 1 and 6 differ only in their movement.
      {"samples with one movement", options([](RenderOptions& o) {
         o.samples = {1, 6};
         o.overrides.figure.movement = 1;
       }),
       "--sample 1 and 6 would both be written as Gyrel128021_10201.png" + apart},
      {"samples with their own movements", options([](RenderOptions& o) {
         o.samples = {1, 6};
       }),
       std::nullopt},
      {"samples with one gear each", options([](RenderOptions& o) {
         o.samples = {2, 7};
         o.overrides.figure.movement = 0;
         o.Sweep("gear1") = {50, 60};
       }),
       "--sample 2 and 7 would both be written as Gyrel050034_10110.png" + apart},
      {"samples and slows", options([](RenderOptions& o) {
         o.samples = {1, 6};
         o.Sweep("slow") = {1, 2};
       }),
       std::nullopt},
      // The suffix tells slows apart, not samples whose names are the same.
      {"samples with one movement and slows", options([](RenderOptions& o) {
         o.samples = {1, 6};
         o.overrides.figure.movement = 1;
         o.Sweep("slow") = {1, 2};
       }),
       "--sample 1 and 6 would both be written as Gyrel128021_10201_slow1.png" + apart},
      // A track's fields are in its name; a ring's name leaves them out.
      {"tracks and their fields", options([](RenderOptions& o) {
         o.Sweep("track") = {1, 2}, o.Sweep("sides") = {2, 3}, o.Sweep("corner") = {50, 60};
       }),
       std::nullopt},
      {"a lobed track's bulge", options([](RenderOptions& o) {
         o.Sweep("track") = {2}, o.Sweep("bulge") = {200, 300};
       }),
       std::nullopt},
      {"a ring's sides", options([](RenderOptions& o) {
         o.Sweep("track") = {0, 1}, o.Sweep("sides") = {3, 4};
       }),
       "--sides 3 and 4 would both be written as Gyrel100043_10001.png" + apart},
      {"a polygon's bulge", options([](RenderOptions& o) {
         o.Sweep("track") = {1}, o.Sweep("bulge") = {200, 300};
       }),
       "--bulge 200 and 300 would both be written as Gyrel100043_10001_polygon3c48.png" + apart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindNameCollision(c.options), c.collision);
  }
}

TEST(Sweep, TheNameOfTheChosenFormat) {
  RenderOptions o;
  o.sweep = true;
  o.kind = &PictureKind(PictureFormat::kSvg);
  o.samples = {1, 6};
  o.overrides.figure.movement = 1;
  ASSERT_TRUE(FindNameCollision(o));
  EXPECT_NE(FindNameCollision(o)->find("Gyrel128021_10201.svg"), std::string::npos);
}

}  // namespace
