// gyrel-render writing plots end to end: the files are the plot encoder's to the byte, the report
// goes to stdout after the file's name (or as JSON naming it), refused lines leave an earlier file
// as it was, and a failed write says which file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "output/plot/plot_export.h"
#include "tests/support/render_process.h"
#include "tests/support/row_name.h"

namespace {

using Outcome = RenderOutcome;

// Binds every test here to the program at the path GYREL_RENDER, a macro the build has to define.
// The directory passed is the test's temporary one, so the relative names given to -o are looked
// up there afterwards.
Outcome RunRender(const QStringList& args, const QString& directory) {
  return RunRenderProgram(QStringLiteral(GYREL_RENDER), args, directory);
}

// A file that cannot be opened reads as empty, the same as an empty file. Callers compare with
// content that is not empty, so a missing file fails the comparison and needs no check of its own.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QByteArray constructor copies the bytes, so the result may outlive the vector, which is a
// temporary at the call below.
QByteArray Bytes(const std::vector<uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// One command line and what it must amount to in process: choices has to say by hand exactly what
// args say as options, because the test encodes with choices and the program with args.
struct PlotFileCase {
  QStringList args;
  QString file;
  PlotFormat format;
  PlotChoices choices;
  bool legend = true;  // the design's
};

// Rows cover both ways of getting a plot format: from the file's ending alone, and with --plot or
// --format spelled out. A new row needs its own file name, since the test's name is made from it.
std::vector<PlotFileCase> PlotFileCases() {
  PlotChoices a3;
  // Looked up as "A3" while the row's command line says "a3", so the row also holds the program to
  // taking the lower-case name.
  a3.page = *FindPageSize("A3");
  a3.orientation = PageOrientation::kPortrait;
  a3.marginMm = 20;
  a3.minStepMm = 0.5;
  PlotChoices track;
  track.thetaRho = {ThetaRhoEnd::kRim, ThetaRhoEnd::kCentre, 0.9};
  PlotChoices picture;
  picture.fit = PlotFit::kPicture;
  PlotChoices servo;
  servo.gcode.penLift = {PenLiftKind::kServo, 30, 90};
  servo.gcode.penDelayS = 0.2;
  servo.gcode.origin = GcodeOrigin::kCentre;
  // Of "--speed 40,80" only the 40 is set here. The 80 is left to the default in PlotChoices, so
  // changing that default can break this row.
  servo.gcode.speedMmPerS = 40;
  return {
      {{"--plot", "-o", "a.svg"}, "a.svg", PlotFormat::kSvg, PlotChoices{}},
      {{"--plot", "--format", "pdf", "-o", "b.pdf"}, "b.pdf", PlotFormat::kPdf, PlotChoices{}},
      {{"-o", "c.plt", "--page", "a3", "--orientation", "portrait", "--margin", "20", "--min-step",
        "0.5"},
       "c.plt",
       PlotFormat::kHpgl,
       a3},
      {{"-o", "d.hpgl"}, "d.hpgl", PlotFormat::kHpgl, PlotChoices{}},
      {{"-o", "e.thr"}, "e.thr", PlotFormat::kThetaRho, PlotChoices{}},
      {{"-o", "f.thr", "--thr-start", "rim", "--thr-end=centre", "--rho-max", "0.9"},
       "f.thr",
       PlotFormat::kThetaRho,
       track},
      // Without a legend the ink is fitted to the page, unless the picture is asked for.
      {{"--plot", "--legend", "off", "-o", "g.svg"},
       "g.svg",
       PlotFormat::kSvg,
       PlotChoices{},
       false},
      {{"--legend", "off", "--fit", "picture", "-o", "h.plt"},
       "h.plt",
       PlotFormat::kHpgl,
       picture,
       false},
      {{"-o", "f.gcode"}, "f.gcode", PlotFormat::kGcode, PlotChoices{}},
      {{"-o", "g.ngc", "--pen-lift", "servo:30,90", "--pen-delay", "0.2", "--origin", "centre",
        "--speed", "40,80"},
       "g.ngc",
       PlotFormat::kGcode,
       servo},
  };
}

class RenderPlotFileTest : public testing::TestWithParam<PlotFileCase> {};

// Builds the design twice, once from options in the program and once by hand here, and wants the
// same bytes from both. Settings not named stay at their defaults on both sides, so this also ties
// the program's defaults to those of Design and PlotChoices.
TEST_P(RenderPlotFileTest, FilesAreTheEncodersForEveryFormat) {
  const PlotFileCase& c = GetParam();
  QTemporaryDir dir;
  Design design;
  DesignLayer layer;
  layer.g1 = 96;
  layer.g2 = 36;
  layer.hole = 7;
  design.layers.push_back(layer);
  design.legend = c.legend;
  // These numbers must stay equal to the layer's g1, g2 and hole above; the row's own options
  // follow them.
  QStringList args = {"--gear1", "96", "--gear2", "36", "--hole", "7"};
  args << c.args;
  const Outcome run = RunRender(args, dir.path());
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The whole of stdout is compared, so a run without --report may print nothing but the name.
  EXPECT_EQ(run.out, c.file + "\n");
  EXPECT_EQ(Read(dir.filePath(c.file)), Bytes(EncodePlot(design, c.choices, c.format)));
}

// gtest wants a distinct name for each row: f.thr and f.gcode share a stem and are told apart by
// their endings.
INSTANTIATE_TEST_SUITE_P(Formats, RenderPlotFileTest, testing::ValuesIn(PlotFileCases()),
                         [](const testing::TestParamInfo<PlotFileCase>& info) {
                           return RowName(info.param.file.toStdString());
                         });

TEST(RenderPlotProgramTest, ReportOnStdoutAndHeatMap) {
  QTemporaryDir dir;
  const Outcome text = RunRender({"-o", "r.plt", "--report"}, dir.path());
  ASSERT_EQ(text.status, 0) << text.err.toStdString();
  EXPECT_TRUE(text.out.startsWith("r.plt\nPlot on a 297.0 x 210.0 mm page\n"))
      << text.out.toStdString();
  EXPECT_TRUE(text.out.contains("Pen changes: 20\n"));
  EXPECT_TRUE(text.out.contains("(legend)"));

  // So fast a start and stop, and so quick a pen, that they take no time worth counting.
  const Outcome json =
      RunRender({"-o", "r.plt", "--report=json", "--report-map", "heat.png", "--speed", "10,10",
                 "--accel", "1000000000000", "--pen-delay", "0"},
                dir.path());
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  // stdout is the JSON alone, on one line, naming the files written.
  ASSERT_EQ(json.out.count('\n'), 1) << json.out.toStdString();
  // Text that does not parse gives a null document and from it an empty object, which the next
  // check catches.
  const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
  ASSERT_FALSE(report.isEmpty()) << json.out.toStdString();
  EXPECT_EQ(report.value("path").toString(), "r.plt");
  EXPECT_EQ(report.value("map").toString(), "heat.png");
  EXPECT_EQ(report.value("pen_changes").toInt(), 20);
  // At one speed up and down, the time is the whole path over it.
  EXPECT_NEAR(report.value("seconds").toDouble(),
              (report.value("pen_up_mm").toDouble() +
               [&] {
                 // Pen-down length is given per pen and has to be summed, while pen-up is one
                 // figure for the whole plot. With 500 mm up and 1500 mm down at 10 mm/s, the
                 // seconds must be 200.
                 double down = 0;
                 for (const QJsonValue pen : report.value("pens").toArray())
                   down += pen.toObject().value("pen_down_mm").toDouble();
                 return down;
               }()) /
                  10,
              1e-6);
  const QImage heat(dir.filePath("heat.png"));
  // Four pixels to each millimetre of the 297 x 210 page: 1188 x 840. An image that failed to load
  // has width 0 and fails here too.
  EXPECT_EQ(heat.width(), 297 * 4);
  EXPECT_EQ(heat.height(), 210 * 4);
}

// G-code carries its design: --like gives back the design it was written from, layers and all,
// and a G-code on standard output is the file's bytes.
TEST(RenderPlotProgramTest, GcodeCarriesItsDesignToLike) {
  QTemporaryDir dir;
  const QStringList design = {
      "--gear1",  "96", "--gear2", "30",
      "--copies", "3",  "--layer", "g1=105; g2=36; scale=60; colours=#2060ff,#00aa00"};
  const Outcome written = RunRender(design + QStringList{"-o", "x.nc"}, dir.path());
  ASSERT_EQ(written.status, 0) << written.err.toStdString();
  // The reference: the same options written straight as design text, without passing through
  // G-code.
  const Outcome direct =
      RunRender(design + QStringList{"--format", "gyrel", "-o", "-"}, dir.path());
  const Outcome back = RunRender({"--like", "x.nc", "--format", "gyrel", "-o", "-"}, dir.path());
  ASSERT_EQ(back.status, 0) << back.err.toStdString();
  EXPECT_EQ(back.out, direct.out);
  // Equal outputs could both lack the second layer; this makes sure that it is there.
  EXPECT_TRUE(back.out.contains("\n+ g1=105")) << back.out.toStdString();

  // Standard output has no file ending to tell the format, so --format names it, where x.nc needed
  // none.
  const Outcome piped = RunRender(design + QStringList{"--format", "gcode", "-o", "-"}, dir.path());
  ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
  EXPECT_EQ(piped.out.toUtf8(), Read(dir.filePath("x.nc")));
}

TEST(RenderPlotProgramTest, RefusedLinesKeepAnEarlierFile) {
  QTemporaryDir dir;
  QFile old(dir.filePath("keep.plt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier");
  // Closing flushes the text to disk before the program runs and the file is compared.
  old.close();
  // The servo pen lift refused here for keep.plt is accepted for g.ngc in PlotFileCases: the fault
  // is its pairing with HPGL, not the value.
  const QStringList lines[] = {
      {"-o", "keep.plt", "--page", "B7"},
      {"-o", "keep.plt", "--margin", "200"},
      {"-o", "keep.plt", "--min-step", "-1"},
      {"-o", "keep.png", "--plot"},
      {"-o", "keep.plt", "--pen-lift", "servo:30,90"},
      {"-o", "keep.gcode", "--pen-lift", "z:0,5"},
      {"-o", "keep.gcode", "--origin", "middle"},
  };
  for (const QStringList& args : lines) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Outcome run = RunRender(args, dir.path());
    // Status 2 is for a line refused as given; the failed write further down gives 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("gyrel-render: --")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  EXPECT_EQ(Read(dir.filePath("keep.plt")), "earlier");
  // Neither file existed before, so a refused line must not leave even an empty one.
  EXPECT_FALSE(QFile::exists(dir.filePath("keep.png")));
  EXPECT_FALSE(QFile::exists(dir.filePath("keep.gcode")));

  // A folder that is a file: exit 1, naming it, and the file stays.
  const Outcome failed = RunRender({"-o", "keep.plt/x.plt"}, dir.path());
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.err.startsWith("gyrel-render: keep.plt")) << failed.err.toStdString();
  EXPECT_EQ(Read(dir.filePath("keep.plt")), "earlier");
}

// The budget counts visible copies over all layers. At 51,840 strokes each, 19 copies make 984,960
// and pass, while 20 make 1,036,800 and do not. The two extra layers of 10 bring the total to 21
// copies, or 1,088,640; hidden, a layer of 10 adds nothing to the 19.
TEST(RenderPlotProgramTest, PlotsPastTheStrokeBudgetAreRefusedBeforeAnyWork) {
  QTemporaryDir dir;
  const QString largest = "--gear1=143 --gear2=144";  // 51,840 strokes a copy
  const QString why = " (fewer copies or layers, or more degrees per colour)\n";
  struct Case {
    const char* name;
    QString args;
    QString err;  // empty: written
  } const cases[] = {
      {"copies", largest + " --copies 20 -o keep.plt",
       "gyrel-render: the plot would have 1036800 strokes, more than 1000000" + why},
      {"layers",
       largest + " --layer g1=143;g2=144;copies=10 --layer g1=143;g2=144;copies=10 "
                 "-o keep.svg --plot",
       "gyrel-render: the plot would have 1088640 strokes, more than 1000000" + why},
      {"one render of a sweep", largest + " --copies 1,20 --plot --format svg -o sweep/",
       "gyrel-render: the plot would have 1036800 strokes, more than 1000000" + why},
      {"within", largest + " --copies 19 -o within.plt", ""},
      {"two degrees a colour", largest + " --copies 20 --step 2 -o halved.plt", ""},
      {"hidden layers",
       largest + " --copies 19 --layer g1=143;g2=144;copies=10;hidden=yes "
                 "-o hidden.plt",
       ""},
      {"theta-rho has no strokes to order", largest + " --copies 20 -o sand.thr", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line is cut at every space, so a --layer value in the table must be written without any,
    // as in "g1=143;g2=144;copies=10".
    const Outcome run = RunRender(c.args.split(' '), dir.path());
    if (c.err.isEmpty()) {
      EXPECT_EQ(run.status, 0) << run.err.toStdString();
      EXPECT_EQ(run.out.count('\n'), 1) << run.out.toStdString();
      continue;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(run.out.isEmpty());
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("keep.plt")));
  EXPECT_FALSE(QFile::exists(dir.filePath("keep.svg")));
  // The sweep's first render, with one copy, is within the budget; that not even the folder exists
  // shows that all renders are checked before the first is written.
  EXPECT_FALSE(QFile::exists(dir.filePath("sweep")));
}

}  // namespace
