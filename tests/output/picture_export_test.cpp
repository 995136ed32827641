// Pictures written in every format: the BMP is Save's file, the PNG has its pixels, the smoothed
// PNG differs only along the curve, the SVG and PDF hold the curve, the legend and the settings,
// and failures leave earlier files whole.
#include "output/picture/picture_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "engine/design/sample_presets.h"
#include "engine/error.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "engine/paint/figure.h"
#include "output/files/atomic_file.h"
#include "output/program_version.h"
#include "platform/canvas/bitmap.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/picture_names.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/todays_settings.h"
#include "ui/window/Unit1.h"

namespace {

// Sample `n` at a size and background, with Slow 1 as Save paints it.
PictureSettings Sample(int32_t n, int32_t width, int32_t height, int32_t background) {
  // The preset and its fields are dereferenced as they come, so `n` must name a preset that has
  // them all; `WindowChoices` keeps to 0 up to `kSampleCount` - 1.
  const SamplePreset& p = *FindSamplePreset(n);
  // The ten integers go by position: g1, g2, hole, slow, colour step index, side, movement,
  // background, width, height. Two of them swapped would still compile.
  return TodaysSettings(*p.g1, *p.g2, *p.hole, 1, *p.colorStepIndex, *p.side, *p.movement,
                        background, width, height);
}

// The largest figure the window saves: 51,841 points.
PictureSettings LargestFigure() {
  // 143 and 144 share no factor, which is what makes the curve so long before it closes: 51,840
  // segments are 144 times 360, and the point it starts from makes 51,841.
  return TodaysSettings(143, 144, 10, 1, 0, 0, 1, 0, 1280, 960);
}

// Runs `action` and turns its outcome into text that a test can compare. Only a `GyrelError` is
// caught; another exception passes through, which in a plain test fails that test but in a
// `std::thread` ends the program.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const GyrelError& e) {
    return e.what();
  }
  // A fixed text rather than an empty one, so that success cannot be mistaken for an error whose
  // message is empty.
  return "(no error)";
}

// `QImage` compares unequal when the pixel formats differ, so each decoded file is brought to the
// same 32-bit format first. A file that fails to load gives a null image, which is why callers
// check the size before they trust an equality.
QImage Decoded(const std::string& path) {
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The pixels Save paints for these settings.
QImage SavePixels(const PictureSettings& s) {
  // Paints straight onto a bitmap without going through `WritePicture`, so the result can serve as
  // a reference for the files that function writes.
  TBitmap bitmap;
  bitmap.SetWidth(s.width);
  bitmap.SetHeight(s.height);
  PaintFigure(bitmap.Canvas(), s.width, s.height, s.background, FigureSettingsOf(s));
  return bitmap.Pixels();
}

// The window's controls set to `s`, as a user sets them.
void SetWindow(TForm1& form, const PictureSettings& s) {
  form.SpinEdit1->SetValue(s.g1);
  form.SpinEdit2->SetValue(s.g2);
  form.SpinEdit3->SetValue(s.hole);
  form.SpinEdit4->SetValue(s.slow);
  form.RadioGroup6->SetItemIndex(s.colorStepIndex);
  form.RadioGroup3->SetItemIndex(s.side);
  form.RadioGroup4->SetItemIndex(s.movement);
  form.RadioGroup1->SetItemIndex(s.background);
  // The window offers four widths and the height is not looked at: 1280 selects item 3, while a
  // width outside the list leaves the group on the item it had. Settings given to this helper
  // therefore need one of the window's own sizes.
  const int32_t widths[] = {640, 800, 1024, 1280};
  for (int i = 0; i < 4; ++i) {
    if (widths[i] == s.width) form.RadioGroup2->SetItemIndex(i);
  }
}

// Runs a poppler tool and returns what it printed.
QString Poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // `EXPECT` and not `ASSERT`, because gtest's fatal checks return without a value and cannot be
  // used in a function that returns one. A tool that is not installed fails here too, since
  // waiting for a process that did not start gives false.
  EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString() << " did not finish";
  EXPECT_EQ(process.exitCode(), 0)
      << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PictureExportTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test and each row, so the short relative names used below,
  // such as `picture.svg`, can be reused without one test reading another's file.
  ScopedTemporaryCwd cwd_;
};

// A table of pictures, each row in a directory of its own.
class PictureExportSettingsTest : public PictureExportTest,
                                  public testing::WithParamInterface<PictureSettings> {};

// A row's number and its settings, two rows may hold the same settings; without the program's
// version that leads the settings text, so that a row keeps its name from one version to the next.
std::string SettingsRowName(const testing::TestParamInfo<PictureSettings>& info) {
  const std::string text = FormatPictureSettings(info.param);
  const size_t fields = text.find("g1=");
  return NumberedRowName(info.index, fields == std::string::npos ? text : text.substr(fields));
}

// The defaults, every sample and every colour step.
std::vector<PictureSettings> WindowChoices() {
  std::vector<PictureSettings> cases = {PictureSettings{}};
  for (int32_t n = 0; n < kSampleCount; ++n)
    cases.push_back(Sample(n, 800, 600, 0));
  // One row for each colour step index from 0 to 5, with side and movement always opposite so that
  // both values of each occur: step 2 has side 0 and movement 1, step 3 has side 1 and movement 0.
  // Slow is 7 here, to show that it is carried over too.
  for (int32_t step = 0; step < 6; ++step)
    cases.push_back({100, 43, 10, 7, step, step % 2, 1 - step % 2, 0, 800, 600});
  return cases;
}

