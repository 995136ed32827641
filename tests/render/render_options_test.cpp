// gyrel-render's command line, good and bad, as one table: what each line renders, or the one
// line it is refused with and the exit status.
#include "render/options/render_options.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "output/program_version.h"
#include "render/sweep.h"
#include "tests/support/command_line_cases.h"
#include "tests/support/row_name.h"

namespace {

// What --like finds: one picture that carries everything, one that carries only its name's part,
// and files the system will not let it read.
PictureFileSettings FakeReader(const std::string& path) {
  // Each field set here differs from the start-up state that the empty row shows (gears 100 and
  // 43, hole 10, slow 1, step index 0, side 0, movement 1, background 0, 800x600). A field that
  // --like failed to carry over would therefore show in the row's summary, which is "1
  // Gyrel050060_05310.png slow7 bg1 640x480" when all of them arrive.
  if (path == "full.png") {
    CarriedSettings c;
    c.g1 = 50, c.g2 = 60, c.hole = 5, c.slow = 7, c.colorStepIndex = 3, c.side = 1;
    c.movement = 0, c.background = 1, c.width = 640, c.height = 480;
    return {c, 0};
  }
  // Slow, background and size stay unset, so they must fall back to the start-up values: the row
  // for this file expects slow1 bg0 800x600. It also expects a .png path, because the format is
  // not taken over from the .bmp that was named.
  if (path == "Gyrel120041_07300.bmp") {
    CarriedSettings c;
    c.g1 = 120, c.g2 = 41, c.hole = 7, c.colorStepIndex = 3, c.side = 0, c.movement = 0;
    return {c, 0};
  }
  // With no settings, the second member holds the errno value, and the refusal must end in the
  // system's text for it. That is why the rows for these paths build their message with Reason
  // rather than writing it out.
  if (path == "Gyrel100043_10001.png") return {std::nullopt, ENOENT};
  if (path == "locked.png") return {std::nullopt, EACCES};
  if (path == "folder") return {std::nullopt, EISDIR};
  // Neither settings nor an error: the file could be read, but nothing in it or in its name was of
  // use. The parser has to tell this from the errno cases above, and answers it with "is neither a
  // picture Gyrel wrote nor a Gyrel name".
  return {};
}

// An accepted line in a few words: how many pictures, the first and last paths (which carry
// gears, hole, step, side and movement), and the settings no name carries.
std::string Summary(const RenderOptions& o) {
  // Paths are taken at both ends of a sweep, but slow, background and size come from render 0
  // alone. So the row for --slow 1,2 ends in "slow1", and its second value can be seen only in the
  // last path, Gyrel100043_10001_slow2.png.
  const int64_t count = RenderCount(o);
  const PictureSettings first = RenderSettings(o, 0);
  std::string text = std::to_string(count) + " " + RenderPath(o, 0);
  // The second path depends on the count and not on whether the line was a sweep: --gear1 30-30 is
  // a sweep of one picture and prints one path. The index runs from 0, so the last render is count
  // - 1.
  if (count > 1) text += " .. " + RenderPath(o, count - 1);
  text += " slow" + std::to_string(first.slow) + " bg" + std::to_string(first.background) + " " +
          std::to_string(first.width) + "x" + std::to_string(first.height);
  // Flags are added only when set and in this fixed order, whatever the order on the command line,
  // so a row must spell them as antialias, quiet, force, stdout.
  if (o.antialias) text += " antialias";
  if (o.quiet) text += " quiet";
  if (o.force) text += " force";
  if (o.toStdout) text += " stdout";
  return text;
}

// Each row is accepted with the summary above or refused with its status and message.
class RenderOptionsLine : public testing::TestWithParam<LineCase> {};

// This one test body serves both tables that are instantiated for the fixture, so a change to
// FakeReader or Summary changes what the rows of both have to say.
TEST_P(RenderOptionsLine, Parses) {
  CheckLine(GetParam(), FakeReader, Summary);
}

// The wording of strerror differs between systems, so the expected text is made from the same
// errno that FakeReader returns instead of being written into the row.
std::string Reason(int error) {
  return std::strerror(error);
}

// A row holds the arguments without the program's name, then -1 for an accepted line or else the
// exit status, then the summary or the message. In a path, the digits after Gyrel are three for
// each gear, and those after the underscore are two for the hole and one each for step index, side
// and movement. Hole 0, step 18, side out and slipping give 00510: 18 is at index 5 of 1, 2, 3, 6,
// 9, 18.
std::vector<LineCase> CommandLineRows() {
  // Counts in the sweep rows are products of the value lists: 30,40,50 with 20-35/5 is 3 x 4 = 12.
  // Gears 10-144 twice, holes 0-10 and four steps give 135 x 135 x 11 x 4 = 801900, under the
  // limit of 1000000; all six steps give 1202850 and are refused. A gear's range step stops at
  // 134, which is 144 - 10. Two renders that would share a file name are refused as well, unless
  // the swept option adds its value to the name, as slow does.
  return {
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
      {{"-o", "picture.jpg", "--format", "png"}, -1, "1 picture.jpg slow1 bg0 800x600"},
      {{"--format", "bmp"}, -1, "1 Gyrel100043_10001.bmp slow1 bg0 800x600"},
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
      {{"--gear1", "30-30", "-o", "sweep.jpg"},
       -1,
       "1 sweep.jpg/Gyrel030043_10001.png slow1 bg0 800x600"},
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
      {{"--format", "gif"},
       2,
       "gyrel-render: --format: 'gif' is not bmp, png, svg, pdf, gyrel, plt, hpgl, thr, gcode, nc "
       "or ngc"},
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
      // Save's name carries no Slow: a sweep of it names each file's value.
      {{"--slow", "1,2"},
       -1,
       "2 Gyrel100043_10001_slow1.png .. Gyrel100043_10001_slow2.png slow1 bg0 800x600"},
      {{"--sample", "3,8", "--movement", "slipping", "--format", "bmp"},
       2,
       "gyrel-render: --sample 3 and 8 would both be written as Gyrel048098_09500.bmp; the file "
       "name cannot tell them apart"},
  };
}
// ValuesIn copies the rows, so the vector may be a temporary. The first argument is a prefix for
// the test names and has to differ from that of the other table run through this fixture.
INSTANTIATE_TEST_SUITE_P(CommandLines, RenderOptionsLine, testing::ValuesIn(CommandLineRows()),
                         LineName);

// Where -o sends the pictures, the format it implies, words in any case, --like's files and the
// options Qt would add: each refusal names what is wrong and how to put it right.
std::vector<LineCase> OutputWordsAndLikeRows() {
  // For a sweep, x.png is refused as a folder while x.png/ is accepted, so the trailing slash
  // decides. The earlier table accepts sweep.jpg, since .jpg is no format the program writes.
  // Refusals quote the value as typed ('BMP', '.PDF') although the matching ignores case. A
  // control character is refused and shown escaped, so the message itself stays on one line;
  // letters outside ASCII pass unchanged.
  return {
      // Words in any case, as the settings text reads them.
      {{"--side", "IN", "--movement", "Slipping", "--background", "White"},
       -1,
       "1 Gyrel100043_10000.png slow1 bg1 800x600"},
      {{"--format", "SVG"}, -1, "1 Gyrel100043_10001.svg slow1 bg0 800x600"},
      {{"-o", "x.PNG", "--format", "Png"}, -1, "1 x.PNG slow1 bg0 800x600"},
      {{"--side", "inn"}, 2, "gyrel-render: --side: 'inn' is not in or out"},
      // An extension and --format must agree; no extension needs --format.
      {{"--format", "svg", "-o", "x.png"},
       2,
       "gyrel-render: --format: 'svg' clashes with the extension of 'x.png'; drop --format or "
       "change the extension"},
      {{"-o", "x.Pdf", "--format", "BMP"},
       2,
       "gyrel-render: --format: 'BMP' clashes with the extension of 'x.Pdf'; drop --format or "
       "change the extension"},
      {{"-o", "out"},
       2,
       "gyrel-render: --output: 'out' has no extension; end it in .bmp, .png, .svg, .pdf or "
       ".gyrel, "
       "or give --format"},
      {{"-o", "some.dir/out"},
       2,
       "gyrel-render: --output: 'some.dir/out' has no extension; end it in .bmp, .png, .svg, "
       ".pdf or .gyrel, or give --format"},
      {{"-o", "out", "--format", "bmp"}, -1, "1 out slow1 bg0 800x600"},
      // A folder takes Save's name; a missing one is made when the picture is written.
      {{"-o", "pictures/"}, -1, "1 pictures/Gyrel100043_10001.png slow1 bg0 800x600"},
      {{"-o", "new/pictures/", "--format", "pdf"},
       -1,
       "1 new/pictures/Gyrel100043_10001.pdf slow1 bg0 800x600"},
      // Standard output.
      {{"-o", "-", "--format", "svg"}, -1, "1 - slow1 bg0 800x600 stdout"},
      {{"-o", "-"},
       2,
       "gyrel-render: --output: '-' writes to standard output; give --format as well"},
      {{"-o", "-", "--format", "png", "--gear1", "30,40"},
       2,
       "gyrel-render: --output: a sweep cannot write to standard output; name a folder"},
      // A sweep's -o is a folder, not a picture.
      {{"--gear1", "30,40", "-o", "x.png"},
       2,
       "gyrel-render: --output: a sweep writes into a folder, and 'x.png' is named like a "
       "picture; name the folder without .png"},
      {{"--hole", "1-2", "-o", "sweeps/X.PDF"},
       2,
       "gyrel-render: --output: a sweep writes into a folder, and 'sweeps/X.PDF' is named like "
       "a picture; name the folder without .PDF"},
      {{"--gear1", "30,40", "-o", "x.png/"},
       -1,
       "2 x.png/Gyrel030043_10001.png .. x.png/Gyrel040043_10001.png slow1 bg0 800x600"},
      // The files written are listed one per line, so no name may break a line.
      {{"-o", "a\nb.png"},
       2,
       "gyrel-render: --output: 'a\\nb.png' holds a control character; name the file without "
       "one (the files written are listed one per line)"},
      {{"--gear1", "30,40", "-o", "sweep\r"},
       2,
       "gyrel-render: --output: 'sweep\\r' holds a control character; name the file without one "
       "(the files written are listed one per line)"},
      {{"-o", "tab\t.png"},
       2,
       "gyrel-render: --output: 'tab\\t.png' holds a control character; name the file without "
       "one (the files written are listed one per line)"},
      {{"-o", QString::fromUtf8("\x7f.png")},
       2,
       "gyrel-render: --output: '\\x7f.png' holds a control character; name the file without "
       "one (the files written are listed one per line)"},
      {{"-o", QString::fromUtf8("ünïcode.png")}, -1, "1 ünïcode.png slow1 bg0 800x600"},
      // --like names an existing file; the system's reason when it cannot be read.
      {{"--like", "Gyrel100043_10001.png"},
       2,
       "gyrel-render: --like: 'Gyrel100043_10001.png': " + Reason(ENOENT)},
      {{"--like", "locked.png"}, 2, "gyrel-render: --like: 'locked.png': " + Reason(EACCES)},
      {{"--like", "folder"}, 2, "gyrel-render: --like: 'folder': " + Reason(EISDIR)},
      // Help lists what gyrel-render takes; Qt's own options are none of it.
      {{"--help-all"}, 2, "gyrel-render: unknown option '--help-all' (see --help)"},
      {{"-platform", "xcb"}, 2, "gyrel-render: unknown option '-p' (see --help)"},
      {{"--force", "--gear1", "30,40"},
       -1,
       "2 Gyrel030043_10001.png .. Gyrel040043_10001.png slow1 bg0 800x600 force"},
  };
}
// A second instantiation of the same fixture: these rows go through the same CheckLine call,
// reader and summary as the first table, under their own prefix.
INSTANTIATE_TEST_SUITE_P(OutputWordsAndLike, RenderOptionsLine,
                         testing::ValuesIn(OutputWordsAndLikeRows()), LineName);

// What the table's summary leaves out: formats, jobs and flags.
struct FormatCase {
  // Holds what follows the program's name; the test body puts "gyrel-render" in front before it
  // parses.
  std::vector<QString> args;
  PictureFormat format;
  // True when the line uses the list or range form, even for a single value: 5-5 sweeps one hole.
  // It matters because a sweep treats -o as a folder and not as a file.
  bool sweep;
};

// The rows cover each way to a format: none given falls back to PNG, an extension decides in any
// letter case, and --format settles an extension that is no known format, as in a.data. In the
// sweep row the name "sweep" has no extension, yet it needs no --format, because it is a folder
// and the pictures in it default to PNG.
const FormatCase kFormatRows[] = {
    {{}, PictureFormat::kPng, false},
    {{"-o", "a.bmp"}, PictureFormat::kBmp, false},
    {{"-o", "a.Svg"}, PictureFormat::kSvg, false},
    {{"-o", "a.pdf"}, PictureFormat::kPdf, false},
    {{"-o", "a.PDF", "--format", "pdf"}, PictureFormat::kPdf, false},
    {{"-o", "a.data", "--format", "svg"}, PictureFormat::kSvg, false},
    {{"-o", "sweep", "--gear1", "30,40"}, PictureFormat::kPng, true},
    {{"--hole", "5-5"}, PictureFormat::kPng, true},
};

// A GoogleTest fixture carries one parameter type, so FormatCase rows need a class of their own
// and cannot share RenderOptionsLine.
class RenderOptionsFormat : public testing::TestWithParam<FormatCase> {};

// Checks the parsed fields directly where the summary text says nothing: the kind, the sweep flag
// and the defaults of what the rows leave out.
TEST_P(RenderOptionsFormat, FormatJobsAndFlags) {
  QStringList args = {"gyrel-render"};
  for (const QString& a : GetParam().args)
    args << a;
  const auto result = ParseRenderOptions(args, FakeReader);
  // This has to stop the test on a refusal, since std::get on the other alternative would throw.
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(result));
  const RenderOptions& o = std::get<RenderOptions>(result);
  // Kinds are compared by address. This holds as long as PictureKind returns a reference to one
  // lasting object for each format; returning a fresh object each time would break the comparison.
  EXPECT_EQ(o.kind, &PictureKind(GetParam().format));
  EXPECT_EQ(o.sweep, GetParam().sweep);
  // No row gives -j, so this is the default number of jobs. Only its lower bound is checked, which
  // leaves the default free to be any usable count.
  EXPECT_GE(o.jobs, 1);
  EXPECT_FALSE(o.antialias);
  EXPECT_FALSE(o.quiet);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RenderOptionsFormat, testing::ValuesIn(kFormatRows),
    [](const testing::TestParamInfo<FormatCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name and wants each
      // name once, so the joined arguments go through RowName first. The row without arguments
      // hands it an empty string.
      return RowName(
          QStringList(info.param.args.begin(), info.param.args.end()).join(' ').toStdString());
    });

