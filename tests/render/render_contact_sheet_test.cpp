// A sweep as one contact sheet: each cell the very picture the sweep writes for that render, the
// file's name beneath it, and the sheets that are refused before anything is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <variant>
#include <vector>

#include "render/contact_sheet.h"
#include "render/options/render_options.h"
#include "render/sweep.h"
#include "tests/support/render_process.h"
#include "tests/support/row_name.h"

namespace {

RenderOutcome RunRender(const QStringList& args, const QString& directory) {
  return RunRenderProgram(QStringLiteral(GYREL_RENDER), args, directory);
}

RenderOptions Parsed(const QStringList& args) {
  const auto parsed = ParseRenderOptions(QStringList{"gyrel-render"} + args,
                                         DesignReader([](const std::string&) { return Design{}; }));
  EXPECT_TRUE(std::holds_alternative<RenderOptions>(parsed))
      << std::get<CommandLineExit>(parsed).text;
  return std::holds_alternative<RenderOptions>(parsed) ? std::get<RenderOptions>(parsed)
                                                       : RenderOptions{};
}

bool HasDarkPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

struct SheetCase {
  const char* name;
  QStringList sweep;  // the sweep's options, the same for its files and its sheet
  int columns;
};

class ContactSheetCells : public ::testing::TestWithParam<SheetCase> {};

// The sheet is compared with the files the same sweep writes one by one: cell by cell the same
// pixels (transparent ones too), the names beneath in sweep order, the cells past the last white.
TEST_P(ContactSheetCells, EachCellIsTheSweepsPictureWithItsNameBeneath) {
  const SheetCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // One job, so that the list of files comes in sweep order.
  const RenderOutcome files =
      RunRender(c.sweep + QStringList{"-j", "1", "-o", "files"}, dir.path());
  ASSERT_EQ(files.status, 0) << files.err.toStdString();
  const QStringList listed = files.out.split('\n', Qt::SkipEmptyParts);
  const QString grid = QStringLiteral("%1x9").arg(c.columns);
  const RenderOutcome sheetRun =
      RunRender(c.sweep + QStringList{"--contact-sheet", grid, "-o", "sheet.png"}, dir.path());
  ASSERT_EQ(sheetRun.status, 0) << sheetRun.err.toStdString();
  EXPECT_EQ(sheetRun.out, "sheet.png\n");
  EXPECT_EQ(sheetRun.err, "");

  const QImage sheet = QImage(dir.filePath("sheet.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(sheet.isNull());
  const QImage firstFile(dir.filePath(listed.front()));
  const int cellWidth = firstFile.width();
  const int cellHeight = firstFile.height() + kContactSheetLabelHeight;
  const int rows = (static_cast<int>(listed.size()) + c.columns - 1) / c.columns;
  ASSERT_EQ(sheet.size(), QSize(c.columns * cellWidth, rows * cellHeight));

  const RenderOptions options =
      Parsed(c.sweep + QStringList{"--contact-sheet", grid, "-o", "s.png"});
  ASSERT_EQ(RenderCount(options), static_cast<int64_t>(listed.size()));
  QImage previousBand;
  for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
    SCOPED_TRACE(listed[i].toStdString());
    const QImage file = QImage(dir.filePath(listed[i])).convertToFormat(QImage::Format_ARGB32);
    const int x = i % c.columns * cellWidth, y = i / c.columns * cellHeight;
    EXPECT_TRUE(sheet.copy(x, y, file.width(), file.height()) == file);
    EXPECT_EQ(ContactSheetLabel(options, i), QFileInfo(listed[i]).fileName().toStdString());
    const QImage band = sheet.copy(x, y + file.height(), cellWidth, kContactSheetLabelHeight);
    EXPECT_TRUE(HasDarkPixel(band));
    // Every render's name differs, and so does the text beneath it.
    EXPECT_FALSE(band == previousBand);
    previousBand = band;
  }
  for (int i = static_cast<int>(listed.size()); i < rows * c.columns; ++i) {
    const QImage empty =
        sheet.copy(i % c.columns * cellWidth, i / c.columns * cellHeight, cellWidth, cellHeight);
    QImage white(empty.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(empty == white) << "cell " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, ContactSheetCells,
    ::testing::Values(
        SheetCase{"wheels", {"--gear1", "96", "--gear2", "10-16", "--size", "160x120"}, 3},
        SheetCase{"transparent",
                  {"--gear2", "40,50", "--hole", "3,9", "--background", "none", "--antialias",
                   "--size", "120x100"},
                  4},
        SheetCase{"oneColumn", {"--step", "1,2,3", "--size", "96x64"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContactSheet, StandardOutputTakesTheSameBytesAsTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList sweep{"--gear2", "30-33", "--size", "64x48", "--contact-sheet", "2x2"};
  ASSERT_EQ(RunRender(sweep + QStringList{"-o", "a.png"}, dir.path()).status, 0);
  QProcess piped;
  piped.setWorkingDirectory(dir.path());
  piped.start(QStringLiteral(GYREL_RENDER), sweep + QStringList{"--format", "png", "-o", "-"});
  ASSERT_TRUE(piped.waitForFinished(120'000));
  EXPECT_EQ(piped.exitCode(), 0) << piped.readAllStandardError().toStdString();
  QFile file(dir.filePath("a.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.isEmpty());
  EXPECT_EQ(piped.readAllStandardOutput(), bytes);
}

struct Refusal {
  const char* name;
  QStringList args;
  const char* message;  // the whole line on stderr
};

class ContactSheetRefusals : public ::testing::TestWithParam<Refusal> {};

// Refused in one line naming the option, with the usage status, and nothing written.
TEST_P(ContactSheetRefusals, AreOneLineAndWriteNothing) {
  const Refusal& r = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const RenderOutcome run = RunRender(r.args, dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.toStdString(), std::string(r.message) + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactSheetRefusals,
    ::testing::Values(
        Refusal{"noSweep",
                {"--gear2", "40", "--contact-sheet", "2x2", "-o", "s.png"},
                "gyrel-render: --contact-sheet: a contact sheet shows a sweep; give some option a "
                "list or a range"},
        Refusal{"badForm",
                {"--gear2", "40,41", "--contact-sheet=2by2", "-o", "s.png"},
                "gyrel-render: --contact-sheet: '2by2' is not COLSxROWS (two whole numbers from 1, "
                "as 6x5)"},
        Refusal{"zeroColumns",
                {"--gear2", "40,41", "--contact-sheet", "0x3", "-o", "s.png"},
                "gyrel-render: --contact-sheet: '0x3' is not COLSxROWS (two whole numbers from 1, "
                "as 6x5)"},
        Refusal{"noOutput",
                {"--gear2", "40,41", "--contact-sheet", "2x1"},
                "gyrel-render: --contact-sheet: name the sheet's file with -o"},
        Refusal{"svg",
                {"--gear2", "40,41", "--contact-sheet", "2x1", "-o", "s.svg"},
                "gyrel-render: --contact-sheet: a contact sheet is written as PNG, not svg; end -o "
                "in .png or give --format png"},
        Refusal{"bmp",
                {"--gear2", "40,41", "--contact-sheet", "2x1", "--format", "bmp", "-o", "s"},
                "gyrel-render: --contact-sheet: a contact sheet is written as PNG, not bmp; end -o "
                "in .png or give --format png"},
        Refusal{"tooFewCells",
                {"--gear2", "40-44", "--contact-sheet", "2x2", "-o", "s.png"},
                "gyrel-render: --contact-sheet: 2x2 holds 4 cells, and the sweep has 5 pictures"},
        // Only the rows the sweep fills count: 9 of 100 rows of 140 pixels would pass the side.
        Refusal{
            "tooWide",
            {"--gear2", "10-30", "--size", "800x120", "--contact-sheet", "21x100", "-o", "s.png"},
            "gyrel-render: --contact-sheet: the sheet would be 16800x140 pixels, more than "
            "16384 a side; take fewer cells or a smaller --size"},
        Refusal{"tooTall",
                {"--gear2", "10-30", "--size", "16x1000", "--contact-sheet", "1x21", "-o", "s.png"},
                "gyrel-render: --contact-sheet: the sheet would be 16x21420 pixels, more than "
                "16384 a side; take fewer cells or a smaller --size"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