TEST_P(PictureExportSettingsTest, FigureSettingsAreTheWindowsForTheSameChoices) {
  TForm1 form;
  const PictureSettings& s = GetParam();
  SetWindow(form, s);
  // The snapshot has to follow `SetWindow`, as it records what the controls hold at that moment.
  // Slow is compared as the box has it, unlike in the BMP test below, where saving replaces it.
  const FigureSettings window = form.Snapshot();
  const FigureSettings ours = FigureSettingsOf(s);
  EXPECT_EQ(ours.g1, window.g1);
  EXPECT_EQ(ours.g2, window.g2);
  EXPECT_EQ(ours.hole, window.hole);
  EXPECT_EQ(ours.slow, window.slow);
  EXPECT_EQ(ours.colorStep, window.colorStep);
  EXPECT_EQ(ours.colorStepIndex, window.colorStepIndex);
  EXPECT_EQ(ours.colorStepText, window.colorStepText);
  EXPECT_EQ(ours.side, window.side);
  EXPECT_EQ(ours.sideText, window.sideText);
  EXPECT_EQ(ours.movement, window.movement);
  EXPECT_EQ(ours.movementText, window.movementText);
  const TFont& a = ours.legendFont;
  const TFont& b = window.legendFont;
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.charset, b.charset);
  // The four style flags go into one list so that a single failure shows them all together.
  EXPECT_EQ(std::vector<bool>({a.bold, a.italic, a.underline, a.strikeOut}),
            std::vector<bool>({b.bold, b.italic, b.underline, b.strikeOut}));
  EXPECT_EQ(a.pitch, b.pitch);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.color, b.color);
}

INSTANTIATE_TEST_SUITE_P(WindowChoices, PictureExportSettingsTest,
                         testing::ValuesIn(WindowChoices()), SettingsRowName);

// Adds nothing to its base but a suite name. Rows are attached to a suite, so a class of its own
// keeps these few pictures apart from the long table of `WindowChoices`.
class PictureExportBmpTest : public PictureExportSettingsTest {};

TEST_P(PictureExportBmpTest, BmpIsSavesFileByteForByte) {
  TForm1 form;
  const PictureSettings& s = GetParam();
  SetWindow(form, s);
  // Save forces Slow to 1 whatever the box says.
  form.SpinEdit4->SetValue(5);
  // Presses the window's save button, which writes into the temporary directory under the name
  // that the next line reads. The rows must hold Slow 1 themselves, since the second file is
  // painted from `s` and not from the box.
  form.Button4Click(nullptr);
  const QByteArray saved = ScopedTemporaryCwd::ReadFile(PictureFileName(s, PictureFormat::kBmp));
  // A BMP has a 14-byte file header and a 40-byte info header, then 4 bytes a pixel with no
  // padding between rows: 640 by 480 gives 54 + 1,228,800 = 1,228,854 bytes. Stopping here also
  // keeps two empty reads from passing as equal below.
  ASSERT_EQ(saved.size(), 54 + 4 * s.width * s.height);
  WritePicture("written.bmp", s, PictureFormat::kBmp, false);
  // Compared inside `EXPECT_TRUE` because `EXPECT_EQ` would print both files, more than a megabyte
  // each, when they differ.
  EXPECT_TRUE(ScopedTemporaryCwd::ReadFile("written.bmp") == saved);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureExportBmpTest,
                         testing::Values(PictureSettings{}, Sample(1, 1024, 768, 1),
                                         Sample(10, 640, 480, 0), Sample(4, 1280, 960, 1)),
                         SettingsRowName);

TEST_F(PictureExportTest, PngHoldsTheBmpsPixels) {
  for (const PictureSettings& s : {PictureSettings{}, Sample(2, 640, 480, 1)}) {
    SCOPED_TRACE(FormatPictureSettings(s));
    WritePicture("picture.png", s, PictureFormat::kPng, false);
    WritePicture("picture.bmp", s, PictureFormat::kBmp, false);
    const QImage png = Decoded("picture.png");
    // Must come before the comparisons: two files that both failed to decode would be equal null
    // images.
    ASSERT_EQ(png.size(), QSize(s.width, s.height));
    EXPECT_TRUE(png == Decoded("picture.bmp"));
    // The second reference is painted without a file, so an error that the PNG and BMP writers
    // share still shows.
    EXPECT_TRUE(png == SavePixels(s));
  }
}

// Black and white count as grey as well, since their three channels are equal. The tests use this
// to tell the curve from the page and the legend, which works as long as no curve colour has equal
// channels.
bool IsGrey(QRgb p) {
  return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
}

TEST_F(PictureExportTest, SmoothedPngDiffersOnlyAlongTheCurve) {
  for (const PictureSettings& s : {PictureSettings{}, Sample(5, 1024, 768, 1)}) {
    SCOPED_TRACE(FormatPictureSettings(s));
    WritePicture("smooth.png", s, PictureFormat::kPng, true);
    const QImage smooth = Decoded("smooth.png");
    const QImage plain = SavePixels(s);
    ASSERT_EQ(smooth.size(), plain.size());
    // The curve's pixels are the coloured ones: background and legend are black, white and the
    // greys of smoothed text.
    const int w = plain.width();
    const int h = plain.height();
    // Looks for a coloured pixel in the unsmoothed picture within three pixels each way, a square
    // of 7 by 7 cut off at the picture's edges: around (1, 0) it covers x from 0 to 4 and y from 0
    // to 3. It captures `plain` by reference and stops at the first hit.
    const auto curveNear = [&](int x, int y) {
      constexpr int kReach = 3;
      for (int v = std::max(0, y - kReach); v <= std::min(h - 1, y + kReach); ++v) {
        for (int u = std::max(0, x - kReach); u <= std::min(w - 1, x + kReach); ++u) {
          if (!IsGrey(plain.pixel(u, v))) return true;
        }
      }
      return false;
    };
    const FigureGeometry f = MakeFigureGeometry(w, h, FigureSettingsOf(s));
    // The column from which the picture belongs to the legend, in whole pixels because the
    // division drops the fraction. From here to the right the two pictures must agree exactly, so
    // smoothing may not touch the text.
    const int legendX = 2 * f.half - f.margin / 4;
    int64_t differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Equal pixels leave early, so the search around a pixel runs only for those that differ.
        // The checks below are fatal to stop at the first stray pixel instead of reporting
        // thousands.
        if (smooth.pixel(x, y) == plain.pixel(x, y)) continue;
        ++differing;
        ASSERT_LT(x, legendX) << "legend pixel (" << x << ", " << y << ") differs";
        ASSERT_TRUE(curveNear(x, y)) << "pixel (" << x << ", " << y << ") far from the curve";
      }
    }
    // Without this lower bound a writer that ignored the smoothing flag would pass, as no pixel
    // would differ at all.
    EXPECT_GT(differing, 1000);
  }
}

