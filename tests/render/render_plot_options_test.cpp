// gyrel-render's plot and page options as one table: what each line asks for, or the one line it
// is refused with.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "render/options/render_options.h"
#include "render/sweep.h"
#include "tests/support/command_line_cases.h"

namespace {

// A design lookup that fails for whatever name it is given, by returning the error alternative of
// the variant. Both tables and the page test parse with it, so nothing here depends on a design
// file, and no expected text contains "is not there".
std::variant<Design, DesignTextError> NoDesigns(const std::string&) {
  return DesignTextError{"is not there"};
}

// Needs `o.kind` to be set, since it is dereferenced unchecked. An empty `plot` means a picture,
// and then the fitted page decides the words: `-o a.svg --page Letter` reads "picture on page",
// while `-o a.pdf` with no page option reads "picture".
std::string FormatName(const RenderOptions& o) {
  if (!o.kind->plot) return o.page ? "picture on page" : "picture";
  // Without a `default`, a compiler that warns about unhandled enumerators can point here when a
  // plot format is added.
  switch (*o.kind->plot) {
    case PlotFormat::kSvg:
      return "plot svg";
    case PlotFormat::kPdf:
      return "plot pdf";
    case PlotFormat::kHpgl:
      return "plot hpgl";
    case PlotFormat::kThetaRho:
      return "plot thr";
    case PlotFormat::kGcode:
      return "plot gcode";
  }
  // Reached only by a value that no case names. The "?" then turns up in the summary and fails the
  // comparison with the expected text.
  return "?";
}

// An accepted line in a few words: the kind of file, its path, the page and the plot's choices.
std::string Summary(const RenderOptions& o) {
  // A reference into `o`, not a copy, so it lasts only as long as the options passed in.
  const PlotChoices& c = o.plotChoices;
  // `snprintf` cuts a longer text short instead of overrunning the buffer, so a new row with a
  // very long path would show up as a mismatch with a missing tail.
  char text[200];
  // `%g` drops trailing zeros, so a margin of 5.5 reads m5.5 and 10 reads m10. Orientation and
  // report are printed as enumerator numbers: the rows expect o2 with no --orientation and o1 for
  // landscape, r0 for no report, r1 for a bare --report and r2 for json. Reordering either enum
  // changes these texts. `RenderPath(o, 0)` gives the path of the first render, so a sweep of
  // gears 50-52 is expected to show the file for 050.
  std::snprintf(text, sizeof text, "%s %s %gx%g o%d m%g s%g r%d map=%s v%g,%g",
                FormatName(o).c_str(), RenderPath(o, 0).c_str(), c.page.width, c.page.height,
                static_cast<int>(c.orientation), c.marginMm, c.minStepMm,
                static_cast<int>(o.report), o.reportMap.c_str(), o.speedDown, o.speedUp);
  std::string out = text;
  // The automatic fit adds no word, so rows without --fit end at the speeds. A value other than
  // kInk reads as "picture", which would also cover an enumerator added later.
  if (c.fit != PlotFit::kAuto) out += c.fit == PlotFit::kInk ? " ink" : " picture";
  // Comparing the optional itself, not its content, is fine for pictures: an empty one equals no
  // format, so they skip this block and leave at the G-code check below.
  if (o.kind->plot == PlotFormat::kThetaRho) {
    const ThetaRhoChoices& t = c.thetaRho;
    auto end = [](ThetaRhoEnd e) { return e == ThetaRhoEnd::kRim ? "rim" : "centre"; };
    // `std::to_string` writes six decimals and the first four characters are kept: 0.95 becomes
    // "0.950000" and then "0.95", and 1 becomes "1.00". A third decimal would be lost, so 0.955
    // could not be told from 0.95 in a row.
    out += std::string(" ") + end(t.start) + "-" + end(t.end) + " rho" +
           std::to_string(t.rhoMax).substr(0, 4);
  }
  // Pictures and the other plot formats end here; only G-code has machine settings to add.
  if (o.kind->plot != PlotFormat::kGcode) return out;
  const GcodeChoices& g = c.gcode;
  char gcode[100];
  // The delay comes from `PenDelaySeconds`, not from a field, so the rows see the value in effect:
  // without --pen-delay they expect 0.15 for a servo and 0 for a z lift. The feed is expected to
  // equal the pen-down speed, so `--speed 40,80` must show both v40,80 and feed40. The origin's
  // name is put in a `std::string` because `%s` needs a terminated string.
  std::snprintf(gcode, sizeof gcode, " %s delay%g %s feed%g", FormatPenLift(g.penLift).c_str(),
                PenDelaySeconds(g), std::string(GcodeOriginName(g.origin)).c_str(), g.speedMmPerS);
  return out + std::string(gcode);
}

// A row holds the arguments without the program name, then -1 and the text `Summary` gives for an
// accepted line, or 2 and the full message for a refused one. Limits are tested from both sides:
// --min-step 0 and --rho-max 1 are accepted, while --speed 0,75 and --rho-max 0 are refused. A
// margin of 105 fails on A4 because 210 - 2 x 105 leaves a width of 0.
std::vector<LineCase> PlotLines() {
  // The prefix that the refusals share, kept apart so that each row shows only the option and its
  // reason.
  const std::string e = "gyrel-render: ";
  // Most accepted rows spell out the defaults as well (210x297, o2, m10, s0.1, v25,75), so
  // changing one default in the parser means editing many rows. The page size is the one chosen,
  // before any turning: A3 with landscape still reads 297x420, and only o1 tells of the turn. The
  // turned size is checked in the page test at the end.
  return {
      // Formats that are plots, by extension or --format.
      {{"--plot", "-o", "a.svg"}, -1, "plot svg a.svg 210x297 o2 m10 s0.1 r0 map= v25,75"},
      {{"--plot", "-o", "a.pdf", "--page", "a3", "--orientation", "landscape", "--margin", "5.5"},
       -1,
       "plot pdf a.pdf 297x420 o1 m5.5 s0.1 r0 map= v25,75"},
      {{"-o", "a.plt"}, -1, "plot hpgl a.plt 210x297 o2 m10 s0.1 r0 map= v25,75"},
      {{"-o", "a.HPGL", "--min-step", "0"},
       -1,
       "plot hpgl a.HPGL 210x297 o2 m10 s0 r0 map= v25,75"},
      {{"-o", "a.thr"}, -1, "plot thr a.thr 210x297 o2 m10 s0.1 r0 map= v25,75 centre-rim rho1.00"},
      {{"--format", "thr", "-o", "-"},
       -1,
       "plot thr - 210x297 o2 m10 s0.1 r0 map= v25,75 centre-rim rho1.00"},
      // What a plot fits to its margins.
      {{"--plot", "-o", "a.svg", "--fit", "ink"},
       -1,
       "plot svg a.svg 210x297 o2 m10 s0.1 r0 map= v25,75 ink"},
      {{"-o", "a.plt", "--fit=Picture"},
       -1,
       "plot hpgl a.plt 210x297 o2 m10 s0.1 r0 map= v25,75 picture"},
      // Where a sand table's track begins and ends, and how far out it goes.
      {{"-o", "a.thr", "--thr-start", "rim", "--thr-end=CENTRE", "--rho-max", "0.95"},
       -1,
       "plot thr a.thr 210x297 o2 m10 s0.1 r0 map= v25,75 rim-centre rho0.95"},
      {{"-o", "a.thr", "--thr-start=centre", "--thr-end", "centre", "--rho-max=1"},
       -1,
       "plot thr a.thr 210x297 o2 m10 s0.1 r0 map= v25,75 centre-centre rho1.00"},
      {{"--format", "hpgl", "-o", "out/"},
       -1,
       "plot hpgl out/Gyrel100043_10001.plt 210x297 o2 m10 s0.1 r0 map= v25,75"},
      {{"--plot", "--format", "svg", "--gear1", "50-52", "-o", "out"},
       -1,
       "plot svg out/Gyrel050043_10001.svg 210x297 o2 m10 s0.1 r0 map= v25,75"},
      {{"-o", "a.plt", "--report", "--report-map", "heat.png", "--speed", "30,90.5"},
       -1,
       "plot hpgl a.plt 210x297 o2 m10 s0.1 r1 map=heat.png v30,90.5"},
      {{"-o", "a.plt", "--report=json", "--page", "300x200mm"},
       -1,
       "plot hpgl a.plt 300x200 o2 m10 s0.1 r2 map= v25,75"},
      // --report's value as its own argument, or none when another option follows.
      {{"-o", "a.plt", "--report", "json"},
       -1,
       "plot hpgl a.plt 210x297 o2 m10 s0.1 r2 map= v25,75"},
      {{"--report", "JSON", "-o", "a.plt"},
       -1,
       "plot hpgl a.plt 210x297 o2 m10 s0.1 r2 map= v25,75"},
      {{"--report", "--speed", "10,10", "-o", "a.plt"},
       -1,
       "plot hpgl a.plt 210x297 o2 m10 s0.1 r1 map= v10,10"},
      {{"--report", "-o", "a.plt"}, -1, "plot hpgl a.plt 210x297 o2 m10 s0.1 r1 map= v25,75"},
      // A map in capitals is still a PNG; a sweep reports on each of its plots.
      {{"-o", "a.plt", "--report-map", "HEAT.PNG"},
       -1,
       "plot hpgl a.plt 210x297 o2 m10 s0.1 r0 map=HEAT.PNG v25,75"},
      {{"--gear1", "50,60", "-o", "out", "--format", "hpgl", "--report=json"},
       -1,
       "plot hpgl out/Gyrel050043_10001.plt 210x297 o2 m10 s0.1 r2 map= v25,75"},
      // G-code by any of its extensions, and the machine it is written for.
      {{"-o", "a.gcode"},
       -1,
       "plot gcode a.gcode 210x297 o2 m10 s0.1 r0 map= v25,75 z:5,0 delay0 lower-left feed25"},
      {{"-o", "a.NC", "--pen-lift", "servo:30,90"},
       -1,
       "plot gcode a.NC 210x297 o2 m10 s0.1 r0 map= v25,75 servo:30,90 delay0.15 lower-left "
       "feed25"},
      {{"--format", "gcode", "-o", "-", "--pen-lift=LASER:800", "--pen-delay", "0.5", "--origin",
        "Centre", "--speed", "40,80"},
       -1,
       "plot gcode - 210x297 o2 m10 s0.1 r0 map= v40,80 laser:800 delay0.5 centre feed40"},
      {{"-o", "a.ngc", "--pen-lift", "z:2.5,-0.5", "--origin=upper-left", "--pen-delay=0", "--page",
        "A3"},
       -1,
       "plot gcode a.ngc 297x420 o2 m10 s0.1 r0 map= v25,75 z:2.5,-0.5 delay0 upper-left "
       "feed25"},
      {{"--format", "gcode", "-o", "out/", "--report"},
       -1,
       "plot gcode out/Gyrel100043_10001.gcode 210x297 o2 m10 s0.1 r1 map= v25,75 z:5,0 delay0 "
       "lower-left feed25"},
      // A page for today's SVG and PDF pictures.
      {{"-o", "a.svg", "--page", "Letter"},
       -1,
       "picture on page a.svg 215.9x279.4 o2 m10 s0.1 r0 map= v25,75"},
      {{"-o", "a.pdf"}, -1, "picture a.pdf 210x297 o2 m10 s0.1 r0 map= v25,75"},

      // Refused, each naming its option.
      {{"--plot", "-o", "a.png"},
       2,
       e + "--plot: a plot is svg, pdf, hpgl, gcode or thr, not png (give --format or an -o ending "
           "in "
           "one of those)"},
      {{"--plot", "--format", "bmp", "-o", "-"},
       2,
       e + "--plot: a plot is svg, pdf, hpgl, gcode or thr, not bmp (give --format or an -o ending "
           "in "
           "one of those)"},
      {{"--plot", "-o", "a.svg", "--page", "B5"},
       2,
       e + "--page: 'B5' is not A5, A4, A3, A2, Letter, Legal, Tabloid or WxHmm"},
      {{"--plot", "-o", "a.svg", "--page", "300x200"},
       2,
       e + "--page: '300x200' is not A5, A4, A3, A2, Letter, Legal, Tabloid or WxHmm"},
      {{"--plot", "-o", "a.svg", "--orientation", "up"},
       2,
       e + "--orientation: 'up' is not portrait, landscape or auto"},
      {{"-o", "a.plt", "--margin", "105"},
       2,
       e + "--margin: 105 mm leaves no room on a 210 x 297 mm page"},
      {{"-o", "a.plt", "--margin", "-1"},
       2,
       e + "--margin: '-1' is not a length in mm of 0 or more"},
      {{"-o", "a.plt", "--min-step", "-0.5"},
       2,
       e + "--min-step: '-0.5' is not a length in mm of 0 or more"},
      {{"-o", "a.plt", "--min-step", "abc"},
       2,
       e + "--min-step: 'abc' is not a length in mm of 0 or more"},
      {{"-o", "a.plt", "--speed", "25"},
       2,
       e + "--speed: '25' is not DOWN,UP: two speeds in mm/s above 0"},
      {{"-o", "a.plt", "--speed", "0,75"},
       2,
       e + "--speed: '0,75' is not DOWN,UP: two speeds in mm/s above 0"},
      {{"-o", "a.plt", "--report=xml"}, 2, e + "--report: 'xml' is not text or json"},
      {{"-o", "a.plt", "--report", "xml"}, 2, e + "--report: 'xml' is not text or json"},
      {{"-o", "a.png", "--report"}, 2, e + "--report: applies to plots only (give --plot)"},
      {{"-o", "a.svg", "--min-step", "1"},
       2,
       e + "--min-step: applies to plots only (give --plot)"},
      {{"-o", "a.png", "--page", "A4"}, 2, e + "--page: a page is for svg, pdf and plots, not png"},
      {{"-o", "a.thr", "--page", "A4"}, 2, e + "--page: a sand table has no page"},
      {{"-o", "a.svg", "--margin", "5"},
       2,
       e + "--margin: places the picture on a page: give --page or --plot"},
      {{"-o", "a.pdf", "--orientation", "portrait"},
       2,
       e + "--orientation: places the picture on a page: give --page or --plot"},
      {{"-o", "a.thr", "--report"},
       2,
       e + "--report: theta-rho files have no pens to report on or thin"},
      {{"-o", "a.plt", "--fit", "page"}, 2, e + "--fit: 'page' is not ink or picture"},
      {{"-o", "a.svg", "--fit", "ink"}, 2, e + "--fit: applies to plots only (give --plot)"},
      {{"-o", "a.svg", "--page", "A4", "--fit", "picture"},
       2,
       e + "--fit: applies to plots only (give --plot)"},
      {{"-o", "a.thr", "--fit", "ink"}, 2, e + "--fit: a sand table has no page"},
      {{"-o", "a.thr", "--thr-start", "middle"},
       2,
       e + "--thr-start: 'middle' is not centre or rim"},
      {{"-o", "a.thr", "--thr-end="}, 2, e + "--thr-end: '' is not centre or rim"},
      {{"-o", "a.thr", "--rho-max", "0"},
       2,
       e + "--rho-max: '0' is not a number above 0, at most 1"},
      {{"-o", "a.thr", "--rho-max=1.5"},
       2,
       e + "--rho-max: '1.5' is not a number above 0, at most 1"},
      {{"-o", "a.thr", "--rho-max", "x"},
       2,
       e + "--rho-max: 'x' is not a number above 0, at most 1"},
      {{"-o", "a.plt", "--thr-end", "rim"},
       2,
       e + "--thr-end: applies to theta-rho files only (-o FILE.thr or --format thr)"},
      {{"--plot", "-o", "a.svg", "--rho-max", "0.9"},
       2,
       e + "--rho-max: applies to theta-rho files only (-o FILE.thr or --format thr)"},
      {{"--gear1", "50,60", "-o", "out", "--format", "hpgl", "--report-map", "m.png"},
       2,
       e + "--report-map: a sweep writes many plots; map one plot at a time"},
      {{"-o", "a.plt", "--report-map", "heat.jpg"},
       2,
       e + "--report-map: 'heat.jpg' does not end in .png; the heat map is a PNG"},
      {{"-o", "a.plt", "--report-map", "heat"},
       2,
       e + "--report-map: 'heat' does not end in .png; the heat map is a PNG"},
      {{"--format", "hpgl", "-o", "a.svg"},
       2,
       e + "--format: 'hpgl' clashes with the extension of 'a.svg'; drop --format or change the "
           "extension"},
      {{"--format", "dxf", "-o", "-"},
       2,
       e + "--format: 'dxf' is not bmp, png, svg, pdf, gyrel, plt, hpgl, thr, gcode, nc or ngc"},
      {{"--format", "gcode", "-o", "a.plt"},
       2,
       e + "--format: 'gcode' clashes with the extension of 'a.plt'; drop --format or change the "
           "extension"},
      // The machine's options belong to G-code alone, and say what they take.
      {{"-o", "a.plt", "--pen-lift", "servo:30,90"},
       2,
       e + "--pen-lift: applies to G-code only (give --format gcode or an -o ending in .gcode, "
           ".nc or .ngc)"},
      {{"--plot", "-o", "a.svg", "--origin", "centre"},
       2,
       e + "--origin: applies to G-code only (give --format gcode or an -o ending in .gcode, .nc "
           "or .ngc)"},
      {{"-o", "a.png", "--pen-delay", "1"},
       2,
       e + "--pen-delay: applies to plots only (give --plot)"},
      {{"-o", "a.gcode", "--pen-lift", "servo"},
       2,
       e + "--pen-lift: 'servo' is not servo:UP,DOWN, z:UP,DOWN or laser:POWER"},
      {{"-o", "a.gcode", "--pen-lift", "servo:30"},
       2,
       e + "--pen-lift: 'servo:30' is not servo:UP,DOWN, z:UP,DOWN or laser:POWER"},
      {{"-o", "a.gcode", "--pen-lift", "pen:1,2"},
       2,
       e + "--pen-lift: 'pen:1,2' is not servo:UP,DOWN, z:UP,DOWN or laser:POWER"},
      {{"-o", "a.gcode", "--pen-lift", "laser:1,2"},
       2,
       e + "--pen-lift: 'laser:1,2' is not servo:UP,DOWN, z:UP,DOWN or laser:POWER"},
      {{"-o", "a.gcode", "--pen-lift", "z:5,abc"},
       2,
       e + "--pen-lift: 'z:5,abc' is not servo:UP,DOWN, z:UP,DOWN or laser:POWER"},
      {{"-o", "a.gcode", "--pen-lift", "z:0,5"},
       2,
       e + "--pen-lift: 'z:0,5' lifts the pen no higher than it drops it (UP > DOWN)"},
      {{"-o", "a.gcode", "--pen-lift", "z:1,1"},
       2,
       e + "--pen-lift: 'z:1,1' lifts the pen no higher than it drops it (UP > DOWN)"},
      {{"-o", "a.gcode", "--pen-lift", "servo:-1,90"},
       2,
       e + "--pen-lift: 'servo:-1,90' sets a servo's S below 0"},
      {{"-o", "a.gcode", "--pen-lift", "servo:45,45"},
       2,
       e + "--pen-lift: 'servo:45,45' lifts and drops the pen to the same S (UP != DOWN)"},
      {{"-o", "a.gcode", "--pen-lift", "laser:0"},
       2,
       e + "--pen-lift: 'laser:0' burns with no power (POWER > 0)"},
      {{"-o", "a.gcode", "--pen-delay", "-0.1"},
       2,
       e + "--pen-delay: '-0.1' is not seconds of 0 or more"},
      {{"-o", "a.gcode", "--pen-delay", "1s"},
       2,
       e + "--pen-delay: '1s' is not seconds of 0 or more"},
      {{"-o", "a.gcode", "--origin", "top"},
       2,
       e + "--origin: 'top' is not lower-left, upper-left or centre"},
  };
}

// The carousel and how the pen moves, in a few words.
std::string PenSummary(const RenderOptions& o) {
  // Shows what `Summary` leaves out. Each accepted row of `PenLines` is written in this form, so a
  // change to the wording or order here has to be made in those rows too.
  const PlotChoices& c = o.plotChoices;
  std::string text = FormatName(o);
  text += " pens";
  // Pens are listed in their stored order, as decimal numbers. #E03020 is held as 0x2030e0, which
  // is 2097152 + 12288 + 224 = 2109664. An empty list adds nothing, so a line without --pens reads
  // "pens l0.2".
  for (const TColor pen : c.pens) {
    text += ' ';
    text += std::to_string(pen);
  }
  char rest[120];
  // The delay here is the plot's own `penDelaySeconds`, not the one worked out for G-code in
  // `Summary`; the rows expect 0.15 when --pen-delay is not given, for HPGL and SVG alike. The
  // leading space separates this part from the last pen or from the word "pens".
  std::snprintf(rest, sizeof rest, " l%g pause%d d%g a%g", c.minLengthMm, c.pause ? 1 : 0,
                c.penDelaySeconds, o.accel);
  return text + rest;
}

// Rows have the same shape as in `PlotLines`, but accepted ones are compared with `PenSummary`.
// One bad colour refuses the whole list, and the message quotes the list as typed; a space after a
// comma is accepted.
std::vector<LineCase> PenLines() {
  const std::string e = "gyrel-render: ";
  // Several options are tried against different outputs, since acceptance depends on the format:
  // --pause is taken for an SVG plot and refused for HPGL, and --pens is taken for HPGL and
  // refused for an SVG picture.
  return {
      {{"-o", "a.plt"}, -1, "plot hpgl pens l0.2 pause0 d0.15 a1000"},
      // Colours are 0x00BBGGRR: #e03020 is 0x2030e0.
      {{"-o", "a.plt", "--pens", "#000000, #E03020", "--min-length=0", "--pen-delay", "0.5",
        "--accel=250.5"},
       -1,
       "plot hpgl pens 0 2109664 l0 pause0 d0.5 a250.5"},
      {{"--plot", "-o", "a.svg", "--pause", "--pens=#ffffff"},
       -1,
       "plot svg pens 16777215 l0.2 pause1 d0.15 a1000"},
      {{"-o", "a.plt", "--pens", "wheel"},
       2,
       e + "--pens: 'wheel' is not 1 to 256 colours #rrggbb separated by commas"},
      {{"-o", "a.plt", "--pens", "#000000,red"},
       2,
       e + "--pens: '#000000,red' is not 1 to 256 colours #rrggbb separated by commas"},
      {{"-o", "a.plt", "--pens", ""},
       2,
       e + "--pens: '' is not 1 to 256 colours #rrggbb separated by commas"},
      {{"-o", "a.plt", "--min-length", "-1"},
       2,
       e + "--min-length: '-1' is not a length in mm of 0 or more"},
      {{"-o", "a.plt", "--pen-delay", "1s"},
       2,
       e + "--pen-delay: '1s' is not seconds of 0 or more"},
      {{"-o", "a.plt", "--accel", "0"},
       2,
       e + "--accel: '0' is not an acceleration in mm/s² above 0"},
      {{"-o", "a.plt", "--pause"},
       2,
       e + "--pause: the pause is an SVG layer's mark for AxiDraw; write an svg plot"},
      {{"-o", "a.svg", "--pens", "#000000"}, 2, e + "--pens: applies to plots only (give --plot)"},
      {{"-o", "a.thr", "--min-length", "1"},
       2,
       e + "--min-length: theta-rho files have no pens to report on or thin"},
      {{"-o", "frames", "--animate", "2", "--format", "png", "--accel", "10"},
       2,
       e + "--accel: does not go with --animate"},
  };
}

// Empty, but needed as a separate type: an instantiation feeds its rows to every TEST_P of its
// fixture, so sharing one fixture would run the pen rows against `Summary` and the plot rows
// against `PenSummary`.
class RenderPenOptionsTest : public testing::TestWithParam<LineCase> {};

// The summary function passed here must be the one the rows were written for, as accepted lines
// are compared by its text.
TEST_P(RenderPenOptionsTest, LinesAcceptedAndRefused) {
  CheckLine(GetParam(), NoDesigns, PenSummary);
}

// `ValuesIn` copies the rows, so the temporary vector may go away. `LineName` supplies the last
// part of each test's name, and GoogleTest requires those names to be unique within the
// instantiation.
INSTANTIATE_TEST_SUITE_P(Pens, RenderPenOptionsTest, testing::ValuesIn(PenLines()), LineName);

// The plain TEST further down uses the same suite word but not this class; it derives from
// `testing::Test` and gets no row. The instantiation prefix "Plot" keeps the two suites' full
// names apart.
class RenderPlotOptionsTest : public testing::TestWithParam<LineCase> {};

TEST_P(RenderPlotOptionsTest, LinesAcceptedAndRefused) {
  CheckLine(GetParam(), NoDesigns, Summary);
}

INSTANTIATE_TEST_SUITE_P(Plot, RenderPlotOptionsTest, testing::ValuesIn(PlotLines()), LineName);

// The page is fitted once, while the line is read, to the picture: a plot and a picture on a
// page carry it, turned and scaled for the renders' size, and a plot that fits the picture is
// written on it; what is not put on paper carries none.
TEST(RenderPlotOptionsTest, ThePageIsFittedOnceForEveryRender) {
  // The expected scale is the smaller of usable width over pixel width and usable height over
  // pixel height, after taking the margin off both sides. Letter with no margin and 100x400 pixels
  // gives 215.9 / 100 = 2.159 against 279.4 / 400 = 0.6985, so height binds. A5 turned to 210 x
  // 148 gives 190 / 800 = 0.2375 against 128 / 600 = 0.2133, so height binds again. On upright A4,
  // 190 / 800 is less than 277 / 600, so width binds.
  const struct {
    std::vector<QString> args;
    // When false, the zeros after it are placeholders that are not compared.
    bool fitted;
    double width, height, scale;  // the fit's page in mm, and mm a pixel
  } cases[] = {
      // 800 x 600 is wider than tall: auto turns A4 landscape, where 190 mm over 600 pixels binds.
      {{"--plot", "-o", "a.svg"}, true, 297, 210, 190.0 / 600},
      {{"-o", "a.plt", "--orientation", "portrait"}, true, 210, 297, 190.0 / 800},
      {{"-o", "a.pdf", "--page", "Letter", "--margin", "0", "--size", "100x400"},
       true,
       215.9,
       279.4,
       279.4 / 400},
      {{"--gear1", "50-52", "--page", "A5", "--format", "svg", "-o", "out"},
       true,
       210,
       148,
       128.0 / 600},
      {{"-o", "a.thr"}, false, 0, 0, 0},
      {{"-o", "a.svg"}, false, 0, 0, 0},
      {{"-o", "a.png"}, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The parser is given a whole command line, so the program name goes first; the rows leave it
    // out.
    QStringList args{"gyrel-render"};
    for (const QString& a : c.args)
      args << a;
    // The rows share the same assertions, so a failure could not be traced to its row without the
    // joined command line in the message.
    SCOPED_TRACE(args.join(' ').toStdString());
    const auto result = ParseRenderOptions(args, NoDesigns);
    // Has to come before `std::get`, which throws if the variant holds another alternative. A
    // failed ASSERT leaves the whole test, so the rows after it are not run.
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(result));
    // Refers into `result`, which lives until the end of this pass of the loop, so no copy is
    // needed.
    const std::optional<PageFit>& page = std::get<RenderOptions>(result).page;
    // An ASSERT and not an EXPECT, because the checks below dereference `page`: a row that expects
    // a fit but gets none must stop here.
    ASSERT_EQ(page.has_value(), c.fitted);
    if (!page) continue;
    // Compared to within a few units in the last place, since values such as 215.9 have no exact
    // binary form.
    EXPECT_DOUBLE_EQ(page->page.width, c.width);
    EXPECT_DOUBLE_EQ(page->page.height, c.height);
    // The scale is a quotient, so the parser may reach it by a slightly different order of
    // operations than the table's `190.0 / 600`; an exact comparison could fail on rounding alone.
    EXPECT_DOUBLE_EQ(page->scale, c.scale);
  }
}

}  // namespace
