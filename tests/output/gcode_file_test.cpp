// G-code read by a real interpreter: LinuxCNC's rs274 runs every file with no error, its feed
// moves trace the plot SVG's strokes and its travel happens with the pen up, for each pen profile
// and origin. Also the file's lines and the design text it carries back to --like.
#include "output/plot/gcode_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "engine/design/sample_presets.h"
#include "output/design/design_text.h"
#include "output/output_kinds.h"
#include "output/plot/plot_export.h"
#include "output/read/design_file.h"
#include "output/read/gcode_comments.h"

namespace {

struct Point {
  double x = 0, y = 0;
};
using Strokes = std::vector<std::vector<Point>>;

// What rs274 made of a file: its error lines, and its canonical calls one a line.
struct Interpreted {
  std::vector<std::string> errors;
  std::vector<std::string> calls;
};

bool HaveRs274() {
  return !QStandardPaths::findExecutable("rs274").isEmpty();
}

#define SKIP_WITHOUT_RS274()                                                 \
  if (!HaveRs274())                                                          \
  GTEST_SKIP() << "rs274 is not installed (Debian's linuxcnc-uspace, which " \
                  "scripts/install-deps.sh --tests installs): the G-code is not checked"

void Save(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// rs274 in batch mode with an empty tool table. It says "executing" on stderr before it starts;
// anything else there is an error, whatever its exit status.
Interpreted Interpret(const std::vector<uint8_t>& gcode) {
  Interpreted run;
  QTemporaryDir dir;
  const QString file = dir.filePath("plot.ngc"), tools = dir.filePath("tools.tbl");
  Save(file, gcode);
  Save(tools, {});
  // Two rs274 at once crash each other with a bus error (seen here when the suite's cases run in
  // parallel), so every run on the machine takes its turn. Only a dead holder's lock is stale.
  QLockFile turn(QDir::temp().filePath(QStringLiteral("gyrel-rs274.lock")));
  turn.setStaleLockTime(0);
  if (!turn.lock()) {
    run.errors.push_back("no turn to run rs274");
    return run;
  }
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QStandardPaths::findExecutable("rs274"), {"-g", "-t", tools, file});
  if (!process.waitForFinished(300'000)) {
    run.errors.push_back("rs274 did not finish");
    return run;
  }
  for (const QByteArray& line : process.readAllStandardError().split('\n')) {
    if (!line.trimmed().isEmpty() && line.trimmed() != "executing")
      run.errors.push_back(line.toStdString());
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    run.errors.push_back("rs274 exited with " + std::to_string(process.exitCode()));
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    // "   12 N..... STRAIGHT_FEED(1.0000, ...)": the call after the line number.
    const qsizetype at = line.indexOf("N..... ");
    if (at >= 0) run.calls.push_back(line.mid(at + 7).trimmed().toStdString());
  }
  return run;
}

// The numbers inside a call's parentheses.
std::vector<double> Arguments(const std::string& call) {
  std::vector<double> numbers;
  const QString inside =
      QString::fromStdString(call.substr(call.find('(') + 1, call.rfind(')') - call.find('(') - 1));
  for (const QString& part : inside.split(',')) {
    bool ok = false;
    const double value = part.trimmed().toDouble(&ok);
    if (ok) numbers.push_back(value);
  }
  return numbers;
}

bool Is(const std::string& call, const char* name) {
  return call.starts_with(std::string(name) + "(");
}

// The strokes the interpreter's moves draw, and every move that goes against the pen: travel
// with the pen down, or a feed across the sheet with it up.
struct Trace {
  Strokes strokes;
  std::vector<std::string> wrong;
  int dwells = 0;
  std::vector<double> dwellSeconds;
  std::vector<double> feedRates;
  size_t firstFeed = SIZE_MAX, firstFeedRate = SIZE_MAX;
  std::vector<std::string> pauseComments;  // the comment before each program stop
  bool endsUp = false;
};

Trace Follow(const Interpreted& run, const PenLift& lift) {
  Trace trace;
  double x = 0, y = 0, z = 0, speed = 0;
  bool spindleCw = false, spindleCcw = false;
  auto down = [&] {
    switch (lift.kind) {
      case PenLiftKind::kServo:
        return spindleCw && speed == lift.down;
      case PenLiftKind::kZ:
        return std::abs(z - lift.down) < 1e-9;
      case PenLiftKind::kLaser:
        return spindleCcw;
    }
    return false;
  };
  auto up = [&] {
    switch (lift.kind) {
      case PenLiftKind::kServo:
        return spindleCw && speed == lift.up;
      case PenLiftKind::kZ:
        return std::abs(z - lift.up) < 1e-9;
      case PenLiftKind::kLaser:
        return !spindleCcw;
    }
    return false;
  };
  std::string lastComment;
  for (size_t i = 0; i < run.calls.size(); ++i) {
    const std::string& call = run.calls[i];
    if (Is(call, "STRAIGHT_TRAVERSE") || Is(call, "STRAIGHT_FEED")) {
      const std::vector<double> a = Arguments(call);
      const bool feed = Is(call, "STRAIGHT_FEED");
      const bool across = a[0] != x || a[1] != y;
      // The Z profile's drop is a feed too, straight down; every other feed draws, if only a dot.
      const bool draws = feed && a[2] == z;
      if (feed && trace.firstFeed == SIZE_MAX) trace.firstFeed = i;
      z = a[2];
      if (across && !feed && !up()) trace.wrong.push_back("travel with the pen not up: " + call);
      if (across && feed && !down()) trace.wrong.push_back("feed with the pen not down: " + call);
      if (!feed) {
        trace.strokes.push_back({{a[0], a[1]}});
      } else if (draws && !trace.strokes.empty()) {
        trace.strokes.back().push_back({a[0], a[1]});
      }
      x = a[0];
      y = a[1];
    } else if (Is(call, "SET_SPINDLE_SPEED")) {
      speed = Arguments(call).back();
    } else if (Is(call, "START_SPINDLE_CLOCKWISE")) {
      spindleCw = true;
      spindleCcw = false;
    } else if (Is(call, "START_SPINDLE_COUNTERCLOCKWISE")) {
      spindleCcw = true;
      spindleCw = false;
    } else if (Is(call, "STOP_SPINDLE_TURNING")) {
      // M2 stops the spindle as it ends: the pen's state before that is what counts.
      if (!Is(run.calls[i - 1], "SET_FEED_RATE")) spindleCw = spindleCcw = false;
    } else if (Is(call, "DWELL")) {
      ++trace.dwells;
      trace.dwellSeconds.push_back(Arguments(call).front());
    } else if (Is(call, "SET_FEED_RATE")) {
      if (trace.firstFeedRate == SIZE_MAX) trace.firstFeedRate = i;
      trace.feedRates.push_back(Arguments(call).front());
    } else if (Is(call, "COMMENT")) {
      lastComment = call;
    } else if (Is(call, "PROGRAM_STOP")) {
      trace.pauseComments.push_back(lastComment);
    } else if (Is(call, "PROGRAM_END")) {
      break;
    }
    trace.endsUp = up();
  }
  // A traverse that draws nothing after it (the lift's own Z move) is no stroke.
  std::erase_if(trace.strokes, [](const std::vector<Point>& s) { return s.size() < 2; });
  return trace;
}

// The plot SVG's strokes, in the order of its paths, in the page's mm (y down).
Strokes SvgStrokes(const std::vector<uint8_t>& svg) {
  Strokes strokes;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(svg.data()),
                                         static_cast<qsizetype>(svg.size()));
  static const QRegularExpression path(QStringLiteral("<path d=\"([^\"]*)\""));
  for (auto match = path.globalMatch(text); match.hasNext();) {
    const QStringList words = match.next()
                                  .captured(1)
                                  .split(' ', Qt::SkipEmptyParts)
                                  .filter(QRegularExpression("^[-0-9.]"));
    std::vector<Point> stroke;
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
      stroke.push_back({words[i].toDouble(), words[i + 1].toDouble()});
    strokes.push_back(stroke);
  }
  return strokes;
}

// Where a page point lands for an origin, Y up the sheet.
Point OnMachine(Point p, GcodeOrigin origin, const PageSize& page) {
  switch (origin) {
    case GcodeOrigin::kLowerLeft:
      return {p.x, page.height - p.y};
    case GcodeOrigin::kUpperLeft:
      return {p.x, -p.y};
    case GcodeOrigin::kCentre:
      return {p.x - page.width / 2, page.height / 2 - p.y};
  }
  return p;
}

void ExpectSameStrokes(const Strokes& drawn, const Strokes& page, GcodeOrigin origin,
                       const PageSize& size) {
  ASSERT_EQ(drawn.size(), page.size());
  for (size_t s = 0; s < page.size(); ++s) {
    ASSERT_EQ(drawn[s].size(), page[s].size()) << "stroke " << s;
    for (size_t i = 0; i < page[s].size(); ++i) {
      const Point want = OnMachine(page[s][i], origin, size);
      EXPECT_NEAR(drawn[s][i].x, want.x, 0.001) << "stroke " << s << " point " << i;
      EXPECT_NEAR(drawn[s][i].y, want.y, 0.001) << "stroke " << s << " point " << i;
    }
  }
}

// The G-code as the output kinds table writes it, with these machine choices.
std::vector<uint8_t> Gcode(const Design& design, const PreparedPlot& plot,
                           const GcodeChoices& choices) {
  OutputChoices given;
  given.plot = &plot;
  given.gcode = &choices;
  return PlotKind(PlotFormat::kGcode).encode(design, given);
}

std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (const uint8_t b : bytes) {
    if (b == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  EXPECT_TRUE(line.empty()) << "the last line has no newline";
  return lines;
}

Design Sample(int32_t n) {
  Design design;
  design.layers.emplace_back();
  ApplySamplePreset(*FindSamplePreset(n), design.layers.front());
  return design;
}

// Three layers, each turned, scaled or repeated its own way, in colours of their own.
Design ThreeLayers() {
  Design design;
  DesignLayer bottom;
  bottom.g1 = 96;
  bottom.g2 = 30;
  bottom.copies = 3;
  design.layers.push_back(bottom);
  DesignLayer middle;
  middle.g1 = 105;
  middle.g2 = 36;
  middle.scalePercent = 60;
  middle.turnCentidegrees = 4500;
  middle.colors = {0x2060FF, 0x00AA00};
  design.layers.push_back(middle);
  DesignLayer top;
  top.g1 = 72;
  top.g2 = 30;
  top.hole = 6;
  top.scalePercent = 30;
  top.colors = {0x0088FF};
  design.layers.push_back(top);
  return design;
}

struct DesignCase {
  std::string name;
  Design design;
};

std::vector<DesignCase> DesignCases() {
  std::vector<DesignCase> cases;
  for (int32_t n = 0; n < kSampleCount; ++n)
    cases.push_back({"sample" + std::to_string(n), Sample(n)});
  cases.push_back({"three_layers", ThreeLayers()});
  return cases;
}

class GcodeDesignTest : public testing::TestWithParam<DesignCase> {};

// The defaults (Z lift, lower-left origin) on A4 with the legend's pen: rs274 reads the whole
// file, and what it draws is the plot SVG's strokes, Y flipped.
TEST_P(GcodeDesignTest, InterpreterDrawsThePlotsStrokes) {
  SKIP_WITHOUT_RS274();
  const Design& design = GetParam().design;
  const PlotChoices choices;
  const PreparedPlot plot = PreparePlot(design, choices);
  const std::vector<uint8_t> gcode = Gcode(design, plot, choices.gcode);
  for (const std::string& line : Lines(gcode))
    ASSERT_LE(line.size(), kGcodeLineLimit) << line;
  const Interpreted run = Interpret(gcode);
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  const Trace trace = Follow(run, choices.gcode.penLift);
  EXPECT_TRUE(trace.wrong.empty()) << trace.wrong.front();
  EXPECT_TRUE(trace.endsUp);
  ExpectSameStrokes(trace.strokes, SvgStrokes(EncodePlot(design, plot, PlotFormat::kSvg)),
                    GcodeOrigin::kLowerLeft, plot.fit.page);
  // A pen with nothing to draw is not asked for.
  const size_t inked = std::count_if(plot.pens.begin(), plot.pens.end(),
                                     [](const PlotPen& pen) { return !pen.strokes.empty(); });
  EXPECT_EQ(trace.pauseComments.size(), inked - 1);
}

INSTANTIATE_TEST_SUITE_P(Designs, GcodeDesignTest, testing::ValuesIn(DesignCases()),
                         [](const testing::TestParamInfo<DesignCase>& info) {
                           return info.param.name;
                         });

struct ProfileCase {
  const char* name;
  const char* lift;
  GcodeOrigin origin;
  std::optional<double> delay;
  double speed;          // mm/s
  double expectedDelay;  // the dwell written after each lift and drop
};

class GcodeProfileTest : public testing::TestWithParam<ProfileCase> {};

// Each profile lifts and drops the pen its own way, every origin places the same strokes, the
// dwells follow each lift and drop, the feed is said before the first feed in mm/min, and each
// pause names the pen that comes next.
TEST_P(GcodeProfileTest, PenMovesOriginAndPauses) {
  SKIP_WITHOUT_RS274();
  const ProfileCase& c = GetParam();
  Design design;
  DesignLayer layer;
  layer.colors = {0x0000FF, 0x00AA00, 0xFF0000};
  design.layers.push_back(layer);
  design.legend = false;
  PlotChoices choices;
  choices.gcode.penLift = *ParsePenLift(c.lift);
  choices.gcode.origin = c.origin;
  choices.gcode.penDelayS = c.delay;
  choices.gcode.speedMmPerS = c.speed;
  const PreparedPlot plot = PreparePlot(design, choices);
  ASSERT_EQ(plot.pens.size(), 3u);
  const std::vector<uint8_t> gcode = Gcode(design, plot, choices.gcode);
  const Interpreted run = Interpret(gcode);
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  const Trace trace = Follow(run, choices.gcode.penLift);
  EXPECT_TRUE(trace.wrong.empty()) << trace.wrong.front();
  EXPECT_TRUE(trace.endsUp);
  ExpectSameStrokes(trace.strokes, SvgStrokes(EncodePlot(design, plot, PlotFormat::kSvg)), c.origin,
                    plot.fit.page);

  // A lift before the first stroke, then a drop and a lift for each.
  size_t strokes = 0;
  for (const PlotPen& pen : plot.pens)
    strokes += pen.strokes.size();
  if (c.expectedDelay > 0) {
    EXPECT_EQ(trace.dwells, static_cast<int>(1 + 2 * strokes));
    for (const double seconds : trace.dwellSeconds)
      EXPECT_DOUBLE_EQ(seconds, c.expectedDelay);
  } else {
    EXPECT_EQ(trace.dwells, 0);
  }
  ASSERT_FALSE(trace.feedRates.empty());
  EXPECT_DOUBLE_EQ(trace.feedRates.front(), c.speed * 60);
  EXPECT_LT(trace.firstFeedRate, trace.firstFeed);

  ASSERT_EQ(trace.pauseComments.size(), 2u);
  EXPECT_NE(trace.pauseComments[0].find("pen 2 of 3: #00aa00"), std::string::npos)
      << trace.pauseComments[0];
  EXPECT_NE(trace.pauseComments[1].find("pen 3 of 3: #0000ff"), std::string::npos)
      << trace.pauseComments[1];

  // The file itself: millimetres and absolute first, F said once, M2 last.
  const std::vector<std::string> lines = Lines(gcode);
  const auto firstMove = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("G0") || l.starts_with("G1") || l.starts_with("M");
  });
  ASSERT_NE(firstMove, lines.end());
  EXPECT_EQ(*std::prev(firstMove), "G21 G90");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find(" F") != std::string::npos; }),
            1);
  EXPECT_EQ(lines.back(), "M2");
}

