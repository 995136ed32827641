// The built gyrel-render, one line each as a new user writes it: sweeps of the fields Save's name
// leaves out, values given as the next argument, the plot's JSON report on stdout, and the heat
// map, layer and animation lines that must be refused or must not lose a file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "tests/support/render_process.h"

namespace {

using Outcome = RenderOutcome;

Outcome Render(const QStringList& args, const QString& directory) {
  return RunRenderProgram(QStringLiteral(GYREL_RENDER), args, directory);
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Every entry of `directory`, hidden ones included, sorted.
QStringList Entries(const QString& directory) {
  return QDir(directory).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The lines of stdout, sorted: -j writes them in the order the files are done.
QStringList SortedLines(const QString& out) {
  QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  lines.sort();
  return lines;
}

// Each file of a sweep, read back with --like, carries the design text field it is named after.
void ExpectEachCarries(const QDir& dir, const Outcome& run,
                       const std::map<QString, QString>& fieldOfFile) {
  QStringList names;
  for (const auto& [name, field] : fieldOfFile)
    names << name;
  names.sort();
  EXPECT_EQ(SortedLines(run.out), names);
  for (const auto& [name, field] : fieldOfFile) {
    SCOPED_TRACE(name.toStdString());
    const Outcome like = Render({"--like", name, "--format", "gyrel", "-o", "-"}, dir.path());
    ASSERT_EQ(like.status, 0) << like.err.toStdString();
    EXPECT_TRUE((like.out.trimmed() + ";").contains(field + ";")) << like.out.toStdString();
  }
}

struct CommandCase {
  std::string name;
  QStringList args;
  int status;
  QString errHas;  // in stderr's one line; empty: stderr stays empty
  // Files made before the run; may be left empty.
  std::function<void(const QDir&)> setUp;
  // What the run must have written or left alone.
  std::function<void(const QDir&, const Outcome&)> check;
};

// gtest prints a row by its name, not its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, Runs) {
  const CommandCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir at(dir.path());
  if (c.setUp) c.setUp(at);
  if (testing::Test::HasFatalFailure()) return;
  const QStringList before = Entries(dir.path());
  const Outcome run = Render(c.args, dir.path());
  EXPECT_EQ(run.status, c.status) << run.err.toStdString();
  if (c.errHas.isEmpty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_TRUE(run.err.startsWith("gyrel-render: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.errHas)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
  }
  // A refused line writes nothing at all.
  if (c.status == 2) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Entries(dir.path()), before);
  }
  if (c.check) c.check(at, run);
}

// A plot with a map written where no folder can be: the plot is listed, the map is not there.
void ExpectPlotListedWithoutMap(const QDir& dir, const Outcome& run) {
  EXPECT_TRUE(QFile::exists(dir.filePath("r.plt")));
  EXPECT_TRUE(run.out.startsWith("r.plt\nPlot on a ")) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains("x.png"));
}

const CommandCase kCases[] = {
    // Sweeps of fields Save's name does not carry: one file each, named and carrying its value.
    {"TurnSweepNamesEachAngle",
     {"--turn", "-45--30/7.5", "-o", "turns/"},
     0,
     "",
     nullptr,
     [](const QDir& dir, const Outcome& run) {
       ExpectEachCarries(dir, run,
                         {{"turns/Gyrel100043_10001_turn-45.png", "turn=-45"},
                          {"turns/Gyrel100043_10001_turn-37.5.png", "turn=-37.5"},
                          {"turns/Gyrel100043_10001_turn-30.png", "turn=-30"}});
     }},
    {"CopiesScaleAndPenSweepInSvg",
     {"--copies", "1,4", "--scale", "50-100/50", "--pen", "3", "--format", "svg", "-o", "s"},
     0,
     "",
     nullptr,
     [](const QDir& dir, const Outcome& run) {
       // A single --pen is no sweep: only copies and scale name the files.
       ExpectEachCarries(dir, run,
                         {{"s/Gyrel100043_10001_copies1_scale50.svg", "scale=50"},
                          {"s/Gyrel100043_10001_copies1_scale100.svg", "pen=3"},
                          {"s/Gyrel100043_10001_copies4_scale50.svg", "copies=4; scale=50"},
                          {"s/Gyrel100043_10001_copies4_scale100.svg", "copies=4"}});
     }},
    // A BMP carries nothing inside: its name gives the value back.
    {"TurnAndPenSweepInBmp",
     {"--turn", "0,-37.5", "--pen", "1,2", "--format", "bmp", "-o", "b"},
     0,
     "",
     nullptr,
     [](const QDir& dir, const Outcome& run) {
       ExpectEachCarries(dir, run,
                         {{"b/Gyrel100043_10001_turn0_pen1.bmp", "slow=1; step=1"},
                          {"b/Gyrel100043_10001_turn0_pen2.bmp", "size=800x600; pen=2"},
                          {"b/Gyrel100043_10001_turn-37.5_pen1.bmp", "turn=-37.5"},
                          {"b/Gyrel100043_10001_turn-37.5_pen2.bmp", "turn=-37.5; pen=2"}});
     }},
    {"SlowSweepAsDesignText",
     {"--slow", "1,2", "--gear1", "96,97", "--format", "gyrel", "-o", "d"},
     0,
     "",
     nullptr,
     [](const QDir& dir, const Outcome& run) {
       ExpectEachCarries(dir, run,
                         {{"d/Gyrel096043_10001_slow1.gyrel", "g1=96; g2=43; hole=10; slow=1"},
                          {"d/Gyrel096043_10001_slow2.gyrel", "g1=96; g2=43; hole=10; slow=2"},
                          {"d/Gyrel097043_10001_slow1.gyrel", "g1=97; g2=43; hole=10; slow=1"},
                          {"d/Gyrel097043_10001_slow2.gyrel", "g1=97; g2=43; hole=10; slow=2"}});
     }},

    // --report's value as the next argument, as --help writes it, and none before an option.
    {"ReportJsonAsItsOwnArgument",
     {"-o", "r.plt", "--report", "json"},
     0,
     "",
     nullptr,
     [](const QDir&, const Outcome& run) {
       ASSERT_EQ(run.out.count('\n'), 1) << run.out.toStdString();
       const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
       EXPECT_EQ(report.value("path").toString(), "r.plt");
       EXPECT_EQ(report.value("pen_changes").toInt(), 20);
     }},
    {"ReportAloneBeforeAnotherOption",
     {"--report", "-o", "r.plt"},
     0,
     "",
     nullptr,
     [](const QDir&, const Outcome& run) {
       EXPECT_TRUE(run.out.startsWith("r.plt\nPlot on a 297.0 x 210.0 mm page\n"))
           << run.out.toStdString();
     }},
    {"TextReportListsThePlotThenItsMap",
     {"-o", "r.plt", "--report", "--report-map", "heat.png"},
     0,
     "",
     nullptr,
     [](const QDir& dir, const Outcome& run) {
       EXPECT_TRUE(run.out.startsWith("r.plt\nheat.png\nPlot on a ")) << run.out.toStdString();
       EXPECT_TRUE(QFile::exists(dir.filePath("heat.png")));
     }},
    // JSON alone on stdout: one line for each plot of a sweep, naming it.
    {"JsonReportOfASweepIsJsonLines",
     {"--gear1", "50,60", "--format", "hpgl", "-o", "out", "--report=json", "-j", "2"},
     0,
     "",
     nullptr,
     [](const QDir& dir, const Outcome& run) {
       QStringList paths;
       for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
         QJsonParseError error{};
         const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
         ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
         paths << document.object().value("path").toString();
       }
       paths.sort();
       EXPECT_EQ(paths, QStringList({"out/Gyrel050043_10001.plt", "out/Gyrel060043_10001.plt"}));
       for (const QString& path : paths)
         EXPECT_TRUE(QFile::exists(dir.filePath(path)));
     }},

