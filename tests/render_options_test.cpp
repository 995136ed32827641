// gyrel-render's command line, good and bad, as one table: what each line renders, or the one
// line it is refused with and the exit status.
#include "render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "output/program_version.h"
#include "render/sweep.h"

namespace {

// What --like finds: one picture that carries everything, one that carries only its name's part.
std::optional<CarriedSettings> FakeReader(const std::string& path) {
  // The path is matched as plain text and no file is opened, so these tests need no pictures on
  // disk. The names must stay as the --like rows of the table spell them.
  if (path == "full.png") {
    // Each value here differs from what a bare command line gives (hole 10, Slow 1, step 1, side
    // in, movement real, background 0, 800x600), so a setting that --like fails to carry over
    // shows up in the summary.
    CarriedSettings c;
    // The step is held as its place in the list 1, 2, 3, 6, 9, 18, counted from 0: index 3 is step
    // 6. With hole 5, side 1 (out) and movement 0 (slipping) the name must end in _05310.
    c.g1 = 50, c.g2 = 60, c.hole = 5, c.slow = 7, c.colorStepIndex = 3, c.side = 1;
    c.movement = 0, c.background = 1, c.width = 640, c.height = 480;
    return c;
  }
  if (path == "Gyrel120041_07300.bmp") {
    // Slow, background and size stay unset, as a name has no room for them. The row that uses this
    // picture expects the defaults slow1 bg0 800x600 in their place.
    CarriedSettings c;
    c.g1 = 120, c.g2 = 41, c.hole = 7, c.colorStepIndex = 3, c.side = 0, c.movement = 0;
    return c;
  }
  // Any other path counts as unreadable, which must turn into a refusal with status 2. The rows
  // with 'notes.txt' and 'a\nb.png' rely on this.
  return std::nullopt;
}

// An accepted line in a few words: how many pictures, the first and last paths (which carry
// gears, hole, step, side and movement), and the settings no name carries.
std::string Summary(const RenderOptions& o) {
  // The pictures of a run are asked for by index, 0 to count - 1, so even the row of 801900
  // pictures (135 x 135 gears, 11 holes, 4 steps) builds the settings of just two of them.
  const int64_t count = RenderCount(o);
  const PictureSettings first = RenderSettings(o, 0);
  std::string text = std::to_string(count) + " " + RenderPath(o, first);
  // The last path pins down both the end of the ranges and the order of the sweep: gears 30,40,50
  // by 20-35/5 are 3 x 4 = 12 pictures, from 030020 to 050035. A single picture gets no second
  // path, as it would repeat the first.
  if (count > 1) text += " .. " + RenderPath(o, RenderSettings(o, count - 1));
  // These come from the first picture alone; a later picture that differed in them would not show
  // in the summary.
  text += " slow" + std::to_string(first.slow) + " bg" + std::to_string(first.background) + " " +
          std::to_string(first.width) + "x" + std::to_string(first.height);
  // Flags appear only when set, so a row without these words also checks that they are off. The
  // number of jobs and the format are not in the text; the next test looks at those.
  if (o.antialias) text += " antialias";
  if (o.quiet) text += " quiet";
  return text;
}

// One row of the table. The sign of the status picks the check: below 0 the line must parse and
// its summary is compared, otherwise it must be refused with exactly this status and message.
struct LineCase {
  // Without the program name, which the loop puts in front; an empty list is therefore the bare
  // command.
  std::vector<QString> args;
  int status;        // -1: accepted
  std::string text;  // the summary when accepted, else the message
};

// Each row is parsed on its own with FakeReader, and its whole text is compared, so a changed word
// in a message or a changed digit in a file name fails the row.
TEST(RenderOptions, CommandLines) {
  // To work out a name by hand: three digits for each gear, then after the underscore two for the
  // hole and one each for step index, side and movement. Gears 30 and 144, hole 0, step 18 (index
  // 5), side out (1) and movement slipping (0) give Gyrel030144_00510. When --like, --sample and
  // single options meet, the later of these three wins setting by setting: full.png with sample 1,
  // hole 3 and 100x100 keeps only slow7 and bg1 from the picture.
  const LineCase cases[] = {
      // Defaults: the window's start-up state, Slow 1 as Save.
      {{}, -1, "1 Gyrel100043_10001.png slow1 bg0 800x600"},
      {{"--gear1", "30", "--gear2", "144", "--hole", "0", "--slow", "100", "--step", "18", "--side",
        "out", "--movement", "slipping", "--background", "white", "--size", "16x16384"},
       -1,
       "1 Gyrel030144_00510.png slow100 bg1 16x16384"},
      {{"--gear1=144", "--gear2=10", "--step=9", "--size=16384x16"},
       -1,
       "1 Gyrel144010_10401.png slow1 bg0 16384x16"},
      {{"--gear1", "010", "--hole", "00"}, -1, "1 Gyrel010043_00001.png slow1 bg0 800x600"},
      {{"--gear1", "10", "--gear1", "20"}, -1, "1 Gyrel020043_10001.png slow1 bg0 800x600"},
      {{"--side", "in", "--movement", "real", "--background", "black"},
       -1,
       "1 Gyrel100043_10001.png slow1 bg0 800x600"},
      {{"--sample", "0"}, -1, "1 Gyrel130044_08501.png slow1 bg0 800x600"},
      {{"--sample", "10"}, -1, "1 Gyrel120041_07300.png slow1 bg0 800x600"},
      {{"--gear1", "50", "--sample", "0"}, -1, "1 Gyrel050044_08501.png slow1 bg0 800x600"},
      {{"--sample", "2", "--side", "in", "--step", "1"},
       -1,
       "1 Gyrel124034_10001.png slow1 bg0 800x600"},
      // --like, then --sample, then the single options.
      {{"--like", "full.png"}, -1, "1 Gyrel050060_05310.png slow7 bg1 640x480"},
      {{"--like", "Gyrel120041_07300.bmp"}, -1, "1 Gyrel120041_07300.png slow1 bg0 800x600"},
      {{"--like", "full.png", "--sample", "1", "--hole", "3", "--size", "100x100"},
       -1,
       "1 Gyrel128021_03201.png slow7 bg1 100x100"},
      // Output and format.
      {{"-o", "picture.svg"}, -1, "1 picture.svg slow1 bg0 800x600"},
      {{"--output", "dir/picture.PDF"}, -1, "1 dir/picture.PDF slow1 bg0 800x600"},
      {{"-o", "picture"}, -1, "1 picture slow1 bg0 800x600"},
      {{"-o", "picture.jpg", "--format", "png"}, -1, "1 picture.jpg slow1 bg0 800x600"},
      {{"--format", "bmp"}, -1, "1 Gyrel100043_10001.bmp slow1 bg0 800x600"},
      {{"--format", "pdf", "-o", "x.png"}, -1, "1 x.png slow1 bg0 800x600"},
      {{"--antialias", "-q", "-j", "3"},
       -1,
       "1 Gyrel100043_10001.png slow1 bg0 800x600 antialias quiet"},
      {{"-qj2"}, -1, "1 Gyrel100043_10001.png slow1 bg0 800x600 quiet"},
      // Sweeps: the directory is -o, else the current one; the format is --format, else png.
      {{"--gear1", "30,40,50", "--gear2", "20-35/5", "-o", "sweep"},
       -1,
       "12 sweep/Gyrel030020_10001.png .. sweep/Gyrel050035_10001.png slow1 bg0 800x600"},
      {{"--gear1", "30,40", "--format", "svg"},
       -1,
       "2 Gyrel030043_10001.svg .. Gyrel040043_10001.svg slow1 bg0 800x600"},
      {{"--gear1", "30-30", "-o", "sweep.png"},
       -1,
       "1 sweep.png/Gyrel030043_10001.png slow1 bg0 800x600"},
      {{"--step", "1,2,3,6,9,18", "--hole", "0-10/5"},
       -1,
       "18 Gyrel100043_00001.png .. Gyrel100043_10501.png slow1 bg0 800x600"},
      {{"--sample", "0-10"},
       -1,
       "11 Gyrel130044_08501.png .. Gyrel120041_07300.png slow1 bg0 800x600"},
      {{"--sample", "1,6", "--gear1", "30-40/10", "--slow", "9"},
       -1,
       "4 Gyrel030021_10201.png .. Gyrel040021_10200.png slow9 bg0 800x600"},
      {{"--gear1", "10-144", "--gear2", "10-144", "--hole", "0-10", "--step", "1,2,3,6"},
       -1,
       "801900 Gyrel010010_00001.png .. Gyrel144144_10301.png slow1 bg0 800x600"},

      // Values out of range or malformed.
      {{"--gear1", "200"}, 2, "gyrel-render: --gear1: '200' is not in 10..144"},
      {{"--gear2", "9"}, 2, "gyrel-render: --gear2: '9' is not in 10..144"},
      {{"--gear1", "99999999999"}, 2, "gyrel-render: --gear1: '99999999999' is not in 10..144"},
      {{"--gear1", "12x"}, 2, "gyrel-render: --gear1: '12x' is not a whole number in 10..144"},
      {{"--gear1", " 12"}, 2, "gyrel-render: --gear1: ' 12' is not a whole number in 10..144"},
      {{"--gear1", "1e3"}, 2, "gyrel-render: --gear1: '1e3' is not a whole number in 10..144"},
      {{"--gear1", "+50"}, 2, "gyrel-render: --gear1: '+50' is not a whole number in 10..144"},
      {{"--hole", "-1"},
       2,
       "gyrel-render: --hole: '-1' is not N, N-M or N-M/S with values in 0..10"},
      {{"--hole", "11"}, 2, "gyrel-render: --hole: '11' is not in 0..10"},
      {{"--slow", "0"}, 2, "gyrel-render: --slow: '0' is not in 1..100"},
      {{"--slow", "101"}, 2, "gyrel-render: --slow: '101' is not in 1..100"},
      {{"--step", "4"}, 2, "gyrel-render: --step: '4' is not one of 1, 2, 3, 6, 9 or 18"},
      {{"--step", "1-6"},
       2,
       "gyrel-render: --step: 4 (from '1-6') is not one of 1, 2, 3, 6, 9 or 18"},
      {{"--sample", "11"}, 2, "gyrel-render: --sample: '11' is not in 0..10"},
      {{"--side", "up"}, 2, "gyrel-render: --side: 'up' is not in or out"},
      {{"--side", "IN"}, 2, "gyrel-render: --side: 'IN' is not in or out"},
      {{"--movement", "1"}, 2, "gyrel-render: --movement: '1' is not slipping or real"},
      {{"--background", ""},
       2,
       "gyrel-render: --background: '' is not black, white, #rrggbb or none"},
      {{"--size", "15x600"},
       2,
       "gyrel-render: --size: '15x600' is not WxH with each side in 16..16384"},
      {{"--size", "800x16385"},
       2,
       "gyrel-render: --size: '800x16385' is not WxH with each side in 16..16384"},
      {{"--size", "800*600"},
       2,
       "gyrel-render: --size: '800*600' is not WxH with each side in 16..16384"},
      {{"--size", "800x600x1"},
       2,
       "gyrel-render: --size: '800x600x1' is not WxH with each side in 16..16384"},
      {{"--size", "x600"},
       2,
       "gyrel-render: --size: 'x600' is not WxH with each side in 16..16384"},
      {{"--size", "99999999999x600"},
       2,
       "gyrel-render: --size: '99999999999x600' is not WxH with each side in 16..16384"},
      {{"-j", "0"}, 2, "gyrel-render: --jobs: '0' is not in 1..256"},
      {{"--jobs", "257"}, 2, "gyrel-render: --jobs: '257' is not in 1..256"},
      {{"-j", "two"}, 2, "gyrel-render: --jobs: 'two' is not in 1..256"},
      {{"--format", "gif"}, 2, "gyrel-render: --format: 'gif' is not bmp, png, svg, pdf or gyrel"},
      {{"--format", "PNG"}, 2, "gyrel-render: --format: 'PNG' is not bmp, png, svg, pdf or gyrel"},
      {{"-o", "picture.jpg"},
       2,
       "gyrel-render: --output: 'picture.jpg' does not end in .bmp, .png, .svg, .pdf or .gyrel "
       "(--format writes it all the same)"},
      {{"-o", ""}, 2, "gyrel-render: --output: the path is empty"},
      {{"--like", "notes.txt"},
       2,
       "gyrel-render: --like: 'notes.txt' is neither a picture Gyrel wrote nor a Gyrel name"},
      // Forms of the command line itself.
      {{"--gear1"}, 2, "gyrel-render: --gear1: missing value (10..144)"},
      {{"--size"}, 2, "gyrel-render: --size: missing value (WxH)"},
      {{"-q", "-j"}, 2, "gyrel-render: -j: missing value (1..256)"},
      {{"--gear1="}, 2, "gyrel-render: --gear1: missing value (10..144)"},
      {{"--colour", "red"}, 2, "gyrel-render: unknown option '--colour' (see --help)"},
      {{"-x"}, 2, "gyrel-render: unknown option '-x' (see --help)"},
      {{"-gear1", "30"}, 2, "gyrel-render: unknown option '-g' (see --help)"},
      {{"picture.png"}, 2, "gyrel-render: unexpected argument 'picture.png' (see --help)"},
      {{"--", "--gear1"}, 2, "gyrel-render: unexpected argument '--gear1' (see --help)"},
      {{"--quiet=yes"}, 2, "gyrel-render: --quiet: takes no value"},
      // Found by the fuzzer: a refusal stays one line, and names what was wrong.
      {{"\n"}, 2, "gyrel-render: unexpected argument '\\n' (see --help)"},
      {{"--like", "a\nb.png"},
       2,
       "gyrel-render: --like: 'a\\nb.png' is neither a picture Gyrel wrote nor a Gyrel name"},
      {{"-qo"}, 2, "gyrel-render: -qo: missing value (PATH)"},
      {{"-v=x\no"}, 2, "gyrel-render: Unexpected value after '-v'."},
      {{"-v=x", "--", "--foo\nbar=1"}, 2, "gyrel-render: Unexpected value after '-v'."},
      // Sweeps refused before anything is written.
      {{"--gear1", "30,,40"}, 2, "gyrel-render: --gear1: empty item in '30,,40' (10..144)"},
      {{"--gear1", "60-30"}, 2, "gyrel-render: --gear1: range '60-30' runs backwards (10..144)"},
      {{"--gear2", "30-60/0"}, 2, "gyrel-render: --gear2: step '0' in '30-60/0' is not in 1..134"},
      {{"--gear1", "30-150"}, 2, "gyrel-render: --gear1: '150' is not in 10..144"},
      {{"--gear1", "30,30"}, 2, "gyrel-render: --gear1: 30 is given twice in '30,30'"},
      {{"--gear1", "10-144", "--gear2", "10-144", "--hole", "0-10", "--step", "1,2,3,6,9,18"},
       2,
       "gyrel-render: the sweep would write 1202850 pictures, more than 1000000"},
      {{"--slow", "1,2"},
       2,
       "gyrel-render: --slow 1 and 2 would both be written as Gyrel100043_10001.png; the file "
       "name cannot tell them apart"},
      {{"--sample", "3,8", "--movement", "slipping", "--format", "bmp"},
       2,
       "gyrel-render: --sample 3 and 8 would both be written as Gyrel048098_09500.bmp; the file "
       "name cannot tell them apart"},
  };
  for (const LineCase& c : cases) {
    // The program name takes the first place, as in argv, and is not one of the arguments under
    // test.
    QStringList args = {"gyrel-render"};
    for (const QString& a : c.args)
      args << a;
    // All rows share one test, so the trace is what tells which line failed. An empty argument
    // shows only as an extra space.
    SCOPED_TRACE(args.join(' ').toStdString());
    const auto result = ParseRenderOptions(args, FakeReader);
    if (c.status < 0) {
      // This has to be an ASSERT: std::get below throws when the variant holds the other type. The
      // message after << is evaluated only on failure, when the result is a refusal and its text
      // says why. A failure here ends the test, so later rows are not run.
      ASSERT_TRUE(std::holds_alternative<RenderOptions>(result))
          << std::get<CommandLineExit>(result).text;
      EXPECT_EQ(Summary(std::get<RenderOptions>(result)), c.text);
    } else {
      ASSERT_TRUE(std::holds_alternative<CommandLineExit>(result));
      EXPECT_EQ(std::get<CommandLineExit>(result).status, c.status);
      // The comparison is exact, so the message must come without a line end of its own, and a
      // line break inside an argument must appear as the two characters \n.
      EXPECT_EQ(std::get<CommandLineExit>(result).text, c.text);
    }
  }
}

// What the table's summary leaves out: formats, jobs and flags.
TEST(RenderOptions, FormatJobsAndFlags) {
  // A line that must be accepted, with the two results that can differ from row to row; jobs and
  // flags are the same check for all rows.
  struct Case {
    std::vector<QString> args;
    PictureFormat format;
    bool sweep;
  };
  // The format comes from --format first, then from the ending of -o in any letter case, then PNG.
  // In a sweep -o is a directory, so sweep.pdf does not choose PDF. A range makes a sweep even
  // when it holds one value, as 5-5 does.
  const Case cases[] = {
      {{}, PictureFormat::kPng, false},
      {{"-o", "a.bmp"}, PictureFormat::kBmp, false},
      {{"-o", "a.Svg"}, PictureFormat::kSvg, false},
      {{"-o", "a.pdf"}, PictureFormat::kPdf, false},
      {{"-o", "a.pdf", "--format", "svg"}, PictureFormat::kSvg, false},
      {{"-o", "sweep.pdf", "--gear1", "30,40"}, PictureFormat::kPng, true},
      {{"--hole", "5-5"}, PictureFormat::kPng, true},
  };
  for (const Case& c : cases) {
    QStringList args = {"gyrel-render"};
    for (const QString& a : c.args)
      args << a;
    SCOPED_TRACE(args.join(' ').toStdString());
    const auto result = ParseRenderOptions(args, FakeReader);
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(result));
    const RenderOptions& o = std::get<RenderOptions>(result);
    EXPECT_EQ(o.format, c.format);
    EXPECT_EQ(o.sweep, c.sweep);
    // No row gives -j, and the default follows the machine's cores, so only the lower bound holds
    // everywhere.
    EXPECT_GE(o.jobs, 1);
    // No row sets either flag, so these two lines check the defaults.
    EXPECT_FALSE(o.antialias);
    EXPECT_FALSE(o.quiet);
  }
  // An exact number can be checked only when the line gives one; this also covers the form with an
  // equals sign.
  const auto jobs = ParseRenderOptions({"gyrel-render", "--jobs=7"}, FakeReader);
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(jobs));
  EXPECT_EQ(std::get<RenderOptions>(jobs).jobs, 7);
}