TEST(RenderOptions, JobsTakesItsNumber) {
  // Uses the joined form --jobs=7, beside the forms -j 3 and -qj2 in the table, whose summary does
  // not show the number.
  const auto jobs = ParseRenderOptions({"gyrel-render", "--jobs=7"}, FakeReader);
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(jobs));
  EXPECT_EQ(std::get<RenderOptions>(jobs).jobs, 7);
}

TEST(RenderOptions, HelpAndVersionEndTheLineWithStatusZero) {
  // A gear of 500 is out of 10..144 and would be refused with status 2 by itself. With --help on
  // the same line the help must win, so help is looked for before the values are checked.
  const auto help = ParseRenderOptions({"gyrel-render", "--gear1", "500", "--help"}, FakeReader);
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(help));
  EXPECT_EQ(std::get<CommandLineExit>(help).status, 0);
  // Each entry pairs an option with the values shown for it, so a range or word list that changes
  // in the parser has to change here too. The strings are searched for one by one, which leaves
  // their order and the text between them open.
  for (const char* option :
       {"--gear1 <10..144>", "--step <1|2|3|6|9|18>", "--like <FILE>", "-o, --output <PATH>",
        "-j, --jobs <1..256>", "--antialias", "--force", "-h, --help"}) {
    EXPECT_NE(std::get<CommandLineExit>(help).text.find(option), std::string::npos) << option;
  }
  // Qt's command line parser can add --help-all of its own; the table refuses it as unknown, so
  // the help must not offer it either.
  EXPECT_EQ(std::get<CommandLineExit>(help).text.find("help-all"), std::string::npos);

  const auto version = ParseRenderOptions({"gyrel-render", "--version"}, FakeReader);
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(version));
  EXPECT_EQ(std::get<CommandLineExit>(version).status, 0);
  // The whole text is compared, so nothing may follow the version, not even a line break.
  EXPECT_EQ(std::get<CommandLineExit>(version).text, "gyrel-render " + ProgramVersion());
}

}  // namespace