// An SVG's parts that the tests look at.
struct SvgParts {
  // `pathClasses` and `pathData` run in step: entry k of both comes from the k-th path element, in
  // document order. A path that lacks an attribute still adds an empty string, so the two keep the
  // same length.
  QString title;
  QString description;
  std::vector<QString> pathClasses;
  std::vector<QString> pathData;
  std::vector<QString> texts;
};

SvgParts ReadSvg(const QByteArray& bytes) {
  SvgParts parts;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    // The reader reports `atEnd` after a syntax error as well, so the loop ends on malformed input
    // and the error is picked up after it.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QStringLiteral("title")) {
      // `readElementText` moves the reader past the closing tag and treats a nested element as an
      // error. A title, description or legend line with markup inside would therefore fail the
      // check at the end.
      parts.title = xml.readElementText();
    } else if (xml.name() == QStringLiteral("desc")) {
      parts.description = xml.readElementText();
    } else if (xml.name() == QStringLiteral("path")) {
      parts.pathClasses.push_back(xml.attributes().value(QStringLiteral("class")).toString());
      parts.pathData.push_back(xml.attributes().value(QStringLiteral("d")).toString());
    } else if (xml.name() == QStringLiteral("text")) {
      parts.texts.push_back(xml.readElementText());
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return parts;
}

// The absolute points of path data made of M, m, L and l commands.
std::vector<CurvePoint> PathPoints(const QString& data) {
  // Group 1 is a command letter and group 2 a number. Numbers need no separator between them:
  // `10-5` reads as 10 and -5, and `1.5.5` as 1.5 and .5. Whatever matches neither group, such as
  // commas, spaces or another command's letter, is passed over.
  static const QRegularExpression token(
      QStringLiteral("([MmLl])|([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
  std::vector<CurvePoint> points;
  QChar command;
  std::vector<double> numbers;
  CurvePoint at;
  for (const QRegularExpressionMatch& m : token.globalMatch(data)) {
    if (!m.captured(1).isEmpty()) {
      command = m.captured(1)[0];
      continue;
    }
    numbers.push_back(m.captured(2).toDouble());
    if (numbers.size() < 2) continue;
    // SVG takes a leading `m` as absolute and later ones as relative, and further pairs after a
    // move are lines of the same kind. So `m10 10 5 5` gives (10, 10), as no point exists yet, and
    // then (15, 15).
    const bool relative = command == u'l' || (command == u'm' && !points.empty());
    at = relative ? CurvePoint{at.x + numbers[0], at.y + numbers[1]}
                  : CurvePoint{numbers[0], numbers[1]};
    points.push_back(at);
    numbers.clear();
  }
  return points;
}

TEST_F(PictureExportTest, SvgHasAPathPerColourRunOnTheCurvesPointsAndTheLegendAsText) {
  const PictureSettings cases[] = {PictureSettings{},
                                   TodaysSettings(48, 98, 9, 2, 2, 1, 0, 1, 640, 480)};
  for (const PictureSettings& s : cases) {
    SCOPED_TRACE(FormatPictureSettings(s));
    WritePicture("picture.svg", s, PictureFormat::kSvg, false);
    const SvgParts svg = ReadSvg(ScopedTemporaryCwd::ReadFile("picture.svg"));
    // `chopped(4)` takes off the dot and the three letters of the extension, leaving the bare name
    // as the title.
    EXPECT_EQ(svg.title,
              QString::fromStdString(PictureFileName(s, PictureFormat::kSvg)).chopped(4));
    EXPECT_EQ(svg.description.toStdString(), FormatPictureSettings(s));

    // Segment i ends at point i and has point i's colour.
    const FigureSettings figure = FigureSettingsOf(s);
    const FigureGeometry f = MakeFigureGeometry(s.width, s.height, figure);
    // The colour the file must give segment `i`, one of twenty. Integer division makes the runs:
    // with `colorStep` 18 and slow 1, segments 1 to 17 have index 0, segments 18 to 35 have index
    // 1, and segment 360 is back at 0.
    const auto colorIndex = [&](int32_t i) { return (i / figure.colorStep / s.slow) % 20; };
    std::vector<int32_t> runStarts;  // the first segment of each run
    for (int32_t i = 1; i <= f.lastPoint; ++i) {
      if (i == 1 || colorIndex(i) != colorIndex(i - 1)) runStarts.push_back(i);
    }
    // Fatal, because the loop below uses the path's number as an index into `runStarts`.
    ASSERT_EQ(svg.pathData.size(), runStarts.size());

    // Counts along the whole curve, across the paths. With runs of 18 segments, path 0 holds
    // points 0 to 17 and leaves this at 18; path 1 begins again at point 17, so it is set back by
    // one before that path is read. A gap between two runs would shift the points that follow and
    // fail.
    int32_t next = 0;  // the curve point the next path point must be
    for (size_t k = 0; k < svg.pathData.size(); ++k) {
      SCOPED_TRACE("path " + std::to_string(k));
      // The style classes are single letters, from `a` for index 0 to `t` for index 19.
      EXPECT_EQ(svg.pathClasses[k], QChar(u'a' + colorIndex(runStarts[k])));
      const std::vector<CurvePoint> points = PathPoints(svg.pathData[k]);
      ASSERT_GE(points.size(), 2u);
      // Each run starts where the one before ended.
      if (k > 0) --next;
      for (const CurvePoint& p : points) {
        const CurvePoint exact = ExactCurvePointAt(f.curve, next);
        // The tolerance leaves room for coordinates rounded in the file. Relative steps are added
        // up by `PathPoints`, so this also bounds the error that rounding can gather along a long
        // path.
        ASSERT_NEAR(p.x, exact.x, 0.01) << "point " << next;
        ASSERT_NEAR(p.y, exact.y, 0.01) << "point " << next;
        ++next;
      }
    }
    // Point numbers start at 0 and `lastPoint` is itself a point, so a complete curve leaves the
    // counter one above it. Without this check a curve cut short at its end would pass.
    EXPECT_EQ(next, f.lastPoint + 1);

    // Fatal, since entries up to index 9 are read next.
    ASSERT_EQ(svg.texts.size(), 10u);
    EXPECT_EQ(svg.texts[0], QStringLiteral("Gyrel Graph Program"));
    EXPECT_EQ(svg.texts[1], QStringLiteral(" Cycle : %1").arg(f.cycles));
    EXPECT_EQ(svg.texts[2], QStringLiteral(" Gear 1 : %1").arg(s.g1));
    EXPECT_EQ(svg.texts[9], QStringLiteral("with Windows XP + Pildex 5j"));
  }
}

// Another reader draws it: Qt's own SVG renderer, which must take the colours from the style
// sheet and place the curve where the bitmap has it.
TEST_F(PictureExportTest, SvgDrawsLikeTheBitmap) {
  for (const PictureSettings& s : {PictureSettings{}, Sample(8, 640, 480, 1)}) {
    SCOPED_TRACE(FormatPictureSettings(s));
    WritePicture("picture.svg", s, PictureFormat::kSvg, false);
    QSvgRenderer renderer(QStringLiteral("picture.svg"));
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(s.width, s.height, QImage::Format_RGB32);
    // The fill differs from a black or white page, so a background rectangle that the renderer
    // failed to draw shows up as a low `samePage`.
    drawn.fill(Qt::gray);
    QPainter painter(&drawn);
    renderer.render(&painter);
    // Painting has to be finished before the pixels of `drawn` are read.
    painter.end();
    const QImage plain = SavePixels(s);
    int64_t curve = 0;
    int64_t coloured = 0;
    int64_t page = 0;
    int64_t samePage = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        // Sorts each pixel by what the bitmap has there: coloured means curve, and the exact
        // background colour means page. Legend pixels in other shades count for neither. The
        // background gets a full alpha byte before it is compared, because `pixel` returns opaque
        // pixels with one.
        if (!IsGrey(plain.pixel(x, y))) {
          ++curve;
          if (!IsGrey(drawn.pixel(x, y))) ++coloured;
        } else if (plain.pixel(x, y) == BackgroundColor(s.background) + 0xFF000000u) {
          ++page;
          if (drawn.pixel(x, y) == plain.pixel(x, y)) ++samePage;
        }
      }
    }
    // Nine tenths, not all, because the renderer need not cover exactly the bitmap's pixels along
    // the edges of lines. The comparison is strict, so it also fails when the bitmap had no curve
    // at all, as 0 is not greater than 0.
    EXPECT_GT(coloured, curve * 9 / 10);
    EXPECT_GT(samePage, page * 9 / 10);
  }
}

