// A sweep as one contact sheet: each cell the very picture the sweep writes for that render, the
// file's name beneath it, and the sheets that are refused before anything is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>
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

// Parses the same arguments inside the test, so that its checks can call the sweep's own functions
// on the options. The reader hands back a default Design whatever it is asked for, so no design
// file is needed.
RenderOptions Parsed(const QStringList& args) {
  const auto parsed = ParseRenderOptions(QStringList{"gyrel-render"} + args,
                                         DesignReader([](const std::string&) { return Design{}; }));
  // gtest evaluates the streamed text only when the check fails. That matters here, because
  // std::get would throw if the variant held options instead of an exit.
  EXPECT_TRUE(std::holds_alternative<RenderOptions>(parsed))
      << std::get<CommandLineExit>(parsed).text;
  // After a failed parse the caller gets default options instead of an exception, and the failure
  // is already recorded.
  return std::holds_alternative<RenderOptions>(parsed) ? std::get<RenderOptions>(parsed)
                                                       : RenderOptions{};
}

// Finds out whether a band has text on it without depending on the font: one pixel darker than
// mid-grey is enough.
bool HasDarkPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

struct SheetCase {
  const char* name;
  QStringList sweep;  // the sweep's options, the same for its files and its sheet
  // The tests ask for nine rows, more than these sweeps fill, so the sheet must also be cut down
  // to the rows in use.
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