    // The heat map: a PNG by name, never over the design read or the plot written, and a map
    // that cannot be written leaves the plot listed.
    {"ReportMapNotPngRefused",
     {"-o", "r.plt", "--report-map", "x.jpg"},
     2,
     "--report-map: 'x.jpg' does not end in .png",
     nullptr,
     nullptr},
    {"ReportMapFailureListsThePlot",
     {"-o", "r.plt", "--report", "--report-map", "file/x.png"},
     1,
     "gyrel-render: file/x.png: Not a directory",
     [](const QDir& dir) { WriteFile(dir.filePath("file"), "a file, not a folder"); },
     ExpectPlotListedWithoutMap},
    {"JsonReportMapFailureListsThePlot",
     {"-o", "r.plt", "--report=json", "--report-map", "file/x.png"},
     1,
     "gyrel-render: file/x.png: Not a directory",
     [](const QDir& dir) { WriteFile(dir.filePath("file"), "a file, not a folder"); },
     [](const QDir& dir, const Outcome& run) {
       EXPECT_TRUE(QFile::exists(dir.filePath("r.plt")));
       const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
       EXPECT_EQ(report.value("path").toString(), "r.plt");
       EXPECT_FALSE(report.contains("map"));
     }},
    {"ReportMapNamingTheLikeFileRefused",
     {"--like", "d.png", "--plot", "-o", "o.svg", "--report-map", "sub/../d.png"},
     2,
     "--report-map: 'sub/../d.png' is the --like file",
     [](const QDir& dir) {
       ASSERT_EQ(Render({"-o", "d.png", "--size", "64x48"}, dir.path()).status, 0);
       ASSERT_TRUE(dir.mkdir("sub"));
     },
     nullptr},
    {"ReportMapLinkedToThePlotRefused",
     {"--plot", "-o", "p.svg", "--report-map", "m.png"},
     2,
     "--report-map: 'm.png' is the plot's own file",
     [](const QDir& dir) {
       WriteFile(dir.filePath("p.svg"), "earlier");
       ASSERT_TRUE(QFile::link("p.svg", dir.filePath("m.png")));
     },
     [](const QDir& dir, const Outcome&) { EXPECT_EQ(Read(dir.filePath("p.svg")), "earlier"); }},
    {"ReportMapDanglingLinkToThePlotRefused",
     {"--plot", "-o", "p.svg", "--report-map", "m.png"},
     2,
     "--report-map: 'm.png' is the plot's own file",
     [](const QDir& dir) { ASSERT_TRUE(QFile::link("p.svg", dir.filePath("m.png"))); },
     nullptr},