namespace {

// What --like finds in a design: a .gyrel file of three layers, one with a background of none,
// one of as many layers as a design may have, and one refused as ReadDesignFile refuses it.
std::variant<Design, DesignTextError> DesignReader(const std::string& path) {
  // One design of three layers is built first and then cut down or extended for each path. The
  // single-layer files therefore keep layer 0, with its gear of 120, six copies and one colour,
  // and the rows expect "copies=6; colours=#ff0000" from them.
  Design d;
  d.layers.resize(3);
  d.layers[0].g1 = 120;
  d.layers[0].copies = 6;
  // Red sits in the lowest byte: 0x000000FF is written as #ff0000, and the background 0x00302010
  // below as #102030. Typing a colour here in the order of its text would swap red and blue.
  d.layers[0].colors = {0x000000FF};
  d.layers[1].g1 = 96;
  d.layers[1].g2 = 30;
  // Hidden layers have to survive --like: the design text ends this layer's line in "hidden=yes",
  // and the layer still counts towards the limit on layers.
  d.layers[2].hidden = true;
  if (path == "three.gyrel") return d;
  if (path == "none.gyrel") {
    // A background of none must be kept through --like and must be checked against the format
    // afterwards, so the same file is refused with -o x.bmp but accepted for BMP once --background
    // white replaces it.
    d.background.kind = BackgroundKind::kNone;
    d.layers.resize(1);
    return d;
  }
  if (path == "wide.gyrel") {
    // Background, size and legend all differ from their defaults here, so the sweep rows can show
    // that each render keeps them, and that --size 640x480 replaces the size alone.
    d.background = {BackgroundKind::kColor, 0x00302010};
    d.width = 1280;
    d.height = 960;
    d.legend = false;
    d.layers.resize(1);
    return d;
  }
  if (path == "full.gyrel") {
    // Growing the vector keeps the three layers above and appends default ones, so index 2 remains
    // the hidden one. The design is exactly at the limit: it is accepted as it stands, and one
    // more --layer makes 1001 layers and is refused.
    d.layers.resize(kMaxDesignLayers);
    return d;
  }
  // Any other path ends here, plus.gyrel among them. The text is a phrase without a subject
  // because the parser puts the quoted path in front: 'plus.gyrel' has a '+' line before its first
  // line.
  return DesignTextError{"has a '+' line before its first line"};
}

// The first render's design as its text, without the program's name and version.
std::string DesignSummary(const RenderOptions& o) {
  // Render 0 stands for the whole line: the count tells how many there are, but fields and path of
  // later renders are not in this text. The sweep of several options has a test of its own for
  // those.
  const std::string text = FormatDesign(RenderDesign(o, 0));
  // The program's part ends at the first semicolon, and the 2 skips that semicolon and the space
  // after it. The rows thus begin at "g1=" and do not change with the version.
  return std::to_string(RenderCount(o)) + " " + RenderPath(o, 0) + ": " +
         text.substr(text.find(';') + 2);
}

// Each row is parsed with the designs above and summed up as its first design's text.
class RenderOptionsDesignLine : public testing::TestWithParam<LineCase> {};

// CheckLine gets a reader with another result type than in the first table, a design or an error
// instead of picture settings, so both it and ParseRenderOptions have to accept either kind.
TEST_P(RenderOptionsDesignLine, Parses) {
  CheckLine(GetParam(), DesignReader, DesignSummary);
}

std::vector<LineCase> DesignLineRows() {
  // The text of a design with nothing changed. These nine fields are written even at their
  // defaults, while others such as turn, copies or colours appear only when they differ, so rows
  // append to this string what their options add.
  const std::string plain =
      "g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; background=black; "
      "size=800x600";
  // The text of three.gyrel. Background and size belong to the design and stand on the first line
  // alone; each further layer starts a new line with "+ ". Rows below cut this string at its first
  // and last line break to reuse single layers.
  const std::string three =
      "g1=120; g2=43; hole=10; slow=1; step=1; side=in; movement=real; background=black; "
      "size=800x600; copies=6; colours=#ff0000\n"
      "+ g1=96; g2=30; hole=10; slow=1; step=1; side=in; movement=real\n"
      "+ g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; hidden=yes";
  // The two rows refused for their points both reach 10 x 5184001 = 51840010: once as ten copies
  // in one layer, once as a single curve plus nine copies in a second layer. The limit is thus on
  // the sum over the design. The 65 colours are 64 repeats and one more. In -90--45/45 the second
  // minus belongs to the upper end, giving -90 and -45. Scale 50-100/50 with pens 1,3 makes 2 x 2
  // = 4 pictures, and pen=1 is not written because it is the default.
  return {
      {{"--copies", "6", "--turn", "-12.5"},
       -1,
       "1 Gyrel100043_10001.png: " + plain + "; turn=-12.5; copies=6"},
      {{"--every", "0.05", "--scale", "5", "--pen", "20", "--colours", "#FF8800, #000000",
        "--legend", "off", "--background", "#102030"},
       -1,
       "1 Gyrel100043_10001.png: g1=100; g2=43; hole=10; slow=1; step=1; side=in; "
       "movement=real; background=#102030; size=800x600; legend=off; every=0.05; scale=5; "
       "pen=20; colours=#ff8800,#000000"},
      {{"--colours", "wheel", "--legend", "on", "--background", "none"},
       -1,
       "1 Gyrel100043_10001.png: g1=100; g2=43; hole=10; slow=1; step=1; side=in; "
       "movement=real; background=none; size=800x600"},
      {{"--layer", "g1=96; g2=30; colours=#ff8800", "--layer", "+copies=2", "-o", "two.svg"},
       -1,
       "1 two.svg: " + plain +
           "\n+ g1=96; g2=30; hole=10; slow=1; step=1; side=in; movement=real; colours=#ff8800"
           "\n+ g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; copies=2"},
      // --like's bottom layer takes the single options; its other layers stay, under --layer.
      {{"--like", "three.gyrel", "--format", "gyrel"}, -1, "1 Gyrel120043_10001.gyrel: " + three},
      {{"--like", "three.gyrel", "--gear1", "50", "--copies", "1", "--colours", "wheel", "--layer",
        "g1=20", "-o", "x.gyrel"},
       -1,
       "1 x.gyrel: g1=50; g2=43; hole=10; slow=1; step=1; side=in; movement=real; "
       "background=black; size=800x600" +
           three.substr(three.find('\n')) +
           "\n+ g1=20; g2=43; hole=10; slow=1; step=1; side=in; movement=real"},
      {{"--like", "none.gyrel", "--sample", "4"},
       -1,
       "1 Gyrel030144_10401.png: g1=30; g2=144; hole=10; slow=1; step=9; side=in; "
       "movement=real; background=none; size=800x600; copies=6; colours=#ff0000"},
      {{"--like", "none.gyrel", "--background", "white", "--format", "bmp"},
       -1,
       "1 Gyrel120043_10001.bmp: g1=120; g2=43; hole=10; slow=1; step=1; side=in; "
       "movement=real; background=white; size=800x600; copies=6; colours=#ff0000"},
      // A sweep keeps the design's fields in every render; a single option replaces its own.
      {{"--like", "wide.gyrel", "--hole", "3,4"},
       -1,
       "2 Gyrel120043_03001.png: g1=120; g2=43; hole=3; slow=1; step=1; side=in; "
       "movement=real; background=#102030; size=1280x960; legend=off; copies=6; colours=#ff0000"},
      {{"--like", "wide.gyrel", "--slow", "2,3", "--size", "640x480", "--side", "out"},
       -1,
       "2 Gyrel120043_10011_slow2.png: g1=120; g2=43; hole=10; slow=2; step=1; side=out; "
       "movement=real; background=#102030; size=640x480; legend=off; copies=6; colours=#ff0000"},
      {{"--like", "full.gyrel", "--format", "gyrel"},
       -1,
       "1 Gyrel120043_10001.gyrel: " + three.substr(0, three.find('\n')) +
           three.substr(three.find('\n'), three.rfind('\n') - three.find('\n')) +
           [] {
             // Adds the lines for layers 2 and up, since the two pieces of `three` before it
             // already give layers 0 and 1. With the limit of 1000 layers that is 998 lines.
             std::string rest;
             // Starts at 2 because DesignReader's third layer is the one with hidden set; each
             // layer after it was appended at its defaults and has the same text without that
             // field.
             for (int i = 2; i < kMaxDesignLayers; ++i)
               rest += "\n+ g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real" +
                       std::string(i == 2 ? "; hidden=yes" : "");
             return rest;
           }()},

      // Refused: one line naming the option and the values it takes.
      {{"--colours", "#ggg"},
       2,
       "gyrel-render: --colours: '#ggg' is not wheel or colours #rrggbb separated by commas"},
      {{"--colours", "red"},
       2,
       "gyrel-render: --colours: 'red' is not wheel or colours #rrggbb separated by commas"},
      {{"--colours", QString("#000000,").repeated(64) + "#000000"},
       2,
       "gyrel-render: --colours: 65 colours, more than 64"},
      {{"--copies", "0"}, 2, "gyrel-render: --copies: '0' is not in 1..360"},
      {{"--scale", "200"}, 2, "gyrel-render: --scale: '200' is not in 5..100"},
      {{"--pen", "0"}, 2, "gyrel-render: --pen: '0' is not in 1..20"},
      {{"--turn", "360.01"}, 2, "gyrel-render: --turn: '360.01' is not in -360..360"},
      {{"--turn", "1.234"},
       2,
       "gyrel-render: --turn: '1.234' is not a number with up to two decimals in -360..360"},
      {{"--every", "x"},
       2,
       "gyrel-render: --every: 'x' is not a number with up to two decimals in -360..360"},
      {{"--legend", "yes"}, 2, "gyrel-render: --legend: 'yes' is not on or off"},
      {{"--background", "grey"},
       2,
       "gyrel-render: --background: 'grey' is not black, white, #rrggbb or none"},
      {{"--background", "none", "--format", "bmp"},
       2,
       "gyrel-render: --background: 'none' cannot be written as BMP, which has no "
       "transparency (write png, svg or pdf)"},
      {{"--like", "none.gyrel", "-o", "x.bmp"},
       2,
       "gyrel-render: --background: 'none' cannot be written as BMP, which has no "
       "transparency (write png, svg or pdf)"},
      {{"--like", "plus.gyrel"},
       2,
       "gyrel-render: --like: 'plus.gyrel' has a '+' line before its first line"},
      {{"--layer", "colours=red"},
       2,
       "gyrel-render: --layer: 'colours=red': colours takes wheel|#rrggbb,..."},
      {{"--layer", "copies=0; g1=96"}, 2, "gyrel-render: --layer: 'copies=0': copies takes 1..360"},
      {{"--layer", "size=16x16"},
       2,
       "gyrel-render: --layer: 'size=16x16' is not a layer's NAME=VALUE (g1, g2, hole, slow, "
       "step, side, movement, track, sides, corner, bulge, wheel, wheel-sides, wheel-corner, "
       "wheel-bulge, hole-angle, turn, copies, every, scale, pen, "
       "hidden, colours)"},
      {{"--layer"}, 2, "gyrel-render: --layer: missing value (TEXT)"},
      {{"--like", "full.gyrel", "--layer", "g1=96"},
       2,
       "gyrel-render: --layer: the design would have 1001 layers, more than 1000"},
      {{"--gear1", "143", "--gear2", "144", "--slow", "100", "--copies", "10"},
       2,
       "gyrel-render: the design would have 51840010 points, more than 50000000 (give fewer "
       "--copies, a lower --slow or fewer layers)"},
      {{"--slow", "100", "--gear1", "143", "--gear2", "144", "--layer",
        "g1=143; g2=144; slow=100; copies=9"},
       2,
       "gyrel-render: the design would have 51840010 points, more than 50000000 (give fewer "
       "--copies, a lower --slow or fewer layers)"},
      // None of the new sweeping options is in Save's name: each swept one adds its value.
      {{"--turn", "-90--45/45"}, -1, "2 Gyrel100043_10001_turn-90.png: " + plain + "; turn=-90"},
      {{"--copies", "1,2", "--gear1", "30", "--turn", "12.5"},
       -1,
       "2 Gyrel030043_10001_copies1.png: g1=30; g2=43; hole=10; slow=1; step=1; side=in; "
       "movement=real; background=black; size=800x600; turn=12.5"},
      {{"--scale", "50-100/50", "--pen", "1,3", "--format", "gyrel"},
       -1,
       "4 Gyrel100043_10001_scale50_pen1.gyrel: " + plain + "; scale=50"},
  };
}
// ValuesIn takes its copy of the rows while the tests are being registered, so the local strings
// the rows were built from need not outlive DesignLineRows.
INSTANTIATE_TEST_SUITE_P(DesignLines, RenderOptionsDesignLine, testing::ValuesIn(DesignLineRows()),
                         LineName);

// A sweep of the new options varies the bottom layer only, the last option fastest.
TEST(RenderOptions, NewOptionsSweepTheBottomLayer) {
  // Two gears and two turns give 2 x 2 = 4 renders. The turn list starts with '-', so it also
  // shows that such a value is not read as an option, and --scale has one value that must reach
  // each render.
  const auto result = ParseRenderOptions({"gyrel-render", "--gear1", "30,40", "--turn", "-0.5,90",
                                          "--scale", "50", "--layer", "g1=96", "-o", "out"},
                                         DesignReader);
  // The message after << is evaluated only when the assertion fails, and then the variant does
  // hold a CommandLineExit, so this std::get cannot throw.
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(result))
      << std::get<CommandLineExit>(result).text;
  const RenderOptions& o = std::get<RenderOptions>(result);
  ASSERT_EQ(RenderCount(o), 4);
  // Turns are kept as whole hundredths of a degree, so -0.5 becomes -50 and 90 becomes 9000. The
  // order is that of the render index: the gear stays at 30 while the turn runs through both
  // values, then moves on to 40.
  const std::pair<int32_t, int32_t> expected[] = {{30, -50}, {30, 9000}, {40, -50}, {40, 9000}};
  // The single --scale is no sweep of its own: only the turn names the files apart.
  const char* const paths[] = {
      "out/Gyrel030043_10001_turn-0.5.png", "out/Gyrel030043_10001_turn90.png",
      "out/Gyrel040043_10001_turn-0.5.png", "out/Gyrel040043_10001_turn90.png"};
  for (int64_t i = 0; i < 4; ++i) {
    // The design is built anew for each index, so the checks on layers[1] below would catch a
    // swept value that reached the layer given with --layer: it must keep gear 96 and a turn of 0
    // in all four renders.
    const Design d = RenderDesign(o, i);
    ASSERT_EQ(d.layers.size(), 2u);
    EXPECT_EQ(d.layers[0].g1, expected[i].first);
    EXPECT_EQ(d.layers[0].turnCentidegrees, expected[i].second);
    EXPECT_EQ(d.layers[0].scalePercent, 50);
    EXPECT_EQ(RenderPath(o, i), paths[i]);
    EXPECT_EQ(d.layers[1].g1, 96);
    EXPECT_EQ(d.layers[1].turnCentidegrees, 0);
  }
}

