// Designs written as pictures: a plain one-layer design gives the single figure's files to the
// byte, background none is transparent in PNG and has no background in SVG and PDF, a BMP refuses
// it, an SVG groups the layers, and every file carries the design's text under the first layer's
// name.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>
#include <string>
#include <vector>

#include "engine/design/sample_presets.h"
#include "engine/error.h"
#include "engine/paint/design_paint.h"
#include "output/design/design_text.h"
#include "output/picture/picture_export.h"
#include "output/read/embedded_settings.h"
#include "platform/canvas/raster_canvas.h"
#include "tests/support/picture_names.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/test_support.h"
#include "tests/support/todays_settings.h"

namespace {

constexpr PictureFormat kFormats[] = {PictureFormat::kBmp, PictureFormat::kPng, PictureFormat::kSvg,
                                      PictureFormat::kPdf};

// A PDF's bytes with the moments it was written blanked out.
QByteArray WithoutDates(QByteArray pdf) {
  static const QRegularExpression dates(
      QStringLiteral("D:\\d{14}[^)]*|\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[^<\"]*"));
  QString text = QString::fromLatin1(pdf);
  text.replace(dates, QStringLiteral("(date)"));
  return text.toLatin1();
}

QByteArray Read(const std::string& name) {
  return ScopedTemporaryCwd::ReadFile(name);
}

// A design of the figures the next issue's window will show: a rosette under a second layer.
Design TwoLayers(BackgroundKind background) {
  Design d;
  d.width = 640;
  d.height = 480;
  d.background.kind = background;
  DesignLayer rosette;
  rosette.g1 = 96;
  rosette.g2 = 30;
  rosette.copies = 6;
  rosette.scalePercent = 90;
  rosette.colors = {0x1188FF};  // no wheel colour: the SVG names it
  DesignLayer hidden;
  hidden.hidden = true;
  DesignLayer top;
  top.g1 = 72;
  top.g2 = 40;
  top.pen = 2;
  top.colors = {0xFF8800, 0x00FF00};
  d.layers = {rosette, hidden, top};
  return d;
}

class DesignExportTest : public testing::Test {
 protected:
  ScopedTemporaryCwd cwd_;
};

TEST_F(DesignExportTest, APlainDesignGivesTheSingleFiguresFilesToTheByte) {
  for (int32_t n = 0; n < kSampleCount; ++n) {
    const SamplePreset& p = *FindSamplePreset(n);
    const PictureSettings s = TodaysSettings(*p.g1, *p.g2, *p.hole, 1 + n % 3, *p.colorStepIndex,
                                             *p.side, *p.movement, n % 2, 800 + n, 600 - n);
    const Design design = DesignFromPictureSettings(s);
    for (const PictureFormat format : kFormats) {
      for (const bool antialias : {false, true}) {
        if (format == PictureFormat::kBmp && antialias) continue;
        SCOPED_TRACE(testing::Message()
                     << "sample " << n << DotExtension(format) << (antialias ? " smoothed" : ""));
        const std::string extension = DotExtension(format);
        WritePicture("figure" + extension, s, format, antialias);
        WritePicture("design" + extension, design, format, antialias);
        QByteArray figure = Read("figure" + extension);
        QByteArray written = Read("design" + extension);
        if (format == PictureFormat::kPdf) {
          figure = WithoutDates(figure);
          written = WithoutDates(written);
        }
        EXPECT_GT(figure.size(), 1000);
        EXPECT_TRUE(written == figure);
        EXPECT_EQ(PictureFileName(design, format), PictureFileName(s, format));
      }
    }
  }
}

TEST_F(DesignExportTest, FilesCarryTheDesignUnderTheFirstLayersName) {
  const Design design = TwoLayers(BackgroundKind::kColor);
  EXPECT_EQ(PictureFileName(design, PictureFormat::kSvg), "Gyrel096030_10001.svg");
  for (const PictureFormat format :
       {PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    const std::string name = PictureFileName(design, format);
    WritePicture(name, design, format, false);
    const QString file = QString::fromStdString(name);
    // QImageReader::text folds lines into one; the decoded image's text keeps the file's.
    const std::optional<std::string> carried =
        format == PictureFormat::kPng
            ? QImage(file).text(QStringLiteral("Description")).toStdString()
            : ReadEmbeddedSettingsText(name);
    EXPECT_EQ(carried, FormatDesign(design)) << name;
  }
}

// A transparent PNG holds, pixel for pixel, what the same design draws on white, except where
// nothing is drawn at all: the surface's own pixels show there on white, and alpha 0 in the PNG.
TEST_F(DesignExportTest, BackgroundNoneLeavesThePngTransparentOffTheCurveAndTheLegend) {
  constexpr TColor kUntouched = 0x563412;
  for (const bool legend : {true, false}) {
    SCOPED_TRACE(legend ? "legend on" : "legend off");
    Design none = TwoLayers(BackgroundKind::kNone);
    none.legend = legend;
    Design white = none;
    white.background.kind = BackgroundKind::kWhite;
    RasterCanvas reference(white.width, white.height, kUntouched);
    PaintDesign(reference, white);

    WritePicture("none.png", none, PictureFormat::kPng, false);
    const QImage png = QImage(QStringLiteral("none.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.size(), reference.Image().size());
    ASSERT_TRUE(png.hasAlphaChannel());
    int64_t transparent = 0, opaque = 0, wrong = 0;
    for (int y = 0; y < png.height(); ++y) {
      for (int x = 0; x < png.width(); ++x) {
        const QRgb got = png.pixel(x, y);
        const TColor want = reference.Pixel(x, y);
        const bool ok = want == kUntouched
                            ? qAlpha(got) == 0
                            : qAlpha(got) == 255 &&
                                  (got & 0xFFFFFF) == (reference.Image().pixel(x, y) & 0xFFFFFF);
        if (want == kUntouched)
          ++transparent;
        else
          ++opaque;
        if (!ok && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << got;
      }
    }
    EXPECT_EQ(wrong, 0);
    // Most of the picture is background; the curve and the legend's boxes are not.
    EXPECT_GT(transparent, png.width() * png.height() / 2);
    EXPECT_GT(opaque, 5000);
  }
}

// The SVG's rectangles and its groups with an id, in order.
struct SvgShapes {
  std::vector<QString> rectangles;  // "x y width height"
  std::vector<QString> layerIds;
  std::vector<int> pathsPerLayer;
  std::vector<QString> strokes;  // of the paths in groups with an id
};

SvgShapes ReadShapes(const QByteArray& bytes) {
  SvgShapes shapes;
  QXmlStreamReader xml(bytes);
  int depthOfLayer = -1, depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && --depth < depthOfLayer) depthOfLayer = -1;
    if (token != QXmlStreamReader::StartElement) continue;
    ++depth;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == QStringLiteral("rect")) {
      shapes.rectangles.push_back(
          QStringLiteral("%1 %2 %3 %4")
              .arg(a.value(QStringLiteral("x")), a.value(QStringLiteral("y")),
                   a.value(QStringLiteral("width")), a.value(QStringLiteral("height"))));
    } else if (xml.name() == QStringLiteral("g") && a.hasAttribute(QStringLiteral("id"))) {
      shapes.layerIds.push_back(a.value(QStringLiteral("id")).toString());
      shapes.pathsPerLayer.push_back(0);
      depthOfLayer = depth;
    } else if (xml.name() == QStringLiteral("path") && depthOfLayer >= 0) {
      ++shapes.pathsPerLayer.back();
      shapes.strokes.push_back(a.value(QStringLiteral("stroke")).toString());
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return shapes;
}

TEST_F(DesignExportTest, SvgGroupsTheLayersInOrderAndHasNoBackgroundForNone) {
  struct Case {
    BackgroundKind background;
    const char* page;  // the first rectangle, covering the picture; nullptr for none
  };
  const Case cases[] = {{BackgroundKind::kBlack, "0 0 640 480"},
                        {BackgroundKind::kWhite, "0 0 640 480"},
                        {BackgroundKind::kNone, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page ? c.page : "none");
    WritePicture("design.svg", TwoLayers(c.background), PictureFormat::kSvg, false);
    const SvgShapes shapes = ReadShapes(Read("design.svg"));
    // The hidden second layer is left out; the others keep their numbers.
    EXPECT_EQ(shapes.layerIds, (std::vector<QString>{"layer-1", "layer-3"}));
    ASSERT_EQ(shapes.pathsPerLayer.size(), 2u);
    EXPECT_GE(shapes.pathsPerLayer[0], 6);  // a path per copy at least
    EXPECT_GE(shapes.pathsPerLayer[1], 2);  // and per colour run
    for (size_t k = 0; k < shapes.strokes.size(); ++k) {
      const bool bottom = k < static_cast<size_t>(shapes.pathsPerLayer[0]);
      const QString stroke = shapes.strokes[k];
      if (bottom) {
        EXPECT_EQ(stroke, "#ff8811");
      } else {
        EXPECT_TRUE(stroke == "#0088ff" || stroke == "#00ff00") << stroke.toStdString();
      }
    }
    const auto whole = std::count_if(shapes.rectangles.begin(), shapes.rectangles.end(),
                                     [](const QString& r) { return r == "0 0 640 480"; });
    if (c.page) {
      ASSERT_FALSE(shapes.rectangles.empty());
      EXPECT_EQ(shapes.rectangles.front(), c.page);
    } else {
      EXPECT_EQ(whole, 0);
      // Only the legend's eleven text boxes.
      EXPECT_EQ(shapes.rectangles.size(), 11u);
    }
  }
}

// The PDF page as poppler renders it with transparency: the alpha of its top left pixel.
int PdfCornerAlpha(const std::string& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftocairo"),
                {QStringLiteral("-png"), QStringLiteral("-transp"), QStringLiteral("-singlefile"),
                 QStringLiteral("-r"), QStringLiteral("24"), QString::fromStdString(pdf),
                 QStringLiteral("page")});
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QImage page(QStringLiteral("page.png"));
  EXPECT_FALSE(page.isNull());
  return qAlpha(page.convertToFormat(QImage::Format_ARGB32).pixel(0, 0));
}

TEST_F(DesignExportTest, PdfHasNoBackgroundForNone) {
  WritePicture("none.pdf", TwoLayers(BackgroundKind::kNone), PictureFormat::kPdf, false);
  EXPECT_EQ(PdfCornerAlpha("none.pdf"), 0);
  WritePicture("coloured.pdf", TwoLayers(BackgroundKind::kColor), PictureFormat::kPdf, false);
  EXPECT_EQ(PdfCornerAlpha("coloured.pdf"), 255);
}

TEST_F(DesignExportTest, BmpRefusesBackgroundNoneAndTouchesNoFile) {
  ScopedTemporaryCwd::WriteFile("earlier.bmp", "earlier picture");
  for (const std::string name : {"earlier.bmp", "new.bmp"}) {
    EXPECT_EQ(ErrorMessageOf([&] {
                WritePicture(name, TwoLayers(BackgroundKind::kNone), PictureFormat::kBmp, false);
              }),
              kBmpWithoutBackgroundMessage);
  }
  EXPECT_EQ(Read("earlier.bmp"), "earlier picture");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{"earlier.bmp"});
  // Any other background is a BMP as ever.
  WritePicture("new.bmp", TwoLayers(BackgroundKind::kColor), PictureFormat::kBmp, false);
  EXPECT_EQ(Read("new.bmp").left(2), "BM");
}

}  // namespace