TEST_F(PictureExportTest, SvgAsksForCrispEdgesUnlessSmoothed) {
  WritePicture("crisp.svg", PictureSettings{}, PictureFormat::kSvg, false);
  WritePicture("smooth.svg", PictureSettings{}, PictureFormat::kSvg, true);
  const QByteArray crisp = ScopedTemporaryCwd::ReadFile("crisp.svg");
  const QByteArray smooth = ScopedTemporaryCwd::ReadFile("smooth.svg");
  EXPECT_TRUE(crisp.contains("shape-rendering=\"crispEdges\""));
  EXPECT_FALSE(smooth.contains("crispEdges"));
  // Smoothing may change how the curve is rendered but not where it runs, so the path data must be
  // the same text in both files.
  EXPECT_EQ(ReadSvg(crisp).pathData, ReadSvg(smooth).pathData);
}

class PictureExportPdfTest : public PictureExportSettingsTest {};

TEST_P(PictureExportPdfTest, PdfIsOnePageOfThePicturesSizeWithTheLegendAsText) {
  const PictureSettings& s = GetParam();
  WritePicture("picture.pdf", s, PictureFormat::kPdf, false);
  const QString info = Poppler(QStringLiteral("pdfinfo"), {QStringLiteral("picture.pdf")});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
      << info.toStdString();
  // 96 pixels to the inch.
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
  ASSERT_TRUE(size.hasMatch()) << info.toStdString();
  // There are 72 points to the inch, so a pixel is 0.75 points. A picture of 801 by 599 comes to
  // 600.75 by 449.25, and the half point of tolerance accepts a page rounded to 601 by 449.
  EXPECT_NEAR(size.captured(1).toDouble(), s.width * 0.75, 0.5);
  EXPECT_NEAR(size.captured(2).toDouble(), s.height * 0.75, 0.5);
  // The name goes into the pattern below unescaped, which works because it consists of letters,
  // digits and an underscore.
  const QString title = QString::fromStdString(PictureFileName(s, PictureFormat::kPdf)).chopped(4);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+") + title + "\n")))
      << info.toStdString();

  // The `-` sends the text to standard output, where `Poppler` collects it. Finding the legend
  // there shows that it was stored as text and not as drawn shapes. The lines are looked for
  // without their leading space, since text extraction sets its own spacing.
  const QString text =
      Poppler(QStringLiteral("pdftotext"), {QStringLiteral("picture.pdf"), QStringLiteral("-")});
  const int32_t cycles = MakeFigureGeometry(s.width, s.height, FigureSettingsOf(s)).cycles;
  EXPECT_TRUE(text.contains(QStringLiteral("Cycle : %1").arg(cycles))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Gear 2 : %1").arg(s.g2))) << text.toStdString();
}

// A size that is no multiple of 4 pixels has no page of whole points.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureExportPdfTest,
                         testing::Values(PictureSettings{}, Sample(3, 1280, 960, 1),
                                         Sample(7, 801, 599, 0)),
                         SettingsRowName);

class PictureExportLargestTest : public PictureExportTest,
                                 public testing::WithParamInterface<int32_t> {};