// Everything a line's options decide, for telling two spellings of one line apart.
std::string Everything(const std::variant<RenderOptions, CommandLineExit>& result) {
  // The prefix keeps a refusal from ever equalling an accepted line, whose text begins with the
  // design. Two refusals are equal when their messages are.
  if (const auto* exit = std::get_if<CommandLineExit>(&result)) return "refused: " + exit->text;
  const RenderOptions& o = std::get<RenderOptions>(result);
  // Design, count and path cover what the picture options change. The rest is spelled out field by
  // field because no design text holds it. An option that sets something new needs its field added
  // to this function, or its two spellings could differ without the strings showing it.
  std::string text = FormatDesign(RenderDesign(o, 0)) + " | " + std::to_string(RenderCount(o)) +
                     " " + RenderPath(o, 0) + " j" + std::to_string(o.jobs) + " r" +
                     std::to_string(static_cast<int>(o.report)) + " map=" + o.reportMap + " v" +
                     std::to_string(o.speedDown) + "," + std::to_string(o.speedUp);
  // Plot settings are written even for a line that makes no plot, where they hold their defaults.
  // Enumerations go in as their numbers, and the pens as how many there are.
  const PlotChoices& c = o.plotChoices;
  text += " page " + std::to_string(c.page.width) + "x" + std::to_string(c.page.height) + " o" +
          std::to_string(static_cast<int>(c.orientation)) + " m" + std::to_string(c.marginMm) +
          " s" + std::to_string(c.minStepMm) + " fit" + std::to_string(static_cast<int>(c.fit)) +
          " thr" + std::to_string(static_cast<int>(c.thetaRho.start)) +
          std::to_string(static_cast<int>(c.thetaRho.end)) + " rho" +
          std::to_string(c.thetaRho.rhoMax) + " pens" + std::to_string(c.pens.size()) + " l" +
          std::to_string(c.minLengthMm) + " d" + std::to_string(c.penDelaySeconds) + " a" +
          std::to_string(o.accel);
  // Kinds that are not plots leave this member empty, so it is tested before it is read.
  if (o.kind->plot) text += " plot" + std::to_string(static_cast<int>(*o.kind->plot));
  const GcodeChoices& g = c.gcode;
  text += " " + FormatPenLift(g.penLift) + " delay" + std::to_string(PenDelaySeconds(g)) + " " +
          std::string(GcodeOriginName(g.origin)) + " feed" + std::to_string(g.speedMmPerS);
  // A contact sheet and an animation are optional parts of a request and are written only when
  // present; reading them unchecked would be undefined on an ordinary line.
  if (o.contactSheet) {
    text += " sheet" + std::to_string(o.contactSheet->columns) + "x" +
            std::to_string(o.contactSheet->rows);
  }
  if (o.animation) {
    text += " animate " + std::to_string(o.animation->seconds) + " fps" +
            std::to_string(o.animation->fps) + (o.animation->gears ? " gears" : "");
  }
  return text;
}