  // The sheet and the files are brought to one pixel format, so that == compares the pictures and
  // not the way they are stored. ARGB32 keeps the alpha, which the transparent case needs.
  const QImage sheet = QImage(dir.filePath("sheet.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(sheet.isNull());
  const QImage firstFile(dir.filePath(listed.front()));
  // The first file stands for all of them, since no case here sweeps --size. A cell is the picture
  // with the label band added below it.
  const int cellWidth = firstFile.width();
  const int cellHeight = firstFile.height() + kContactSheetLabelHeight;
  // Rounds up to whole rows: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows, not the 9 the grid
  // allows.
  const int rows = (static_cast<int>(listed.size()) + c.columns - 1) / c.columns;
  ASSERT_EQ(sheet.size(), QSize(c.columns * cellWidth, rows * cellHeight));

  // The output name differs from the run above, but nothing is written here: the options serve to
  // ask RenderCount and ContactSheetLabel directly.
  const RenderOptions options =
      Parsed(c.sweep + QStringList{"--contact-sheet", grid, "-o", "s.png"});
  // The counts must agree before the loop, because index i has to mean the same render in the list
  // of files and in the options.
  ASSERT_EQ(RenderCount(options), static_cast<int64_t>(listed.size()));
  // Starts as a null image, which differs from a real band, so the first cell passes the
  // comparison with its predecessor.
  QImage previousBand;
  for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
    SCOPED_TRACE(listed[i].toStdString());
    const QImage file = QImage(dir.filePath(listed[i])).convertToFormat(QImage::Format_ARGB32);
    // Cells run left to right, then down: with 3 columns, cell 4 lies in column 1 of row 1.
    const int x = i % c.columns * cellWidth, y = i / c.columns * cellHeight;
    EXPECT_TRUE(sheet.copy(x, y, file.width(), file.height()) == file);
    EXPECT_EQ(ContactSheetLabel(options, i), QFileInfo(listed[i]).fileName().toStdString());
    const QImage band = sheet.copy(x, y + file.height(), cellWidth, kContactSheetLabelHeight);
    EXPECT_TRUE(HasDarkPixel(band));
    // Every render's name differs, and so does the text beneath it.
    EXPECT_FALSE(band == previousBand);
    previousBand = band;
  }
  // In the wheels case the pictures fill cells 0 to 6 of 9, so cells 7 and 8 are checked here.
  // When the last row is full the loop does not run.
  for (int i = static_cast<int>(listed.size()); i < rows * c.columns; ++i) {
    const QImage empty =
        sheet.copy(i % c.columns * cellWidth, i / c.columns * cellHeight, cellWidth, cellHeight);
    // Opaque white in the sheet's own format, so a transparent empty cell would not pass for a
    // white one.
    QImage white(empty.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(empty == white) << "cell " << i;
  }
}

// The wheels case leaves two cells over in its last row, the transparent one fills a single row of
// four (two wheels by two holes), and oneColumn puts each picture in a row of its own.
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

// The parameter is the format's name, used as the file's extension, as the value of --format and
// as the name of the test.
class ContactSheetStandardOutput : public ::testing::TestWithParam<const char*> {};

TEST_P(ContactSheetStandardOutput, TakesTheSameBytesAsTheFile) {
  const QString format = QString::fromLatin1(GetParam());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Four pictures fill the 2x2 grid exactly, so no empty cell plays a part here.
  const QStringList sweep{"--gear2", "30-33", "--size", "64x48", "--contact-sheet", "2x2"};
  ASSERT_EQ(RunRender(sweep + QStringList{"-o", "a." + format}, dir.path()).status, 0);
  // The program is started directly because RunRender returns its output as text, and the bytes of
  // a PNG or PDF would not survive the decoding. With -o - there is no extension to go by, hence
  // --format.
  QProcess piped;
  piped.setWorkingDirectory(dir.path());
  piped.start(QStringLiteral(GYREL_RENDER), sweep + QStringList{"--format", format, "-o", "-"});
  ASSERT_TRUE(piped.waitForFinished(120'000));
  EXPECT_EQ(piped.exitCode(), 0) << piped.readAllStandardError().toStdString();
  QFile file(dir.filePath("a." + format));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A PDF says the second it was made.
  const auto timeless = [](QByteArray bytes) {
    static const QRegularExpression made(QStringLiteral("/CreationDate \\(D:[0-9]+Z\\)"));
    // Latin-1 maps each byte to one character and back, so binary data passes through the text
    // replacement unchanged apart from the date taken out.
    return QString::fromLatin1(bytes).replace(made, QString()).toLatin1();
  };
  const QByteArray bytes = file.readAll();
  // Without this, an empty file and an empty pipe would count as equal.
  EXPECT_FALSE(bytes.isEmpty());
  EXPECT_EQ(timeless(piped.readAllStandardOutput()), timeless(bytes));
}

INSTANTIATE_TEST_SUITE_P(Formats, ContactSheetStandardOutput,
                         ::testing::Values("png", "svg", "pdf"),
                         [](const auto& info) { return std::string(info.param); });

// If the file can't be opened, the failure is recorded and an empty array comes back, so the
// caller's own comparison still runs.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// A poppler tool's standard output; the tool must succeed.
QString Tool(const QString& tool, const QStringList& args, const QString& directory) {
  // A tool that isn't installed fails at waitForFinished, so these tests need the poppler tools on
  // the path. File names in args are relative to `directory`.
  QProcess process;
  process.setWorkingDirectory(directory);
  process.start(tool, args);
  EXPECT_TRUE(process.waitForFinished(120'000)) << tool.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The files a sweep writes one by one, in sweep order (one job), named as the sweep lists them.
QStringList SweepFiles(const QStringList& sweep, const QString& format, const QString& directory) {
  const RenderOutcome files =
      RunRender(sweep + QStringList{"--format", format, "-j", "1", "-o", "files"}, directory);
  // EXPECT, because the ASSERT macros return without a value and so can't be used in a function
  // that returns one. After a failure the caller gets whatever was listed.
  EXPECT_EQ(files.status, 0) << files.err.toStdString();
  return files.out.split('\n', Qt::SkipEmptyParts);
}

QSizeF PageSizePoints(const QString& info) {
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
  EXPECT_TRUE(size.hasMatch()) << info.toStdString();
  // If the line was not found, both captures are empty and read as 0, so the callers' size checks
  // fail too.
  return {size.captured(1).toDouble(), size.captured(2).toDouble()};
}

int PageCount(const QString& info) {
  // Takes the number from pdfinfo's "Pages:" line; without a match the result is 0, which no case
  // expects.
  const QRegularExpressionMatch pages =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(info);
  EXPECT_TRUE(pages.hasMatch()) << info.toStdString();
  return pages.captured(1).toInt();
}

struct VectorSheetCase {
  const char* name;
  QStringList sweep;
  int columns;
  // These repeat the --size inside sweep, so that the tests can work out where cells lie without
  // opening a picture. Change both together.
  int width, height;  // the --size the sweep gives
};

// Shared by the SVG and the PDF tests. Five pictures in 3 columns and three in 2 each leave one
// cell empty; the two transparent ones in a single column leave none.
const VectorSheetCase kVectorSheets[] = {
    {"wheels", {"--gear1", "96", "--gear2", "10-14", "--size", "160x120"}, 3, 160, 120},
    {"layers",
     {"--gear2", "40,41,43", "--layer", "g1=72; g2=30; hole=6; scale=60", "--size", "120x96"},
     2,
     120,
     96},
    {"transparent",
     {"--hole", "3,9", "--background", "none", "--antialias", "--size", "96x64"},
     1,
     96,
     64},
};

// The sweep written file by file into files/, and as sheet.<format> of c.columns x 9 cells; the
// files in sweep order.
QStringList FilesAndSheet(const VectorSheetCase& c, const QString& format, const QString& dir) {
  // The single files come first and give the expected order; the same sweep options are then used
  // for the sheet, so the two differ in layout alone.
  const QStringList listed = SweepFiles(c.sweep, format, dir);
  EXPECT_FALSE(listed.isEmpty());
  const QString grid = QStringLiteral("%1x9").arg(c.columns);
  const RenderOutcome run =
      RunRender(c.sweep + QStringList{"--contact-sheet", grid, "-o", "sheet." + format}, dir);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "sheet." + format + "\n");
  return listed;
}

class SvgSheetCells : public ::testing::TestWithParam<VectorSheetCase> {};

// Each cell is the sweep's own SVG, element for element, at its corner of the grid; the names
// beneath are the files' names in sweep order; the whole is one well-formed document whose ids
// never repeat.
TEST_P(SvgSheetCells, EachCellIsTheSweepsSvgWithItsNameBeneath) {
  const VectorSheetCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList listed;
  ASSERT_NO_FATAL_FAILURE(listed = FilesAndSheet(c, "svg", dir.path()));
  const QByteArray sheet = ReadFile(dir.filePath("sheet.svg"));

  // The sheet is read twice: here as XML, for its structure, names and ids, and further down as
  // bytes, to compare the cells with the files.
  QXmlStreamReader xml(sheet);
  QStringList names, ids;
  QList<QRectF> sheetRects;  // the sheet's own, not the cells'
  // The number of open elements: the sheet's root is at 1, its direct children, the cells' roots
  // among them, at 2, and what a cell holds at 3 or deeper.
  int depth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      const QXmlStreamAttributes a = xml.attributes();
      const QString id = a.value(QStringLiteral("id")).toString();
      // Ids are gathered at all depths, because two cells that use the same id would clash within
      // one document.
      if (!id.isEmpty()) ids << id;
      // Depth 2 picks out what the sheet paints itself. A background inside a cell's picture is
      // deeper and must not be taken for the sheet's white.
      if (depth == 2 && xml.name() == QStringLiteral("rect")) {
        sheetRects << QRectF(a.value(QStringLiteral("x")).toDouble(),
                             a.value(QStringLiteral("y")).toDouble(),
                             a.value(QStringLiteral("width")).toDouble(),
                             a.value(QStringLiteral("height")).toDouble());
      }
      if (depth == 2 && xml.name() == QStringLiteral("text")) {
        names << xml.readElementText();
        // readElementText reads on past the closing tag, so the loop won't see that end element
        // and the depth has to be lowered here. Otherwise the count would stay one too high and
        // later rects and names would be missed.
        --depth;
      }
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  QStringList fileNames;
  for (const QString& file : listed)
    fileNames << QFileInfo(file).fileName();
  EXPECT_EQ(names, fileNames);
  // A set drops duplicates, so the sizes are equal only when no id occurs twice.
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size())
      << ids.join(' ').toStdString();
  // The white the sheet paints lies in the bands and the cells past the last, never on a picture,
  // and fills every cell past the last.
  const int count = static_cast<int>(listed.size());
  const int cellHeight = c.height + kContactSheetLabelHeight;
  // The area of cell i from its top edge down: with c.height just the picture, with cellHeight the
  // label band as well.
  const auto cellArea = [&](int i, int height) {
    return QRectF(i % c.columns * c.width, i / c.columns * cellHeight, c.width, height);
  };
  // intersects is false for rectangles that merely share an edge, so a white band that starts
  // right at the picture's lower edge passes.
  for (const QRectF& rect : sheetRects) {
    for (int i = 0; i < count; ++i)
      EXPECT_FALSE(rect.intersects(cellArea(i, c.height))) << "white over cell " << i;
  }
  // The bound is the cell count rounded up to whole rows: 5 pictures in 3 columns give 7 / 3 * 3 =
  // 6, so cell 5 alone is checked. The rect must match the cell exactly; one rect across several
  // empty cells would not be found.
  for (int i = count; i < (count + c.columns - 1) / c.columns * c.columns; ++i)
    EXPECT_TRUE(sheetRects.contains(cellArea(i, cellHeight))) << "cell " << i << " not white";

  // Past the sheet's own root, the cells' roots.
  qsizetype from = sheet.indexOf("<svg", sheet.indexOf("<svg") + 1);
  for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
    SCOPED_TRACE(listed[i].toStdString());
    // indexOf gives -1 when no root is left, so a sheet with too few cells stops here instead of
    // being cut at a wrong place.
    ASSERT_GE(from, 0);
    // The 6 is the length of "</svg>". The first closing tag ends the cell, which holds as long as
    // a picture has no svg element nested in it.
    const qsizetype end = sheet.indexOf("</svg>", from) + 6;
    QByteArray cell = sheet.mid(from, end - from);
    // The sheet must write x and y as the first attributes of a cell's root, in this form. For
    // wheels, cell 4 is in column 1 of row 1: x is 160, and y is 120 plus the label height.
    const QByteArray corner = QStringLiteral("<svg x=\"%1\" y=\"%2\"")
                                  .arg(i % c.columns * c.width)
                                  .arg(i / c.columns * (c.height + kContactSheetLabelHeight))
                                  .toUtf8();
    ASSERT_TRUE(cell.startsWith(corner)) << cell.left(80).toStdString();
    // From here the sheet's changes are undone, so that what remains can be compared byte for
    // byte: first the position is taken off the root.
    cell.replace(0, corner.size(), "<svg");
    // Then the prefix that keeps ids apart between cells is removed. It counts from 1, so cell 0
    // carries "cell-1-".
    cell.replace(QStringLiteral("id=\"cell-%1-").arg(i + 1).toUtf8(), "id=\"");
    const QByteArray file = ReadFile(dir.filePath(listed[i]));
    // The file is compared from its root element on, without what stands before it or the white
    // space after it, neither of which belongs in a nested cell.
    EXPECT_EQ(cell, file.mid(file.indexOf("<svg")).trimmed());
    from = sheet.indexOf("<svg", end);
  }
  EXPECT_EQ(from, -1) << "a cell more than the sweep's files";
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SvgSheetCells, ::testing::ValuesIn(kVectorSheets),
                         [](const auto& info) { return std::string(info.param.name); });

class PdfSheetCells : public ::testing::TestWithParam<VectorSheetCase> {};

// One page the size of the grid at 96 pixels to the inch, each cell drawn as the sweep's own PDF
// (compared as pixels, both drawn by pdftoppm at 96 dpi), the names on it.
TEST_P(PdfSheetCells, EachCellDrawsAsTheSweepsPdf) {
  const VectorSheetCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList listed;
  ASSERT_NO_FATAL_FAILURE(listed = FilesAndSheet(c, "pdf", dir.path()));
  const QString info = Tool("pdfinfo", {"sheet.pdf"}, dir.path());
  EXPECT_EQ(PageCount(info), 1);
  const int rows = (static_cast<int>(listed.size()) + c.columns - 1) / c.columns;
  const QSizeF points = PageSizePoints(info);
  // 96 pixels and 72 points make an inch, so a pixel is 0.75 points: 3 columns of 160 pixels are
  // 360 points wide. Half a point is allowed for rounding.
  EXPECT_NEAR(points.width(), c.columns * c.width * 0.75, 0.5);
  EXPECT_NEAR(points.height(), rows * (c.height + kContactSheetLabelHeight) * 0.75, 0.5);

  // pdftotext reads the page in its own order; the pixels below place each cell.
  const QString text = Tool("pdftotext", {"sheet.pdf", "-"}, dir.path());
  for (const QString& file : listed)
    EXPECT_TRUE(text.contains(QFileInfo(file).fileName())) << file.toStdString();

  // At 96 dpi one pixel of the sheet is drawn as one pixel, so the grid can be cut in --size
  // units. With -singlefile the output is sheet.png, with no page number in its name.
  Tool("pdftoppm", {"-r", "96", "-png", "-singlefile", "sheet.pdf", "sheet"}, dir.path());
  const QImage drawn = QImage(dir.filePath("sheet.png")).convertToFormat(QImage::Format_RGB32);
  for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
    SCOPED_TRACE(listed[i].toStdString());
    // Each single PDF is drawn under a name of its own, so it can't overwrite sheet.png or another
    // cell's picture.
    const QString stem = QStringLiteral("cell%1").arg(i);
    Tool("pdftoppm", {"-r", "96", "-png", "-singlefile", listed[i], stem}, dir.path());
    const QImage single = QImage(dir.filePath(stem + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(single.size(), QSize(c.width, c.height));
    // Cuts out the picture without the band below it, as the sweep's own PDF has no label.
    const QImage cell =
        drawn.copy(i % c.columns * c.width, i / c.columns * (c.height + kContactSheetLabelHeight),
                   c.width, c.height);
    EXPECT_TRUE(cell == single);
  }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, PdfSheetCells, ::testing::ValuesIn(kVectorSheets),
                         [](const auto& info) { return std::string(info.param.name); });

struct AtlasCase {
  const char* name;
  QStringList args;  // the sweep and its page
  // Unlike the tests above, an atlas uses the grid's real number of rows, since columns times rows
  // decides how many cells go on a page.
  int columns, rows;
  int pages;
  double width, height;  // the page in points
};

class PdfAtlas : public ::testing::TestWithParam<AtlasCase> {};

// An atlas has the pages its cells need, each of the paper asked for and turned as asked, each
// page holding its own cells' names and no other's.
TEST_P(PdfAtlas, PagesHoldTheirCellsInSweepOrder) {
  const AtlasCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The sweep's own files are written with the arguments before --page. Every case must therefore
  // put its sweep options first and the page options after them.
  const QStringList listed = SweepFiles(c.args.mid(0, c.args.indexOf("--page")), "pdf", dir.path());
  const QString grid = QStringLiteral("%1x%2").arg(c.columns).arg(c.rows);
  const RenderOutcome run =
      RunRender(c.args + QStringList{"--contact-sheet", grid, "-o", "atlas.pdf"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, "atlas.pdf\n");
  const QString info = Tool("pdfinfo", {"atlas.pdf"}, dir.path());
  // Stops on a wrong count, because the loop below asks pdftotext for pages by number.
  ASSERT_EQ(PageCount(info), c.pages);
  const QSizeF points = PageSizePoints(info);
  EXPECT_NEAR(points.width(), c.width, 1);
  EXPECT_NEAR(points.height(), c.height, 1);
  const int perPage = c.columns * c.rows;
  // Pages count from 1 and cells from 0. In a4Auto, 31 pictures at 6 a page need 6 pages, and the
  // last holds just cell 30, as 30 / 6 is 5.
  for (int page = 1; page <= c.pages; ++page) {
    const QString number = QString::number(page);
    const QString text =
        Tool("pdftotext", {"-f", number, "-l", number, "atlas.pdf", "-"}, dir.path());
    for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
      const QString name = QFileInfo(listed[i]).fileName();
      // Comparing the two truth values checks both directions at once: the name is on its own page
      // and absent from the others.
      EXPECT_EQ(text.contains(name), i / perPage == page - 1)
          << name.toStdString() << " on page " << page;
    }
  }
}

// letterPortrait spreads 11 pictures over pages of 8, so its second page is partly filled;
// customFull fills its 12 cells exactly and must not add an empty page. Points are millimetres /
// 25.4 * 72, so 300 mm give 850.39.
INSTANTIATE_TEST_SUITE_P(
    Pages, PdfAtlas,
    ::testing::Values(
        // Landscape shows three columns of 4:3 pictures larger than portrait does.
        AtlasCase{"a4Auto",
                  {"--gear2", "10-40", "--size", "160x120", "--page", "A4"},
                  3,
                  2,
                  6,
                  841.89,
                  595.28},
        AtlasCase{"letterPortrait",
                  {"--gear2", "10-20", "--size", "160x120", "--page", "letter", "--orientation",
                   "portrait"},
                  2,
                  4,
                  2,
                  612,
                  792},
        AtlasCase{"customFull",
                  {"--gear2", "10-21", "--size", "160x120", "--page", "300x200mm", "--margin", "5"},
                  4,
                  3,
                  1,
                  850.39,
                  566.93}),
    [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
  const char* name;
  PlotChoices paper;
  // The size of one picture in pixels, without its label band.
  int32_t columns, rows, width, height;
  bool landscape;
};

class AtlasFit : public ::testing::TestWithParam<FitCase> {};

// The grid lies inside the margins, touching them on one side, centred; the bands and the fonts
// keep their sizes on paper whatever the pictures' size.
TEST_P(AtlasFit, FillsThePrintableAreaWithReadableNames) {
  const FitCase& c = GetParam();
  // The page, its margins and offsets are in millimetres, and fit.scale is millimetres per picture
  // pixel. The label sizes are in picture pixels and need that scale to become sizes on paper.
  const std::optional<AtlasLayout> atlas = FitAtlas(c.paper, c.columns, c.rows, c.width, c.height);
  ASSERT_TRUE(atlas.has_value());
  const PageFit& fit = atlas->fit;
  EXPECT_EQ(fit.page.width > fit.page.height, c.landscape);
  const double margin = c.paper.marginMm;
  const double right = fit.offsetX + fit.scale * c.width * c.columns;
  // Each row is a picture and its band, so the bands count towards the height while the width is
  // made of pictures alone.
  const double bottom = fit.offsetY + fit.scale * (c.height + atlas->labelHeight) * c.rows;
  EXPECT_GE(fit.offsetX, margin - 1e-9);
  EXPECT_GE(fit.offsetY, margin - 1e-9);
  EXPECT_LE(right, fit.page.width - margin + 1e-9);
  EXPECT_LE(bottom, fit.page.height - margin + 1e-9);
  // Centred means equal gaps on opposite sides, left against right here and top against bottom
  // next.
  EXPECT_NEAR(fit.offsetX, fit.page.width - right, 1e-9);
  EXPECT_NEAR(fit.offsetY, fit.page.height - bottom, 1e-9);
  // At least one pair of gaps must be exactly the margin. This shows that the grid is as large as
  // it can be; a smaller centred one would pass all the checks above.
  EXPECT_TRUE(std::abs(fit.offsetX - margin) < 1e-9 || std::abs(fit.offsetY - margin) < 1e-9);
  EXPECT_NEAR(atlas->labelHeight * fit.scale, kAtlasLabelMm, 1e-9);
  // The fonts may be off by one picture pixel, which is fit.scale millimetres on paper, so there
  // is room for whole-pixel sizes. The band above has to match exactly.
  EXPECT_NEAR(atlas->labelPixels * fit.scale, kAtlasLabelFontMm, fit.scale);
  EXPECT_NEAR(atlas->smallestLabelPixels * fit.scale, kAtlasSmallestLabelFontMm, fit.scale);
}

// Sets just the fields that the layout cases vary; the rest of PlotChoices keeps its defaults.
PlotChoices Paper(PageSize page, PageOrientation orientation, double margin) {
  PlotChoices paper;
  paper.page = page;
  paper.orientation = orientation;
  paper.marginMm = margin;
  return paper;
}

// With kAuto the larger scale wins. Six columns of 800 pixels reach 190 / 4800 = 0.040 mm a pixel
// on upright A4, but about 0.055 on its side, so the page turns. The asked cases give the sides in
// the opposite order, or a picture that suits the other way, and the orientation must still hold.
// In tinyPictures a pixel is several millimetres wide, so a band is less than two pixels high.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AtlasFit,
    ::testing::Values(FitCase{"wideGridTurnsA4", Paper({210, 297}, PageOrientation::kAuto, 10), 6,
                              5, 800, 600, true},
                      FitCase{"tallGridKeepsA4", Paper({210, 297}, PageOrientation::kAuto, 10), 2,
                              6, 800, 600, false},
                      FitCase{"askedPortrait", Paper({297, 210}, PageOrientation::kPortrait, 10), 6,
                              5, 800, 600, false},
                      FitCase{"askedLandscape", Paper({210, 297}, PageOrientation::kLandscape, 0),
                              1, 1, 16, 1000, true},
                      FitCase{"tinyPictures", Paper({100, 150}, PageOrientation::kAuto, 5), 3, 4, 8,
                              8, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtlasFit, BandsThatFillThePageLeaveNoRoom) {
  // 60 rows of 5 mm bands are taller than A4 inside its margins either way.
  EXPECT_FALSE(FitAtlas(Paper({210, 297}, PageOrientation::kAuto, 10), 1, 60, 100, 100));
  // Margins of 105 mm on both sides use up the whole 210 mm width, so not even one picture fits.
  EXPECT_FALSE(FitAtlas(Paper({210, 297}, PageOrientation::kAuto, 105), 1, 1, 100, 100));
  // Just inside the limit: 50 bands take 250 of the 277 mm between the margins, which leaves 27 mm
  // for the pictures.
  EXPECT_TRUE(FitAtlas(Paper({210, 297}, PageOrientation::kAuto, 10), 1, 50, 100, 100));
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
  // The whole of stderr is compared, so a second line or a change of wording fails. Messages in
  // the program and in the table have to change together.
  EXPECT_EQ(run.err.toStdString(), std::string(r.message) + "\n");
  EXPECT_EQ(run.out, "");
  // The folder was empty before the run, so an entry found now would come from the refused
  // command.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

// Too few cells are refused for PNG and for PDF alike, but the PDF message adds a hint, since
// --page would let it run over several pages. The size limits follow from the label height of 20
// pixels: 21 columns of 800 make 16800 by 120 + 20 = 140, and 21 rows of 1000 + 20 make 21420,
// both past 16384. In noRoomOnPage the 100 bands alone are taller than the A4 page.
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
        Refusal{"svgOnPage",
                {"--gear2", "40,41", "--contact-sheet", "2x1", "--page", "A4", "-o", "s.svg"},
                "gyrel-render: --page: an SVG contact sheet has no pages; write the atlas as PDF, "
                "or leave out --page for one SVG sheet"},
        Refusal{"bmp",
                {"--gear2", "40,41", "--contact-sheet", "2x1", "--format", "bmp", "-o", "s"},
                "gyrel-render: --contact-sheet: a contact sheet is written as PNG, SVG or PDF, not "
                "bmp; end -o in .png, .svg or .pdf or give --format"},
        Refusal{"designText",
                {"--gear2", "40,41", "--contact-sheet", "2x1", "-o", "s.gyrel"},
                "gyrel-render: --contact-sheet: a contact sheet is written as PNG, SVG or PDF, not "
                "gyrel text; end -o in .png, .svg or .pdf or give --format"},
        Refusal{"plot",
                {"--gear2", "40,41", "--contact-sheet", "2x1", "--plot", "-o", "s.svg"},
                "gyrel-render: --contact-sheet: a contact sheet shows pictures, not plots; leave "
                "out --plot and write png, svg or pdf"},
        Refusal{"tooFewCells",
                {"--gear2", "40-44", "--contact-sheet", "2x2", "-o", "s.png"},
                "gyrel-render: --contact-sheet: 2x2 holds 4 cells, and the sweep has 5 pictures"},
        Refusal{"tooFewCellsWithoutPage",
                {"--gear2", "40-44", "--contact-sheet", "2x2", "-o", "s.pdf"},
                "gyrel-render: --contact-sheet: 2x2 holds 4 cells, and the sweep has 5 pictures; "
                "give --page for an atlas of many pages"},
        Refusal{"noRoomOnPage",
                {"--gear2", "40-44", "--contact-sheet", "6x100", "--page", "A4", "-o", "s.pdf"},
                "gyrel-render: --contact-sheet: 6x100 cells and their names leave no room for the "
                "pictures on a 210 x 297 mm page; take fewer cells or a larger --page"},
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
