// Designs in files: .gyrel files written and read back, designs read from the pictures Gyrel
// wrote before designs existed, and the refusals of files that hold none.
#include "output/read/design_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include <string>

#include "output/animation/animation_export.h"
#include "output/output_kinds.h"
#include "output/picture/picture_export.h"
#include "output/read/embedded_settings.h"
#include "tests/support/crafted_pictures.h"
#include "tests/support/largest_design.h"
#include "tests/support/picture_names.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/todays_settings.h"

namespace {

Design TwoLayers() {
  Design d;
  d.background = {BackgroundKind::kColor, 0x00204060};
  d.width = 1024;
  d.height = 768;
  d.legend = false;
  DesignLayer bottom;
  bottom.g1 = 128;
  bottom.g2 = 24;  // three turns of the arm: few points, so pictures are quick
  bottom.copies = 6;
  bottom.turnCentidegrees = -4550;
  DesignLayer top;
  top.g1 = 96;
  top.g2 = 30;
  top.colors = {0x000088FF};
  top.hidden = true;
  d.layers = {bottom, top};
  return d;
}

Design ReadBack(const std::string& path) {
  auto read = ReadDesignFile(path);
  if (auto* error = std::get_if<DesignTextError>(&read)) {
    ADD_FAILURE() << path << ": " << error->message;
    return {};
  }
  return std::get<Design>(read);
}

// The design written as a PNG, an SVG and a PDF, each read back as the same design.
void ExpectEveryPictureCarries(const Design& design) {
  for (const PictureFormat format :
       {PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    const std::string path = "design" + DotExtension(format);
    SCOPED_TRACE(path);
    WritePicture(path, design, format, false);
    EXPECT_EQ(ReadBack(path), design);
  }
}

std::string RefusalOf(const std::string& path) {
  auto read = ReadDesignFile(path);
  if (std::holds_alternative<Design>(read)) return "read as a design";
  const DesignTextError& error = std::get<DesignTextError>(read);
  return error.errorNumber != 0 ? std::strerror(error.errorNumber) : error.message;
}

TEST(DesignFileTest, GyrelFileHoldsTheTextAndReadsBack) {
  const ScopedTemporaryCwd cwd;
  const Design design = TwoLayers();
  EXPECT_EQ(OutputFileName(design, DesignTextKind()), "Gyrel128024_10001.gyrel");
  WriteDesignFile("two.gyrel", design);
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile("two.gyrel").toStdString(), FormatDesign(design) + "\n");
  EXPECT_EQ(ReadBack("two.gyrel"), design);
  // The extension in any case; lines ending in CRLF, as an editor elsewhere may leave them.
  QByteArray crlf = ScopedTemporaryCwd::ReadFile("two.gyrel");
  crlf.replace("\n", "\r\n");
  ScopedTemporaryCwd::WriteFile("crlf.GYREL", crlf);
  EXPECT_EQ(ReadBack("crlf.GYREL"), design);
}

// Every field away from its default on some layer, in a picture of each format that carries text.
TEST(DesignFileTest, PicturesCarryTheWholeDesign) {
  const ScopedTemporaryCwd cwd;
  Design design = TwoLayers();
  design.width = 160;
  design.height = 120;
  DesignLayer palette;
  palette.g2 = 10;
  palette.slow = 3;
  palette.colorStepIndex = 4;
  palette.side = 1;
  palette.movement = 0;
  palette.hole = 4;
  palette.everyCentidegrees = -1205;
  palette.copies = 3;
  palette.scalePercent = 55;
  palette.pen = 4;
  for (int i = 0; i < kMaxLayerColors; ++i)
    palette.colors.push_back(static_cast<TColor>(i * 0x030201));
  design.layers.push_back(palette);
  design.layers.push_back(DesignLayer());
  for (const DesignBackground background :
       {DesignBackground{BackgroundKind::kColor, 0x00204060},
        DesignBackground{BackgroundKind::kNone, 0}, DesignBackground{BackgroundKind::kWhite, 0}}) {
    design.background = background;
    SCOPED_TRACE(FormatDesign(design));
    ExpectEveryPictureCarries(design);
  }
}

// The design with the longest text there can be: a .gyrel file, every picture and every
// animation holds it whole, also under Save's name, which must not stand in for it.
TEST(DesignFileTest, TheLargestDesignReadsBackFromEveryFileGyrelWrites) {
  const ScopedTemporaryCwd cwd;
  const Design design = LargestDesign();
  ASSERT_GT(FormatDesign(design).size(), 600'000u);
  WriteDesignFile("largest.gyrel", design);
  EXPECT_EQ(ReadBack("largest.gyrel"), design);

  for (const PictureFormat format :
       {PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    const std::string path = PictureFileName(design, format);
    SCOPED_TRACE(path);
    WritePicture(path, design, format, false);
    EXPECT_EQ(ReadBack(path), design);
  }
  const std::pair<VideoFormat, const char*> animations[] = {{VideoFormat::kGif, ".gif"},
                                                            {VideoFormat::kMp4, ".mp4"},
                                                            {VideoFormat::kWebm, ".webm"},
                                                            {VideoFormat::kWebp, ".webp"}};
  for (const auto& [format, extension] : animations) {
    const std::string path = "Gyrel144144_99510" + std::string(extension);
    SCOPED_TRACE(path);
    AnimationSettings settings;
    settings.seconds = 1;
    settings.fps = 4;
    settings.video = format;
    ASSERT_TRUE(WriteAnimation(path, design, settings, [](int64_t, int64_t) { return true; }));
    EXPECT_EQ(ReadBack(path), design);
  }
}

TEST(DesignFileTest, PicturesFromBeforeDesignsReadAsOneLayer) {
  const ScopedTemporaryCwd cwd;
  const PictureSettings settings = TodaysSettings(124, 34, 9, 3, 2, 1, 0, 1, 640, 480);
  for (const PictureFormat format :
       {PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    const std::string path = "old" + DotExtension(format);
    SCOPED_TRACE(path);
    WritePicture(path, settings, format, false);
    EXPECT_EQ(ReadBack(path), DesignFromPictureSettings(settings));
  }
  // A BMP carries its settings in Save's name only: the shape of the curve, the rest default.
  WritePicture("Gyrel124034_09211.bmp", settings, PictureFormat::kBmp, false);
  Design named;
  named.layers.resize(1);
  named.layers[0].g1 = 124;
  named.layers[0].g2 = 34;
  named.layers[0].hole = 9;
  named.layers[0].colorStepIndex = 2;
  named.layers[0].side = 1;
  named.layers[0].movement = 1;
  EXPECT_EQ(ReadBack("Gyrel124034_09211.bmp"), named);
}

// A file that holds no design, or one that cannot be read, is refused in words; under Save's
// name, a design that is there but cannot be read is refused too, and never taken from the name.
TEST(DesignFileTest, FilesWithoutADesignAreRefusedInWords) {
  const ScopedTemporaryCwd cwd;
  const QByteArray first = "Gyrel 1.0; g1=50; g2=60\n";
  const QByteArray longest = first + QByteArray(kEmbeddedSettingsTextLimit - first.size(), ' ');
  QByteArray damaged = crafted::PngTextChunk("zTXt", "Description", first);
  damaged[damaged.size() - 1] = static_cast<char>(damaged.back() ^ 1);
  ScopedTemporaryCwd::WriteFile("empty.gyrel", "");
  ScopedTemporaryCwd::WriteFile("plus.gyrel", "+ g1=96\nGyrel 1.0; g1=100\n");
  ScopedTemporaryCwd::WriteFile("large.gyrel", QByteArray((1 << 20) + 1, '\n'));
  ScopedTemporaryCwd::WriteFile("large text.png", longest + ' ');
  ScopedTemporaryCwd::WriteFile("foreign.png", "\x89PNG\r\n\x1A\n but nothing more");
  ScopedTemporaryCwd::WriteFile("notes.txt", "g1=96; g2=30");
  ScopedTemporaryCwd::WriteFile(
      "Gyrel100043_10001.png",
      crafted::Png(crafted::PngTextChunk("tEXt", "Description", longest + ' ')));
  ScopedTemporaryCwd::WriteFile("Gyrel100043_10001 (2).png", crafted::Png(damaged));
  ScopedTemporaryCwd::WriteFile("Gyrel100043_10001.svg", "<svg><title>x</title><desc>g1=50; g2=6");
  ASSERT_EQ(::mkdir("folder.gyrel", 0700), 0);
  ASSERT_EQ(::mkfifo("pipe.gyrel", 0600), 0);
  // Whether the file carries nothing of Gyrel's at all, rather than a design that cannot be read:
  // a dropped picture is refused with a beep alone for the one and with the reason for the other.
  struct Case {
    const char* path;
    std::string refusal;
    bool carriesNothing;
  };
  const Case cases[] = {
      {"empty.gyrel", "carries no Gyrel settings", true},
      {"plus.gyrel", "has a '+' line before its first line", false},
      {"large.gyrel", "is larger than a design text can be (1048576 bytes)", false},
      {"large text.png", "is larger than a design text can be (1048576 bytes)", false},
      {"missing.gyrel", std::strerror(ENOENT), false},
      {"folder.gyrel", std::strerror(EISDIR), false},
      {"pipe.gyrel", "is not a plain file", false},
      {"foreign.png", "is neither a picture Gyrel wrote nor a Gyrel name", true},
      {"notes.txt", "is neither a picture Gyrel wrote nor a Gyrel name", true},
      {"Gyrel100043_10001.png", "carries a text longer than 1048576 bytes", false},
      {"Gyrel100043_10001 (2).png", "carries a damaged text", false},
      {"Gyrel100043_10001.svg", "carries a text that cannot be read", false},
  };
  for (const auto& [path, refusal, carriesNothing] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RefusalOf(path), refusal);
    const auto read = ReadDesignAndSettings(path);
    ASSERT_TRUE(std::holds_alternative<DesignTextError>(read));
    EXPECT_EQ(std::get<DesignTextError>(read).carriesNothing, carriesNothing);
  }
}

// A design text is read whatever its file's name, a Save name included, and whatever its line
// ends: LF, CRLF or CR alone.
TEST(DesignFileTest, DesignTextsReadWhateverTheirNameAndLineEnds) {
  const ScopedTemporaryCwd cwd;
  Design design = TwoLayers();
  DesignLayer third;
  third.g1 = 84;
  third.g2 = 21;
  design.layers.push_back(third);
  const QByteArray text = QByteArray::fromStdString(FormatDesign(design) + "\n");
  for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
    for (const char* name : {"three.gyrel", "three.png", "three", "Gyrel100043_10001.bmp"}) {
      SCOPED_TRACE(std::string(name) + (lineEnd[0] == '\n' ? " LF" : lineEnd[1] ? " CRLF" : " CR"));
      ScopedTemporaryCwd::WriteFile(name, QByteArray(text).replace("\n", lineEnd));
      EXPECT_EQ(ReadBack(name), design);
    }
  }
}

}  // namespace