// Every option that --help shows with a value takes it as the next argument as well as after
// '=', and both give the same line; the value may start with '-'.
struct ValueCase {
  const char* option;  // as --help names it; one letter for a short one
  // Passed on exactly as typed. Values such as -22.5 for hole-angle, -37.5 for turn and -20 for
  // every begin with '-', which is the harder case for the form where the value is an argument by
  // itself.
  const char* value;
  std::vector<QString> rest;  // what the option needs beside it
};

// Short names have rows of their own, so o stands beside output and j beside jobs: the
// completeness test further down asks for each name of an option. The companions in the third
// field make the line acceptable, since a refused line fails the test; a page size, for example,
// comes with --plot and an output file.
std::vector<ValueCase> ValueOptionRows() {
  const std::vector<QString> plot = {"--plot", "-o", "p.svg"};
  // Only for the options that refine an animation. The row for animate itself lists the format and
  // folder alone, as the option under test already supplies --animate.
  const std::vector<QString> animation = {"--animate", "2", "--format", "png", "-o", "frames"};
  return {
      {"gear1", "96", {}},
      {"gear2", "30", {}},
      {"hole", "7", {}},
      {"slow", "2", {}},
      {"step", "6", {}},
      {"side", "out", {}},
      {"movement", "slipping", {}},
      {"track", "lobed", {}},
      {"sides", "5", {"--track", "polygon"}},
      {"corner", "60", {"--track", "polygon"}},
      {"bulge", "300", {"--track", "lobed"}},
      {"wheel", "lobed", {}},
      {"wheel-sides", "4", {"--wheel", "lobed"}},
      {"wheel-corner", "12", {"--wheel", "lobed"}},
      {"wheel-bulge", "60", {"--wheel", "lobed"}},
      {"hole-angle", "-22.5", {}},
      {"background", "#102030", {}},
      {"size", "320x240", {}},
      {"legend", "off", {}},
      {"turn", "-37.5", {}},
      {"copies", "3", {}},
      {"every", "-20", {"--copies", "3"}},
      {"scale", "50", {}},
      {"pen", "2", {}},
      {"colours", "#ff8800,#0000ff", {}},
      {"sample", "4", {}},
      {"like", "three.gyrel", {}},
      {"layer", "g1=96; g2=30", {}},
      {"surprise", "7", {}},
      {"find", "points=8; laps<=3", {}},
      {"output", "x.svg", {}},
      {"o", "x.svg", {}},
      {"format", "pdf", {}},
      {"page", "A3", plot},
      {"contact-sheet", "3x2", {"--gear2", "30,31", "-o", "sheet.png"}},
      {"orientation", "landscape", plot},
      {"margin", "15", plot},
      {"fit", "picture", plot},
      {"min-step", "0.5", plot},
      {"report", "json", plot},
      {"report-map", "heat.png", plot},
      {"speed", "10,30", plot},
      {"thr-start", "rim", {"-o", "t.thr"}},
      {"thr-end", "centre", {"-o", "t.thr"}},
      {"rho-max", "0.9", {"-o", "t.thr"}},
      {"pens", "#000000,#e03020", plot},
      {"min-length", "0.5", plot},
      {"pen-delay", "0.3", plot},
      {"accel", "500", plot},
      {"pen-lift", "servo:30,90", {"-o", "p.gcode"}},
      {"origin", "centre", {"-o", "p.ngc"}},
      {"jobs", "3", {}},
      {"j", "3", {}},
      {"animate", "2.5", {"--format", "png", "-o", "frames"}},
      {"fps", "12", animation},
      {"gears", "off", animation},
  };
}

