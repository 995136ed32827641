// gyrel-render's animation options as parsed: the seconds, rate, gears and format each command
// line gives, the defaults, and what leaves the picture options as they were.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sstream>
#include <string>
#include <variant>

#include "output/output_kinds.h"
#include "render/options/render_options.h"
#include "render/render_animation.h"
#include "tests/support/row_name.h"

namespace {

std::variant<RenderOptions, CommandLineExit> Parse(const QStringList& args) {
  return ParseRenderOptions(QStringList{"gyrel-render"} + args,
                            [](const std::string&) { return PictureFileSettings{}; });
}

struct AcceptedLine {
  std::string name;
  QStringList args;
  double seconds;
  int32_t fps;
  bool gears;
  std::optional<VideoFormat> video;  // nullopt: PNG frames
};

const AcceptedLine kAcceptedLines[] = {
    {"defaults", {"--animate", "10", "-o", "a.mp4"}, 10, 30, true, VideoFormat::kMp4},
    {"fractions and spaces",
     {"--animate", " 1.25", "-o", "a.WebM"},
     1.25,
     30,
     true,
     VideoFormat::kWebm},
    {"the shortest at one a second",
     {"--animate", "0.5", "--fps", "1", "-o", "a.gif"},
     0.5,
     1,
     true,
     VideoFormat::kGif},
    {"the longest at 60 minus its hold",
     {"--animate", "599", "--fps", "60", "--gears", "off", "-o", "x/b.webp"},
     599,
     60,
     false,
     VideoFormat::kWebp},
    {"a video --format that agrees with the name",
     {"--animate", "1", "--format", "GIF", "-o", "a.gif"},
     1,
     30,
     true,
     VideoFormat::kGif},
    {"the extension in any case, after other dots",
     {"--animate", "1", "-o", "d.v2/x.y.GiF"},
     1,
     30,
     true,
     VideoFormat::kGif},
    // A hidden file named for its format.
    {"a name that is only the extension",
     {"--animate", "1", "-o", "dir/.WebP"},
     1,
     30,
     true,
     VideoFormat::kWebp},
    {"png frames",
     {"--animate", "2", "--format", "PNG", "-o", "frames"},
     2,
     30,
     true,
     std::nullopt},
    {"png frames with the option last",
     {"-o", "f/", "--format", "png", "--animate", "3"},
     3,
     30,
     true,
     std::nullopt},
};

class RenderAnimationOptionsTest : public testing::TestWithParam<AcceptedLine> {};

TEST_P(RenderAnimationOptionsTest, AcceptedLinesGiveTheirSettings) {
  const AcceptedLine& c = GetParam();
  const auto parsed = Parse(c.args);
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed))
      << std::get<CommandLineExit>(parsed).text;
  const RenderOptions& o = std::get<RenderOptions>(parsed);
  ASSERT_TRUE(o.animation);
  EXPECT_EQ(o.animation->seconds, c.seconds);
  EXPECT_EQ(o.animation->fps, c.fps);
  EXPECT_EQ(o.animation->gears, c.gears);
  EXPECT_EQ(o.animation->video, c.video);
  EXPECT_EQ(o.kind, &AnimationKind(c.video));
  EXPECT_EQ(QString::fromStdString(o.output), c.args[c.args.indexOf("-o") + 1]);
}

INSTANTIATE_TEST_SUITE_P(Lines, RenderAnimationOptionsTest, testing::ValuesIn(kAcceptedLines),
                         RowNamed());

TEST(RenderAnimationOptionsTest, WithoutAnimatePicturesAreAsBefore) {
  const auto parsed = Parse({"-o", "a.png"});
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed));
  EXPECT_FALSE(std::get<RenderOptions>(parsed).animation);
  // An animation's extension is no picture's.
  const auto refused = Parse({"-o", "a.mp4"});
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(refused));
  EXPECT_EQ(std::get<CommandLineExit>(refused).status, kUsageExitStatus);
}

TEST(RenderAnimationOptionsTest, HelpListsTheOptionsBeforeHelpAndVersion) {
  const QList<QCommandLineOption> options = RenderCommandLineOptions();
  QStringList names;
  for (const QCommandLineOption& option : options)
    names << option.names().last();
  const qsizetype animate = names.indexOf("animate");
  ASSERT_GE(animate, 0);
  EXPECT_EQ(names.mid(animate), (QStringList{"animate", "fps", "gears", "help", "version"}));
}

TEST(RenderAnimationOptionsTest, ATerminalSeesFramesDoneAndTimeLeft) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.gif");
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal);
    const auto parsed = Parse({"--animate", "1", "--fps", "4", "--size", "64x48", "-o", path});
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed));
    std::ostringstream out, err;
    const InterruptSignal interrupt;
    EXPECT_EQ(RunAnimation(std::get<RenderOptions>(parsed), out, err, terminal, interrupt), 0);
    EXPECT_EQ(out.str(), path.toStdString() + "\n");
    if (terminal) {
      // Drawn over itself, and left standing at the end: 4 frames and 4 held.
      EXPECT_NE(err.str().find('\r'), std::string::npos);
      EXPECT_NE(err.str().find("8/8"), std::string::npos) << err.str();
      EXPECT_NE(err.str().find("left"), std::string::npos) << err.str();
    } else {
      EXPECT_EQ(err.str(), "");
    }
  }
}

}  // namespace
