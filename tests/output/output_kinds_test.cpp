// The table of output kinds: the words that find each kind, and each row's writer writing the
// file its row names.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "output/output_kinds.h"

namespace {

// What --format and -o's extension find, and what --plot makes of it.
TEST(OutputKindsTest, WordsFindTheirKinds) {
  const struct {
    const char* word;
    bool found;
    OutputFamily family;
    const char* written;  // the extension written
    const char* plot;     // what --plot makes of it; "" none
  } cases[] = {
      {"bmp", true, OutputFamily::kPicture, "bmp", ""},
      {"PNG", true, OutputFamily::kPicture, "png", ""},
      // A name a picture and a plot share is the picture's.
      {"svg", true, OutputFamily::kPicture, "svg", "svg"},
      {"Pdf", true, OutputFamily::kPicture, "pdf", "pdf"},
      {"gyrel", true, OutputFamily::kDesignText, "gyrel", ""},
      // Only ever plots; HPGL is written as .plt whichever word asked for it.
      {"hpgl", true, OutputFamily::kPlot, "plt", ""},
      {"PLT", true, OutputFamily::kPlot, "plt", ""},
      {"thr", true, OutputFamily::kPlot, "thr", ""},
      // G-code by its name or any of its extensions, written as .gcode.
      {"gcode", true, OutputFamily::kPlot, "gcode", ""},
      {"NC", true, OutputFamily::kPlot, "gcode", ""},
      {"ngc", true, OutputFamily::kPlot, "gcode", ""},
      // Animations are asked for with --animate, not found by their words here.
      {"mp4", false, OutputFamily::kAnimation, "", ""},
      {"gif", false, OutputFamily::kAnimation, "", ""},
      {"", false, OutputFamily::kPicture, "", ""},
      {"jpg", false, OutputFamily::kPicture, "", ""},
      {"svgz", false, OutputFamily::kPicture, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const OutputKind* kind = FindOutputKind(c.word);
    ASSERT_EQ(kind != nullptr, c.found);
    if (!kind) continue;
    EXPECT_EQ(kind->family, c.family);
    EXPECT_EQ(kind->extensions.front(), c.written);
    const OutputKind* plot = PlotKindOf(*kind);
    EXPECT_EQ(plot ? std::string(plot->extensions.front()) : std::string(), c.plot);
    if (plot) {
      EXPECT_EQ(plot->family, OutputFamily::kPlot);
      EXPECT_EQ(plot->picture, kind->picture);
    }
  }
  using Words = std::vector<std::string_view>;
  EXPECT_EQ(
      OutputKindExtensions(
          {OutputFamily::kPicture, OutputFamily::kDesignText, OutputFamily::kPlot}),
      (Words{"bmp", "png", "svg", "pdf", "gyrel", "plt", "hpgl", "thr", "gcode", "nc", "ngc"}));
  EXPECT_EQ(OutputKindExtensions({OutputFamily::kPlot}),
            (Words{"svg", "pdf", "plt", "hpgl", "thr", "gcode", "nc", "ngc"}));
  EXPECT_EQ(OutputKindExtensions({OutputFamily::kAnimation}),
            (Words{"mp4", "webm", "gif", "webp"}));
  EXPECT_EQ(FindVideoKind("WebM"), &AnimationKind(VideoFormat::kWebm));
  EXPECT_EQ(FindVideoKind("png"), nullptr);
  EXPECT_EQ(AnimationKind(VideoFormat::kWebm).extensions.front(), "webm");
  EXPECT_TRUE(AnimationKind(std::nullopt).extensions.front().empty());
}

// A plot, the design text and an animation are charged the work of the picture each is shaped
// as, with and without smoothing.
TEST(OutputKindsTest, EveryRowCostsTheWorkOfItsPicture) {
  Design design;
  design.width = 300;
  design.height = 200;
  design.layers.emplace_back();
  design.layers.front().copies = 12;
  const PaintCost load = DesignPaintCost(design);
  for (const OutputKind& kind : OutputKinds()) {
    SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(static_cast<int>(kind.family)));
    for (const bool antialias : {false, true}) {
      EXPECT_EQ(kind.work(load, antialias).work,
                PictureKind(kind.picture).work(load, antialias).work);
    }
  }
  // The four pictures charge four different works for a smoothed curve.
  std::vector<uint64_t> works;
  for (const PictureFormat format :
       {PictureFormat::kBmp, PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    works.push_back(PictureKind(format).work(load, true).work);
  }
  std::sort(works.begin(), works.end());
  EXPECT_EQ(std::unique(works.begin(), works.end()), works.end());
}

std::string Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Each row's writer and encoder give the file its row names, the same bytes from both (a PDF
// apart from the second it was made in), under Save's name with the row's extension.
TEST(OutputKindsTest, EachRowWritesItsOwnFormat) {
  Design design;
  design.width = 120;
  design.height = 90;
  design.layers.emplace_back();
  const PlotChoices choices;
  const PreparedPlot plot = PreparePlot(design, choices);
  const PageFit page = *FitOnPage(choices.page, choices.orientation, 10, 120, 90);
  QTemporaryDir dir;
  const struct {
    const OutputKind* kind;
    bool onPage;
    std::string start;  // the file's first bytes
  } cases[] = {
      {&PictureKind(PictureFormat::kBmp), false, "BM"},
      {&PictureKind(PictureFormat::kPng), false, "\x89PNG"},
      {&PictureKind(PictureFormat::kSvg), false, "<?xml"},
      {&PictureKind(PictureFormat::kSvg), true, "<?xml"},
      {&PictureKind(PictureFormat::kPdf), false, "%PDF"},
      {&PictureKind(PictureFormat::kPdf), true, "%PDF"},
      {FindOutputKind("gyrel"), false, "Gyrel"},
      {&PlotKind(PlotFormat::kSvg), false, "<?xml"},
      {&PlotKind(PlotFormat::kPdf), false, "%PDF"},
      {&PlotKind(PlotFormat::kHpgl), false, "IN;"},
      {&PlotKind(PlotFormat::kThetaRho), false, "# Gyrel100043_10001"},
      {&PlotKind(PlotFormat::kGcode), false, "(Gyrel100043_10001"},
  };
  for (const auto& c : cases) {
    const std::string name = OutputFileName(design, *c.kind);
    SCOPED_TRACE(name + (c.onPage ? " on a page" : ""));
    EXPECT_EQ(name, "Gyrel100043_10001." + std::string(c.kind->extensions.front()));
    OutputChoices given;
    if (c.onPage) given.page = &page;
    if (c.kind->family == OutputFamily::kPlot) given.plot = &plot;
    const QString path = dir.filePath(QString::fromStdString(name));
    c.kind->write(path.toStdString(), design, given);
    const std::string written = Read(path);
    ASSERT_TRUE(written.starts_with(c.start)) << written.substr(0, 40);
    const std::vector<uint8_t> encoded = c.kind->encode(design, given);
    if (c.kind->picture != PictureFormat::kPdf) {
      EXPECT_EQ(std::string(encoded.begin(), encoded.end()), written);
    } else {
      EXPECT_EQ(encoded.size(), written.size());
    }
    QFile::remove(path);
  }
  // A picture on a page is sized in mm, one on its own in pixels.
  const OutputKind& svg = PictureKind(PictureFormat::kSvg);
  const std::vector<uint8_t> alone = svg.encode(design, {});
  OutputChoices onPage;
  onPage.page = &page;
  const std::vector<uint8_t> placed = svg.encode(design, onPage);
  EXPECT_EQ(std::string(alone.begin(), alone.end()).find("mm\""), std::string::npos);
  EXPECT_NE(std::string(placed.begin(), placed.end()).find("mm\""), std::string::npos);
}

}  // namespace