class RenderOptionsValue : public testing::TestWithParam<ValueCase> {};

// Parses the same request twice, once with the value as its own argument and once joined to the
// option, and compares everything the two lines decide.
TEST_P(RenderOptionsValue, EveryValueOptionTakesItsValueEitherWay) {
  const ValueCase& c = GetParam();
  const QString name = QString::fromLatin1(c.option);
  // The length of the name tells the two styles apart: one letter takes a single dash, anything
  // longer takes two.
  const QString dashes = name.size() == 1 ? "-" : "--";
  QStringList apart = {"gyrel-render", dashes + name, c.value};
  // A short option's value follows it at once; a long one's after '='.
  QStringList joined = {"gyrel-render", dashes + name + (name.size() == 1 ? "" : "=") + c.value};
  for (const QString& a : c.rest) {
    apart << a;
    joined << a;
  }
  const auto first = ParseRenderOptions(apart, DesignReader);
  // Without this check a row refused in both forms with the same message would pass the comparison
  // below and prove nothing. As the first must be accepted, equality means that the second was
  // accepted too.
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(first))
      << std::get<CommandLineExit>(first).text;
  EXPECT_EQ(Everything(first), Everything(ParseRenderOptions(joined, DesignReader)));
}

INSTANTIATE_TEST_SUITE_P(Options, RenderOptionsValue, testing::ValuesIn(ValueOptionRows()),
                         [](const testing::TestParamInfo<ValueCase>& info) {
                           // The option's name alone tells these tests apart, and GoogleTest wants
                           // parameter names to be unique, so an option has one row here.
                           return RowName(info.param.option);
                         });