const ProfileCase kProfileCases[] = {
    {"z_lower_left", "z:5,0", GcodeOrigin::kLowerLeft, std::nullopt, 25, 0},
    {"z_negative_down_upper_left", "z:2.5,-0.75", GcodeOrigin::kUpperLeft, 0.2, 10, 0.2},
    {"servo_centre", "servo:30,90", GcodeOrigin::kCentre, std::nullopt, 40, 0.15},
    {"servo_inverted_no_delay", "SERVO:1000,0", GcodeOrigin::kLowerLeft, 0, 25, 0},
    {"laser_lower_left", "laser:800", GcodeOrigin::kLowerLeft, std::nullopt, 50, 0},
    {"laser_centre_delay", "laser:255.5", GcodeOrigin::kCentre, 0.05, 12.5, 0.05},
};

INSTANTIATE_TEST_SUITE_P(Profiles, GcodeProfileTest, testing::ValuesIn(kProfileCases),
                         [](const testing::TestParamInfo<ProfileCase>& info) {
                           return std::string(info.param.name);
                         });

// The design text comes back from the file's comments, as --like reads it, however long its
// lines are; a piece cut off or out of place is a damaged text, and G-code without the pieces
// carries nothing.
TEST(GcodeDesignTextTest, DesignComesBackFromTheComments) {
  QTemporaryDir dir;
  Design design = ThreeLayers();
  // Sixty-four colours make a line of hundreds of characters, in many pieces.
  design.layers[1].colors.clear();
  for (int i = 0; i < 64; ++i)
    design.layers[1].colors.push_back(static_cast<TColor>(i * 0x030507));
  const PlotChoices choices;
  const std::string path = dir.filePath("design.nc").toStdString();
  OutputChoices given;
  const PreparedPlot plot = PreparePlot(design, choices);
  given.plot = &plot;
  PlotKind(PlotFormat::kGcode).write(path, design, given);
  const auto read = ReadDesignFile(path);
  ASSERT_TRUE(std::holds_alternative<Design>(read)) << std::get<DesignTextError>(read).message;
  EXPECT_EQ(FormatDesign(std::get<Design>(read)), FormatDesign(design));

  const struct {
    const char* name;
    std::string file;
    bool readable;
    std::string message;  // when not
  } cases[] = {
      {"other comments first, CR LF lines",
       "(made elsewhere)\r\n(design: Gyrel 1.9.1.0; g1=96; g2=3)\r\n(design+ 0)\r\nG21\r\n", true,
       ""},
      {"piece not closed", "(x)\n(design: Gyrel 1.9.1.0; g1=96\nG21\n", false,
       "carries a damaged text"},
      {"continuation first", "(design+ Gyrel 1.9.1.0; g1=96)\nG21\n", false,
       "carries a damaged text"},
      {"no pieces", "(just a comment)\nG21 G90\nG0 X1 Y1\nM2\n", false, ""},
      {"pieces after the first command are not read", "(a)\nG21\n(design: Gyrel 1.9.1.0)\n", false,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.filePath("case.gcode").toStdString();
    Save(QString::fromStdString(file), {c.file.begin(), c.file.end()});
    const auto got = ReadDesignFile(file);
    ASSERT_EQ(std::holds_alternative<Design>(got), c.readable);
    if (c.readable) {
      EXPECT_EQ(std::get<Design>(got).layers.front().g2, 30);
    } else {
      const DesignTextError& error = std::get<DesignTextError>(got);
      if (c.message.empty()) {
        EXPECT_TRUE(error.carriesNothing) << error.message;
      } else {
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
      }
    }
  }
}

// The profile's text forms: read in any case, written back the same, refused with the reason.
TEST(GcodePenLiftTest, ReadWrittenAndChecked) {
  const struct {
    const char* text;
    bool read;
    const char* written;  // FormatPenLift of what was read
    const char* problem;  // "": none
  } cases[] = {
      {"servo:30,90", true, "servo:30,90", ""},
      {"Z:5,0", true, "z:5,0", ""},
      {"z:-1.5,-3.25", true, "z:-1.5,-3.25", ""},
      {"laser:1000", true, "laser:1000", ""},
      {"z:0,5", true, "z:0,5", "lifts the pen no higher than it drops it (UP > DOWN)"},
      {"servo:-5,90", true, "servo:-5,90", "sets a servo's S below 0"},
      {"servo:90,90", true, "servo:90,90", "lifts and drops the pen to the same S (UP != DOWN)"},
      {"servo:0,180", true, "servo:0,180", ""},
      {"laser:0", true, "laser:0", "burns with no power (POWER > 0)"},
      {"servo:30", false, "", ""},
      {"laser:", false, "", ""},
      {"z:5,", false, "", ""},
      {"z 5,0", false, "", ""},
      {"pen:5,0", false, "", ""},
      {"z:1e3,0", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<PenLift> lift = ParsePenLift(c.text);
    ASSERT_EQ(lift.has_value(), c.read);
    if (!lift) continue;
    EXPECT_EQ(FormatPenLift(*lift), c.written);
    EXPECT_EQ(PenLiftProblem(*lift).value_or(""), c.problem);
  }
}

}  // namespace