TEST_P(PictureExportLargestTest, LargestFigureStaysSmall) {
  const int32_t step = GetParam();
  // Only the step changes between rows. The points stay the same, so the differences in size come
  // from the number of colour runs.
  PictureSettings s = LargestFigure();
  s.colorStepIndex = step;
  WritePicture("largest.svg", s, PictureFormat::kSvg, false);
  WritePicture("largest.pdf", s, PictureFormat::kPdf, false);
  const qint64 svg = QFile(QStringLiteral("largest.svg")).size();
  const qint64 pdf = QFile(QStringLiteral("largest.pdf")).size();
  const size_t paths = ReadSvg(ScopedTemporaryCwd::ReadFile("largest.svg")).pathData.size();
  std::cout << "largest figure, step index " << step << ": SVG " << svg << " bytes in " << paths
            << " paths, PDF " << pdf << " bytes\n";
  // PDF keeps to one limit for all steps, including the one with a run for each segment.
  EXPECT_LT(pdf, 1024 * 1024);
  if (step > 0) {
    EXPECT_LT(svg, 2 * 1024 * 1024);
  } else {
    // At one degree per colour every segment is a run of its own: 51,840 paths, each of which
    // needs its start, its end and its colour.
    EXPECT_EQ(paths, 51840u);
    // Spread over 51,840 paths this allows about 48 bytes for each, so even a few more characters
    // per path would break the limit.
    EXPECT_LT(svg, 2'500'000);
  }
}

// `Range` leaves out its end, so the rows are the step indices 0 to 5.
INSTANTIATE_TEST_SUITE_P(StepIndices, PictureExportLargestTest, testing::Range(int32_t{0}, 6),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return "step" + std::to_string(info.param);
                         });

// Shared by several suites and by the parallel test. The cut-file suite lists its formats itself,
// because it leaves BMP out.
const PictureFormat kFormats[] = {PictureFormat::kBmp, PictureFormat::kPng, PictureFormat::kSvg,
                                  PictureFormat::kPdf};

// A row for each format, named by its extension.
class PictureExportFormatTest : public PictureExportTest,
                                public testing::WithParamInterface<PictureFormat> {};

std::string FormatRowName(const testing::TestParamInfo<PictureFormat>& info) {
  return RowName(DotExtension(info.param));
}

// Settings apart from every default, so that each field read back shows.
PictureSettings Unusual() {
  return TodaysSettings(124, 34, 9, 3, 3, 1, 0, 1, 1024, 768);
}

// True when every field `carried` has is the one of `s`.
testing::AssertionResult ConsistentWith(const std::optional<CarriedSettings>& carried,
                                        const PictureSettings& s) {
  // No settings at all counts as consistent, so a test that expects some has to check `has_value`
  // as well.
  if (!carried) return testing::AssertionSuccess();
  // The carried fields are laid over a copy of `s`: a field that is absent keeps the value of `s`,
  // and one that disagrees changes the formatted text.
  PictureSettings laid = s;
  ApplyCarriedSettings(*carried, laid);
  if (FormatPictureSettings(laid) != FormatPictureSettings(s)) {
    return testing::AssertionFailure() << "read back " << FormatPictureSettings(laid);
  }
  return testing::AssertionSuccess();
}

TEST_P(PictureExportFormatTest, EachFormatGivesBackTheSettingsItCarries) {
  const PictureSettings s = Unusual();
  const PictureFormat format = GetParam();
  // Under a name that says nothing, so that only what is inside counts.
  const std::string path = "picture" + DotExtension(format);
  WritePicture(path, s, format, false);
  const std::optional<CarriedSettings> carried = ReadPictureSettings(path);
  if (format == PictureFormat::kBmp) {
    // A BMP has no settings inside, and `picture.bmp` is not a name that Save gives, so neither
    // source has anything to offer.
    EXPECT_FALSE(carried.has_value());
    return;
  }
  ASSERT_TRUE(carried.has_value());
  EXPECT_EQ(carried->version, ProgramVersion());
  // Starts from the defaults, not from `s`, so a field that the file dropped stays at its default
  // and shows up as a difference from `Unusual`.
  PictureSettings laid;
  ApplyCarriedSettings(*carried, laid);
  EXPECT_EQ(FormatPictureSettings(laid), FormatPictureSettings(s));
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureExportFormatTest, testing::ValuesIn(kFormats),
                         FormatRowName);

// A BMP under Save's name carries what the name says.
TEST_F(PictureExportTest, ABmpUnderSavesNameCarriesWhatTheNameSays) {
  const PictureSettings s = Unusual();
  const std::string saved = PictureFileName(s, PictureFormat::kBmp);
  WritePicture(saved, s, PictureFormat::kBmp, false);
  const std::optional<CarriedSettings> carried = ReadPictureSettings(saved);
  ASSERT_TRUE(carried.has_value());
  EXPECT_TRUE(ConsistentWith(carried, s));
  EXPECT_EQ(carried->g1, s.g1);
  EXPECT_EQ(carried->colorStepIndex, s.colorStepIndex);
  // The name has no place for these fields, so they must be absent and not filled with defaults.
  // The optionals are tested for presence, so a stored 0 would fail here too.
  EXPECT_FALSE(carried->slow || carried->background || carried->width || carried->version != "");
}

// Renamed pictures, as copies and downloads rename them: what is inside counts where there is
// anything, else the Gyrel part of the name; a name alone is no file.
TEST_F(PictureExportTest, RenamedPicturesAreReadByContentElseByName) {
  const PictureSettings inside = Unusual();  // not what the names below say
  WritePicture("Gyrel100043_10001 (1).png", inside, PictureFormat::kPng, false);
  WritePicture("Gyrel100043_10001-copy.SVG", inside, PictureFormat::kSvg, false);
  // These settings agree with the file's name: 120, 41, 7, then step 3, side 0 and movement 0. The
  // size is small and unlike the window's, so that a width taken from the picture itself would be
  // noticed below.
  const PictureSettings named = TodaysSettings(120, 41, 7, 1, 3, 0, 0, 0, 64, 48);
  WritePicture("Gyrel120041_07300 (2).BMP", named, PictureFormat::kBmp, false);
  // A folder whose name looks just like a saved picture; it must not give the settings in that
  // name.
  ASSERT_TRUE(QDir().mkdir("Gyrel100043_10001.bmp"));

  for (const char* path : {"Gyrel100043_10001 (1).png", "Gyrel100043_10001-copy.SVG"}) {
    SCOPED_TRACE(path);
    const PictureFileSettings read = ReadPictureFileSettings(path);
    EXPECT_EQ(read.errorNumber, 0);
    ASSERT_TRUE(read.settings.has_value());
    PictureSettings laid;
    ApplyCarriedSettings(*read.settings, laid);
    EXPECT_EQ(FormatPictureSettings(laid), FormatPictureSettings(inside));
  }
  const PictureFileSettings bmp = ReadPictureFileSettings("Gyrel120041_07300 (2).BMP");
  ASSERT_TRUE(bmp.settings.has_value());
  EXPECT_EQ(bmp.settings->g1, 120);
  EXPECT_EQ(bmp.settings->colorStepIndex, 3);
  EXPECT_FALSE(bmp.settings->width.has_value());

  // The first path does not exist, as the PNG above was written with ` (1)` in its name; the
  // second is the folder. The two must be told apart by their error numbers.
  const std::pair<const char*, int> unread[] = {{"Gyrel100043_10001.png", ENOENT},
                                                {"Gyrel100043_10001.bmp", EISDIR}};
  for (const auto& [path, error] : unread) {
    SCOPED_TRACE(path);
    const PictureFileSettings read = ReadPictureFileSettings(path);
    EXPECT_EQ(read.errorNumber, error);
    EXPECT_FALSE(read.settings.has_value());
    // This reader returns just the settings, so both failures look the same through it: nothing.
    EXPECT_FALSE(ReadPictureSettings(path).has_value());
  }
}

