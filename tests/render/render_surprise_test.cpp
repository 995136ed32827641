// gyrel-render --surprise: one seed, one design, byte for byte; its rules over many seeds; and
// the seeds refused.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <numeric>
#include <set>
#include <sstream>
#include <string>

#include "engine/design/design_points.h"
#include "engine/design/surprise_design.h"
#include "engine/geometry/track.h"
#include "output/design/design_text.h"
#include "tests/support/render_in_process.h"

namespace {

using Outcome = InProcessRender;

Outcome Render(const QStringList& arguments) {
  return RenderInProcess(arguments);
}

// The design text a render writes, read from the file it wrote.
Outcome RenderText(const QStringList& arguments) {
  const QTemporaryDir dir;
  const QString path = dir.filePath("surprise.gyrel");
  Outcome run = Render(arguments + QStringList{"-o", path});
  QFile file(path);
  if (run.status == 0 && file.open(QIODevice::ReadOnly)) run.out = file.readAll().toStdString();
  return run;
}

Outcome SurpriseText(const QString& seed) {
  return RenderText({"--surprise", seed});
}

TEST(SurpriseDesign, TheGeneratorIsSplitmix64) {
  // splitmix64's published first outputs from state 0: any change of the mixing, or of the
  // arithmetic's width, changes every surprise ever made.
  SurpriseRandom random(0);
  EXPECT_EQ(random.Next(), 0xe220a8397b1dcdafull);
  EXPECT_EQ(random.Next(), 0x6e789e6aa1b965f4ull);
  for (int n = 0; n < 1000; ++n) {
    const int32_t v = random.Between(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
  }
}

TEST(SurpriseDesign, EverySeedKeepsTheRules) {
  std::set<std::string> texts;
  for (uint64_t seed = 0; seed < 3000; ++seed) {
    SCOPED_TRACE(seed);
    const Design design = SurpriseDesign(seed);
    ASSERT_GE(design.layers.size(), 1u);
    ASSERT_LE(design.layers.size(), 3u);
    for (const DesignLayer& layer : design.layers) {
      EXPECT_NE(layer.hole, 0);
      EXPECT_NE(layer.g1, layer.g2);
      EXPECT_GT(layer.g2 / std::gcd(layer.g1, layer.g2), 1);
      EXPECT_EQ(TrackRefusal(layer), "");
    }
    EXPECT_LE(DesignPointCount(design), kMaxDesignPoints);
    // The text reads back as the same design, seed and all.
    Design seeded = design;
    seeded.surpriseSeed = seed;
    const std::string text = FormatDesign(seeded);
    const auto read = ParseDesign(text);
    ASSERT_TRUE(std::holds_alternative<Design>(read)) << text;
    EXPECT_EQ(std::get<Design>(read), seeded) << text;
    texts.insert(text.substr(text.find(';')));  // the same design twice would be one entry
  }
  // Different seeds make different designs, not the same few again and again.
  EXPECT_EQ(texts.size(), 3000u);
}

TEST(SurpriseCommand, TheSameSeedWritesTheSameTextAndOptionsChangeIt) {
  const Outcome first = SurpriseText("42");
  const Outcome again = SurpriseText("42");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out.find("; surprise=42"), std::string::npos) << first.out;
  EXPECT_EQ(first.out, FormatDesign([] {
                         Design d = SurpriseDesign(42);
                         d.surpriseSeed = 42;
                         return d;
                       }()) +
                           "\n");
  EXPECT_NE(SurpriseText("43").out, first.out);
  // The largest seed is a seed like any other.
  EXPECT_EQ(SurpriseText("18446744073709551615").status, 0);
  // A setting option given with it changes the surprise, as it changes --like's design.
  const Outcome white = RenderText({"--surprise=42", "--background", "white"});
  ASSERT_EQ(white.status, 0) << white.err;
  const auto read = ParseDesign(white.out);
  ASSERT_TRUE(std::holds_alternative<Design>(read));
  EXPECT_EQ(std::get<Design>(read).background.kind, BackgroundKind::kWhite);
  EXPECT_EQ(std::get<Design>(read).layers, SurpriseDesign(42).layers);
}

TEST(SurpriseCommand, ShowsTheSeedOnATerminalOnly) {
  const QTemporaryDir dir;
  const QString path = dir.filePath("s.gyrel");
  struct Case {
    QStringList arguments;
    bool terminal;
    std::string err;
  };
  const Case cases[] = {
      {{"--surprise", "9"}, true, "gyrel-render: surprise seed 9\n"},
      {{"--surprise", "9"}, false, ""},
      {{"--surprise", "9", "-q"}, true, ""},
      {{"--gear1", "96"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    std::ostringstream out, err;
    const int status = RunGyrelRender(
        QStringList{"gyrel-render"} + c.arguments + QStringList{"-o", path}, out, err, c.terminal);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(SurpriseCommand, RefusesSeedsThatAreNoneAndADesignGivenTwice) {
  const std::string range = " is not a whole number from 0 to 18446744073709551615";
  struct Case {
    QStringList arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"--surprise", "-1"}, "gyrel-render: --surprise: '-1'" + range},
      {{"--surprise=abc"}, "gyrel-render: --surprise: 'abc'" + range},
      {{"--surprise="}, "gyrel-render: --surprise: ''" + range},
      {{"--surprise", "18446744073709551616"},
       "gyrel-render: --surprise: '18446744073709551616'" + range},
      {{"--surprise", "7x"}, "gyrel-render: --surprise: '7x'" + range},
      {{"--surprise", "7", "--layer", "g1=96"},
       "gyrel-render: --surprise: chooses the whole design; leave out --layer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome run = RenderText(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err + "\n");
  }
}

}  // namespace