TEST(RenderOptions, HelpAndVersionEndTheLineWithStatusZero) {
  // The 500 is out of range and would be refused with status 2 on its own. --help must win
  // although it comes after the bad value, so that a user with a wrong line can still read the
  // help.
  const auto help = ParseRenderOptions({"gyrel-render", "--gear1", "500", "--help"}, FakeReader);
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(help));
  EXPECT_EQ(std::get<CommandLineExit>(help).status, 0);
  // Only these fragments are looked for, which leaves the rest of the help free to be reworded.
  // They tie the ranges and choices shown to users to the ones the table above enforces, such as
  // 10..144 for a gear.
  for (const char* option : {"--gear1 <10..144>", "--step <1|2|3|6|9|18>", "--like <FILE>",
                             "-o, --output <PATH>", "-j, --jobs <1..256>", "--antialias"}) {
    // Streaming the option names the missing fragment, since the loop has no trace.
    EXPECT_NE(std::get<CommandLineExit>(help).text.find(option), std::string::npos) << option;
  }

  const auto version = ParseRenderOptions({"gyrel-render", "--version"}, FakeReader);
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(version));
  EXPECT_EQ(std::get<CommandLineExit>(version).status, 0);
  // The expected text is built from ProgramVersion(), so a new version number needs no change
  // here.
  EXPECT_EQ(std::get<CommandLineExit>(version).text, "gyrel-render " + ProgramVersion());
}

}  // namespace