// One way to spoil a picture file. `make` gets the path to create, in a folder that exists
// already.
struct BrokenFile {
  const char* name;
  std::function<void(const std::string& path)> make;
  // Applies to the rows under Save's name; under the other name nothing is expected whatever this
  // says.
  bool fromName;  // true: the name's settings come back; false: nothing does
};

void Write(const std::string& path, const QByteArray& bytes) {
  ScopedTemporaryCwd::WriteFile(path, bytes);
}

const QByteArray kPngSignature("\x89PNG\r\n\x1A\n", 8);

// A fatal check inside one of these functions returns from that function alone, and the test goes
// on to read whatever is at the path.
const BrokenFile kBrokenFiles[] = {
    {"empty", [](const std::string& p) { Write(p, {}); }, true},
    {"garbage", [](const std::string& p) { Write(p, QByteArray(5000, '\xA7')); }, true},
    {"png signature only", [](const std::string& p) { Write(p, kPngSignature); }, true},
    {"png signature and garbage",
     [](const std::string& p) { Write(p, kPngSignature + QByteArray(3000, '\x13')); }, true},
    {"png chunk longer than the file",
     [](const std::string& p) {
       // Four length bytes, the chunk type and four bytes of content: the chunk claims
       // 2,147,483,647 bytes where 4 follow. The explicit count of 12 leaves out the literal's
       // closing zero.
       Write(p, kPngSignature + QByteArray("\x7F\xFF\xFF\xFFtEXtDesc", 12));
     },
     true},
    {"pdf without metadata", [](const std::string& p) { Write(p, "%PDF-1.4\n1 0 obj\n"); }, true},
    {"pdf with an open packet",
     [](const std::string& p) { Write(p, "%PDF-1.4\n<x:xmpmeta><dc:description>g1=50"); }, true},
    {"pdf with a broken packet",
     [](const std::string& p) { Write(p, "%PDF-1.4\n<x:xmpmeta <<>> g1=50 </x:xmpmeta>"); }, true},
    // A text that is there but cannot be read is never taken for the name's.
    {"svg cut in its description",
     [](const std::string& p) { Write(p, "<svg><title>x</title><desc>g1=50; g2=60"); }, false},
    {"xml of another kind",
     [](const std::string& p) { Write(p, "<html><desc>g1=50</desc></html>"); }, true},
    {"description below the top",
     [](const std::string& p) { Write(p, "<svg><g><desc>g1=50</desc></g></svg>"); }, true},
    {"description beyond the first megabyte",
     [](const std::string& p) {
       // Two megabytes of comment push a well-formed description beyond the part that is searched,
       // so the name decides although the file has a text.
       Write(p, "<svg><!--" + QByteArray(2 << 20, 'x') + "--><desc>g1=50</desc></svg>");
     },
     true},
    {"deep nesting", [](const std::string& p) { Write(p, "<svg>" + QByteArray(3 << 20, '<')); },
     true},
    {"huge sparse file",
     [](const std::string& p) {
       // The signature makes the file look like a PNG before it grows to 4 GiB. Resizing writes no
       // data, so it takes little disk space where holes are supported, but reading it whole would
       // need the full 4 GiB.
       Write(p, kPngSignature);
       QFile file(QString::fromStdString(p));
       ASSERT_TRUE(file.resize(qint64{1} << 32));
     },
     true},
    // A name is only read off a file that can be read: a folder or a missing file is none.
    {"directory",
     [](const std::string& p) { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(p))); }, false},
    {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << errno; },
     true},
    {"unreadable",
     [](const std::string& p) {
       // The bytes are no picture, so where the permissions do not stop the reader, as for root,
       // the name is what remains.
       Write(p, QByteArray(100, 'x'));
       ASSERT_EQ(::chmod(p.c_str(), 0), 0);
     },
     // Only root may read it all the same.
     ::geteuid() == 0},
    {"missing", [](const std::string&) {}, false},
};

// Each broken file under Save's name and under another.
class PictureExportBrokenFileTest
    : public PictureExportTest,
      public testing::WithParamInterface<std::tuple<BrokenFile, bool>> {};

TEST_P(PictureExportBrokenFileTest, AnyFileGivesItsNamesSettingsOrNone) {
  const auto& [c, withName] = GetParam();
  const PictureSettings named = Sample(6, 800, 600, 0);
  // Save's name ends in `.png` whatever the row puts inside, so the SVG and PDF rows also show
  // that content is not judged by the extension.
  const std::string path =
      withName ? "dir/" + PictureFileName(named, PictureFormat::kPng) : "dir/broken.svg";
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("dir")));
  c.make(path);
  const std::optional<CarriedSettings> carried = ReadPictureSettings(path);
  EXPECT_EQ(carried.has_value(), withName && c.fromName);
  // Guards against a half-read text: several rows contain `g1=50`, which must not come back in
  // place of the name's value.
  EXPECT_TRUE(ConsistentWith(carried, named));
  ASSERT_TRUE(QDir(QStringLiteral("dir")).removeRecursively());
}