// Each option with a value is in the table, so a new one cannot be left out.
TEST(RenderOptions, EveryValueOptionIsInTheTable) {
  const std::vector<ValueCase> cases = ValueOptionRows();
  // The loop runs over the options the program itself declares, not over the table, so it finds an
  // option without a row; a row for an undeclared option fails in the test above instead.
  for (const QCommandLineOption& option : RenderCommandLineOptions()) {
    // In Qt an option without a value name is a plain flag, such as --quiet, and has no value to
    // give in two ways.
    if (option.valueName().isEmpty()) continue;
    for (const QString& name : option.names()) {
      const bool listed = std::any_of(cases.begin(), cases.end(),
                                      [&](const ValueCase& c) { return name == c.option; });
      // An EXPECT rather than an ASSERT, so one run names every missing option and not just the
      // first.
      EXPECT_TRUE(listed) << name.toStdString() << " is not in the table";
    }
  }
}

// A value that looks like an option is the value of the option before it; --report, whose value
// may be left out, takes the next argument only when that is no option.
std::vector<LineCase> LookLikeOptionRows() {
  // In the second row --layer needs a value and takes --report as one, so the refusal is about the
  // layer's text. In -qo the q is a flag and the o takes the next argument, which makes --report a
  // path without an extension. In the last row --report leaves -o alone and falls back to its
  // default, and is then refused because the line makes no plot.
  return {
      {{"--turn", "-90", "--gear1", "30"},
       -1,
       "1 Gyrel030043_10001.png: g1=30; g2=43; hole=10; slow=1; step=1; side=in; movement=real; "
       "background=black; size=800x600; turn=-90"},
      {{"--layer", "--report", "-o", "x.png"},
       2,
       "gyrel-render: --layer: '--report' is not a layer's NAME=VALUE (g1, g2, hole, slow, "
       "step, side, movement, track, sides, corner, bulge, wheel, wheel-sides, wheel-corner, "
       "wheel-bulge, hole-angle, turn, copies, every, scale, pen, "
       "hidden, colours)"},
      {{"-qo", "--report"},
       2,
       "gyrel-render: --output: '--report' has no extension; end it in .bmp, .png, .svg, .pdf or "
       ".gyrel, or give --format"},
      {{"--report", "-o", "x.png"},
       2,
       "gyrel-render: --report: applies to plots only (give --plot)"},
  };
}
// Runs these rows through the design fixture once more, so an accepted row is written as count,
// path and design text and not as the shorter summary of the first table.
INSTANTIATE_TEST_SUITE_P(ValuesThatLookLikeOptions, RenderOptionsDesignLine,
                         testing::ValuesIn(LookLikeOptionRows()), LineName);