    // --layer text: one layer of at least one field, on one line.
    {"EmptyLayerRefused", {"--layer", ""}, 2, "--layer: '' holds no field", nullptr, nullptr},
    {"LayerOfBlanksRefused",
     {"--layer", "+ ; "},
     2,
     "--layer: '+ ; ' holds no field",
     nullptr,
     nullptr},
    {"LayerWithALineBreakNamesIt",
     {"--layer", "g1=96\ng2=30"},
     2,
     "--layer: 'g1=96\\ng2=30' holds a line break; give each layer its own --layer",
     nullptr,
     nullptr},

    // An animation's format is its file's extension.
    {"AnimationFormatSaysToNameTheFile",
     {"--animate", "5", "--format", "gif", "-o", "noext"},
     2,
     "--format: an animation's format comes from its file's name: name it 'noext.gif'",
     nullptr,
     nullptr},

    {"AnimationFormatAgainstTheExtensionSaysWhichName",
     {"--animate", "5", "--format", "gif", "-o", "a.mp4"},
     2,
     "name it 'a.gif'",
     nullptr,
     nullptr},

    // --help: every format --format takes, and each default once.
    {"HelpListsEveryFormatAndEachDefaultOnce",
     {"--help"},
     0,
     "",
     nullptr,
     [](const QDir&, const Outcome& run) {
       // The value name is longer than its column: help wraps it.
       EXPECT_TRUE(run.out.contains("--format <bmp|png|svg|pdf|gyrel|plt|hpgl|thr|gcode"));
       EXPECT_TRUE(run.out.contains("|nc|ngc>"));
       EXPECT_EQ(run.out.count("360 / copies"), 1) << run.out.toStdString();
     }},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CommandCase>& info) {
                           return info.param.name;
                         });

}  // namespace