INSTANTIATE_TEST_SUITE_P(Files, PictureExportBrokenFileTest,
                         testing::Combine(testing::ValuesIn(kBrokenFiles), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<BrokenFile, bool>>& info) {
                           return RowName(
                               std::string(std::get<0>(info.param).name) +
                               (std::get<1>(info.param) ? " under Saves name" : " under another"));
                         });

// Found by the fuzzer: a PNG whose text chunk's length field claims two gigabytes had libpng set
// aside two gigabytes for a file of a few hundred bytes. A chunk that runs past the bytes read is
// refused before libpng sees the file, so libpng never warns about it, and the name's settings
// come back as for any broken file.
// The length a broken chunk claims; 0 for the whole file's length.
class PictureExportPngChunkTest : public PictureExportTest,
                                  public testing::WithParamInterface<quint32> {};

TEST_P(PictureExportPngChunkTest, PngChunkClaimingMoreThanTheFileNeverReachesLibpng) {
  WritePicture("whole.png", Unusual(), PictureFormat::kPng, false);
  const QByteArray whole = ScopedTemporaryCwd::ReadFile("whole.png");
  // The chunk's length field lies 8 bytes before its keyword.
  const qsizetype keyword = whole.indexOf(QByteArray("Description\0", 12));
  // Also catches a keyword that was not found, which would be -1. At 16 or more there is room
  // before it for the 8-byte signature and the chunk's length and type, so the write below stays
  // inside the array.
  ASSERT_GE(keyword, 16);

  // Static because Qt takes a plain function pointer as its handler, and a lambda converts to one
  // only if it captures nothing. It outlives the test, so each row empties it first.
  static QStringList libpngMessages;
  libpngMessages.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QStringLiteral("libpng"))) libpngMessages << text;
      });
  const PictureSettings named = Sample(6, 800, 600, 0);
  const std::string path = PictureFileName(named, PictureFormat::kPng);
  // A claim of the whole file's length is a modest number, yet it still overruns, because the
  // chunk begins after the start of the file.
  const quint32 claimed = GetParam() ? GetParam() : static_cast<quint32>(whole.size());
  QByteArray broken = whole;
  // PNG stores its lengths with the highest byte first, whatever the machine's own order.
  qToBigEndian(claimed, broken.data() + keyword - 8);
  Write(path, broken);
  const std::optional<CarriedSettings> carried = ReadPictureSettings(path);
  ASSERT_TRUE(carried.has_value());
  EXPECT_TRUE(ConsistentWith(carried, named));
  // The name cannot supply Slow, so a value here could have come only from the text in the chunk.
  EXPECT_FALSE(carried->slow) << "read from the broken chunk";
  qInstallMessageHandler(previous);
  EXPECT_EQ(libpngMessages.join('\n').toStdString(), "");
}

// 0x7FFFFFFF is the greatest length the PNG standard allows and 0x80000000 the first beyond it,
// which would turn negative in a signed 32-bit integer.
INSTANTIATE_TEST_SUITE_P(Claims, PictureExportPngChunkTest,
                         testing::Values(0x65700016u, 0x7FFFFFFFu, 0x80000000u, 0u),
                         [](const testing::TestParamInfo<quint32>& info) {
                           return info.param ? "claims" + std::to_string(info.param)
                                             : std::string("claims_the_files_length");
                         });

// A BMP carries nothing but its name, and a cut file has none of Save's.
class PictureExportCutTest : public PictureExportFormatTest {};

TEST_P(PictureExportCutTest, CutFilesGiveTheirOwnSettingsOrNone) {
  const PictureSettings s = Unusual();
  const PictureFormat format = GetParam();
  const std::string whole = "whole" + DotExtension(format);
  WritePicture(whole, s, format, false);
  const QByteArray bytes = ScopedTemporaryCwd::ReadFile(whole);
  // The cuts run from an empty file to one that lacks just its last byte. `left` returns the whole
  // array when asked for more than there is, so the fixed lengths need no check against the size.
  for (const qsizetype length :
       {qsizetype{0}, qsizetype{1}, qsizetype{8}, qsizetype{40}, qsizetype{200}, qsizetype{600},
        bytes.size() / 2, bytes.size() - 1}) {
    const std::string cut = "cut" + DotExtension(format);
    SCOPED_TRACE(cut + " of " + std::to_string(length) + " bytes");
    Write(cut, bytes.left(length));
    // Finding nothing is accepted at each length; what fails is a value that differs from the one
    // written, such as a number cut in the middle.
    EXPECT_TRUE(ConsistentWith(ReadPictureSettings(cut), s));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureExportCutTest,
                         testing::Values(PictureFormat::kPng, PictureFormat::kSvg,
                                         PictureFormat::kPdf),
                         FormatRowName);

TEST_P(PictureExportFormatTest, AFailedWriteLeavesTheEarlierFileWhole) {
  const QByteArray earlier("an earlier picture");
  const PictureFormat format = GetParam();
  const std::string path = "kept" + DotExtension(format);
  Write(path, earlier);
  // A file without write permission is kept, from root too.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // The message must be the one for a file that cannot be created, with the path as it was given.
  EXPECT_EQ(MessageOf([&] { WritePicture(path, PictureSettings{}, format, false); }),
            "ファイル " + path + " を作成できません");
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(path), earlier);
  // Permission comes back before the next step, which would otherwise fail for the same reason as
  // this one and never reach the writing.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

  {
    // Stands in for a full disk: each write reports `ENOSPC`. The enclosing braces limit it to
    // this one attempt.
    const ScopedWriteFunction full([](int, const void*, size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    });
    // This is the message for writing and not for creating, so the failure came after the output
    // was opened, when a careless writer would already have emptied the earlier file.
    EXPECT_EQ(MessageOf([&] { WritePicture(path, PictureSettings{}, format, true); }),
              "ストリームへの書き込みエラー");
  }
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(path), earlier);

  const std::string nowhere = "no/such/folder/picture" + DotExtension(format);
  // The folders in this path do not exist and must not be created on the way; the list of entries
  // at the end would show them.
  EXPECT_EQ(MessageOf([&] { WritePicture(nowhere, PictureSettings{}, format, false); }),
            "ファイル " + nowhere + " を作成できません");
  // No temporary file stays behind.
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(path)});
}