// The first stage keeps what was typed, values unchecked, and ends only for a line that is no
// line of options; the second checks what the first kept, and needs no command line to do it.
TEST(RenderOptions, ArgumentsReadThenOneCheckedRequest) {
  // The line mixes the cases the first stage has to sort out: an option given twice with a bad
  // second value, a flag bundled with an option that takes a value, a --report without its value,
  // and --layer in both forms.
  const auto read = ReadRenderArguments({"gyrel-render", "--gear1", "30", "--gear1=banana", "-qo",
                                         "x.png", "--report", "--layer", "g1=50", "--layer=g2=40"});
  ASSERT_TRUE(std::holds_alternative<RenderArguments>(read));
  const RenderArguments& typed = std::get<RenderArguments>(read);
  EXPECT_EQ(typed.Values("gear1"), (QStringList{"30", "banana"}));
  // Values keeps each occurrence in the order typed, and Value gives the last of them. That is how
  // a repeated single option ends with its later value, as --gear1 10 --gear1 20 gives gear 20 in
  // the first table.
  EXPECT_EQ(typed.Value("gear1"), "banana");
  // Stored under the long name although -o was typed, so the second stage looks up one name for
  // each option.
  EXPECT_EQ(typed.Values("output"), QStringList{"x.png"});
  EXPECT_EQ(typed.Values("layer"), (QStringList{"g1=50", "g2=40"}));
  // The argument after --report is --layer, an option, so it is left alone and the report takes
  // its default word.
  EXPECT_EQ(typed.Value("report"), "text");
  EXPECT_TRUE(typed.Has("quiet"));
  EXPECT_FALSE(typed.Has("force"));
  EXPECT_FALSE(typed.Has("gear2"));
  // Asking for an option that was not given yields an empty string and no failure; Has is what
  // tells an absent option from one with an empty value.
  EXPECT_TRUE(typed.Value("gear2").isEmpty());

  // The leading :: is needed: within this namespace the plain name DesignReader means the function
  // defined above, while the type of the same name lives in the global namespace.
  const ::DesignReader noDesigns = [](const std::string&) -> std::variant<Design, DesignTextError> {
    return DesignTextError{"is not there"};
  };
  // The value given last is the one that gets checked, so the refusal names banana and the valid
  // 30 before it does not help. The message is the one a whole command line would get.
  const auto checked = CheckRenderRequest(typed, noDesigns);
  ASSERT_TRUE(std::holds_alternative<CommandLineExit>(checked));
  EXPECT_EQ(std::get<CommandLineExit>(checked).text,
            "gyrel-render: --gear1: 'banana' is not a whole number in 10..144");

  // Built by hand, as no command line gives it.
  RenderArguments plot;
  // Keys are long option names without dashes, each with its list of values; a flag such as plot
  // is present with an empty list. This is the form the first stage produces, so other callers can
  // fill it in without going through a command line.
  plot.given = {{"gear1", {"60"}}, {"plot", {}}, {"output", {"a.plt"}}, {"page", {"A3"}}};
  const auto request = CheckRenderRequest(plot, noDesigns);
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(request))
      << std::get<CommandLineExit>(request).text;
  const RenderOptions& o = std::get<RenderOptions>(request);
  // Compared by address as for picture kinds, so PlotKind too must hand out one lasting object for
  // each format. Here the extension .plt is what selects HPGL.
  EXPECT_EQ(o.kind, &PlotKind(PlotFormat::kHpgl));
  // A single value is kept as a list of one, so code that walks through a sweep needs no separate
  // path for a line without one.
  EXPECT_EQ(o.Sweep("gear1"), std::vector<int32_t>{60});
  // The width is in millimetres: an A3 sheet measures 297 x 420, and without an orientation given
  // its short side is the width.
  EXPECT_DOUBLE_EQ(o.plotChoices.page.width, 297);

  // Ends at the first stage: no value checked yet, but no line of options either.
  const struct {
    // Unlike the rows of the tables, these lines include the program's name, because they go
    // straight to ReadRenderArguments with nothing put in front.
    QStringList line;
    std::string text;
  } ends[] = {
      {{"gyrel-render", "--bogus"}, "gyrel-render: unknown option '--bogus' (see --help)"},
      {{"gyrel-render", "--quiet=1"}, "gyrel-render: --quiet: takes no value"},
      {{"gyrel-render", "stray"}, "gyrel-render: unexpected argument 'stray' (see --help)"},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(c.text);
    // Only the first stage is called, so the refusal cannot come from the checks of
    // CheckRenderRequest. Status and wording must still match what the tables expect from a full
    // parse, where unknown options and stray arguments end with status 2.
    const auto ended = ReadRenderArguments(c.line);
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(ended));
    EXPECT_EQ(std::get<CommandLineExit>(ended).status, kUsageExitStatus);
    EXPECT_EQ(std::get<CommandLineExit>(ended).text, c.text);
  }
}

}  // namespace