struct UnmadeCase {
  const char* name;
  PictureSettings settings;
  std::string message;
};

std::vector<UnmadeCase> UnmadeCases() {
  PictureSettings huge;
  // At 4 bytes a pixel this size would take 10,000,000,000 bytes.
  huge.width = 50000;
  huge.height = 50000;
  PictureSettings empty;
  empty.width = 0;
  PictureSettings noItem;
  // The colour steps have indices 0 to 5, so 6 is the first without one. It is refused with the
  // message for a division by zero, not the one for resources.
  noItem.colorStepIndex = 6;
  return {
      {"too large", huge, kOutOfResourcesMessage},
      {"no pixels", empty, kOutOfResourcesMessage},
      {"no colour step", noItem, kDivByZeroMessage},
  };
}

class PictureExportUnmadeTest
    : public PictureExportTest,
      public testing::WithParamInterface<std::tuple<UnmadeCase, PictureFormat>> {};

// Runs over all the formats, so SVG and PDF must refuse the same sizes with the same messages as
// the formats that store pixels.
TEST_P(PictureExportUnmadeTest, PicturesThatCannotBeMadeAreRefusedBeforeAnyFile) {
  const auto& [c, format] = GetParam();
  EXPECT_EQ(
      MessageOf([&] { WritePicture("picture" + DotExtension(format), c.settings, format, false); }),
      c.message);
  // An empty directory also rules out a temporary file left from an attempt that had already
  // begun.
  EXPECT_TRUE(ScopedTemporaryCwd::Entries().isEmpty())
      << ScopedTemporaryCwd::Entries().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PictureExportUnmadeTest,
    testing::Combine(testing::ValuesIn(UnmadeCases()), testing::ValuesIn(kFormats)),
    [](const testing::TestParamInfo<std::tuple<UnmadeCase, PictureFormat>>& info) {
      return RowName(std::get<0>(info.param).name + DotExtension(std::get<1>(info.param)));
    });

// A renderer writes several pictures at once: each comes out as it does alone.
TEST_F(PictureExportTest, PicturesWrittenInParallelAreThoseWrittenAlone) {
  // Neighbouring jobs differ in sample, background and smoothing, so state shared between threads
  // would show as one picture taking on another's look.
  std::vector<PictureSettings> settings;
  for (int32_t n = 0; n < 4; ++n)
    settings.push_back(Sample(n, 640, 480, n % 2));
  const auto name = [](size_t job, PictureFormat format, const char* kind) {
    return std::string(kind) + std::to_string(job) + DotExtension(format);
  };
  for (size_t job = 0; job < settings.size(); ++job) {
    for (const PictureFormat format : kFormats)
      WritePicture(name(job, format, "alone"), settings[job], format, job % 2 == 0);
  }
  // Sized before the threads start, so each writes to an element of its own and needs no lock.
  std::vector<std::string> errors(settings.size());
  std::vector<std::thread> threads;
  for (size_t job = 0; job < settings.size(); ++job) {
    // `job` is copied, as the loop changes it while the threads run. The rest is captured by
    // reference and outlives them because they are joined below. `MessageOf` keeps a `GyrelError`
    // from leaving the thread.
    threads.emplace_back([&, job] {
      errors[job] = MessageOf([&] {
        for (const PictureFormat format : kFormats)
          WritePicture(name(job, format, "together"), settings[job], format, job % 2 == 0);
      });
    });
  }
  // All threads must have ended before their errors and files are read.
  for (std::thread& thread : threads)
    thread.join();
  for (size_t job = 0; job < settings.size(); ++job) {
    SCOPED_TRACE("job " + std::to_string(job));
    EXPECT_EQ(errors[job], "(no error)");
    for (const PictureFormat format :
         {PictureFormat::kBmp, PictureFormat::kPng, PictureFormat::kSvg}) {
      EXPECT_TRUE(ScopedTemporaryCwd::ReadFile(name(job, format, "together")) ==
                  ScopedTemporaryCwd::ReadFile(name(job, format, "alone")))
          << DotExtension(format);
    }
    // A PDF differs by its time of making; its page and settings must not.
    const std::optional<CarriedSettings> carried =
        ReadPictureSettings(name(job, PictureFormat::kPdf, "together"));
    ASSERT_TRUE(carried.has_value());
    EXPECT_TRUE(ConsistentWith(carried, settings[job]));
    const QString text = Poppler(
        QStringLiteral("pdftotext"),
        {QString::fromStdString(name(job, PictureFormat::kPdf, "together")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Gear 1 : %1").arg(settings[job].g1)));
  }
}

TEST(PictureFormatTest, NamesExtensionsAndSavesName) {
  const struct {
    PictureFormat format;
    const char* extension;
  } cases[] = {
      {PictureFormat::kBmp, ".bmp"},
      {PictureFormat::kPng, ".png"},
      {PictureFormat::kSvg, ".svg"},
      {PictureFormat::kPdf, ".pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(DotExtension(c.format), c.extension);
    // Adding 1 skips the dot, as the table is searched by the bare word. Comparing addresses shows
    // that both lookups end at the same row.
    EXPECT_EQ(FindOutputKind(c.extension + 1), &PictureKind(c.format));
    EXPECT_EQ(PictureFileName(PictureSettings{}, c.format),
              std::string("Gyrel100043_10001") + c.extension);
  }
  // Apart from upper and lower case a word must match in full: a leading dot, a trailing space or
  // an extra letter finds nothing.
  for (const char* name : {"", ".svg", "pdf ", "jpg", "bmpx"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FindOutputKind(name), nullptr);
  }
  // The name packs g1 and g2 in three digits each, then the hole in two, then step index, side and
  // movement in one each: 124, 034, 09, 3, 1, 0.
  EXPECT_EQ(PictureFileName(Unusual(), PictureFormat::kSvg), "Gyrel124034_09310.svg");
}

}  // namespace
