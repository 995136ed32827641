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

std::variant<Design, DesignTextError> NoDesigns(const std::string&) {
  return DesignTextError{"is not there"};
}

std::string FormatName(const RenderOptions& o) {
  if (!o.kind->plot) return o.page ? "picture on page" : "picture";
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
  return "?";
}

// An accepted line in a few words: the kind of file, its path, the page and the plot's choices.
std::string Summary(const RenderOptions& o) {
  const PlotChoices& c = o.plotChoices;
  char text[200];
  std::snprintf(text, sizeof text, "%s %s %gx%g o%d m%g s%g r%d map=%s v%g,%g",
                FormatName(o).c_str(), RenderPath(o, 0).c_str(), c.page.width, c.page.height,
                static_cast<int>(c.orientation), c.marginMm, c.minStepMm,
                static_cast<int>(o.report), o.reportMap.c_str(), o.speedDown, o.speedUp);
  if (o.kind->plot != PlotFormat::kGcode) return text;
  const GcodeChoices& g = c.gcode;
  char gcode[100];
  std::snprintf(gcode, sizeof gcode, " %s delay%g %s feed%g", FormatPenLift(g.penLift).c_str(),
                PenDelaySeconds(g), std::string(GcodeOriginName(g.origin)).c_str(), g.speedMmPerS);
  return text + std::string(gcode);
}

std::vector<LineCase> PlotLines() {
  const std::string e = "gyrel-render: ";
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
      {{"-o", "a.thr"}, -1, "plot thr a.thr 210x297 o2 m10 s0.1 r0 map= v25,75"},
      {{"--format", "thr", "-o", "-"}, -1, "plot thr - 210x297 o2 m10 s0.1 r0 map= v25,75"},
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
       e + "--pen-delay: applies to G-code only (give --format gcode or an -o ending in .gcode, "
           ".nc or .ngc)"},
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

class RenderPlotOptionsTest : public testing::TestWithParam<LineCase> {};

TEST_P(RenderPlotOptionsTest, LinesAcceptedAndRefused) {
  CheckLine(GetParam(), NoDesigns, Summary);
}

INSTANTIATE_TEST_SUITE_P(Plot, RenderPlotOptionsTest, testing::ValuesIn(PlotLines()), LineName);

// The page is fitted once, while the line is read, and every render is written on that fit: a
// plot and a picture on a page carry it, turned and scaled for the renders' size; what is not
// put on paper carries none.
TEST(RenderPlotOptionsTest, ThePageIsFittedOnceForEveryRender) {
  const struct {
    std::vector<QString> args;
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
    QStringList args{"gyrel-render"};
    for (const QString& a : c.args)
      args << a;
    SCOPED_TRACE(args.join(' ').toStdString());
    const auto result = ParseRenderOptions(args, NoDesigns);
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(result));
    const std::optional<PageFit>& page = std::get<RenderOptions>(result).page;
    ASSERT_EQ(page.has_value(), c.fitted);
    if (!page) continue;
    EXPECT_DOUBLE_EQ(page->page.width, c.width);
    EXPECT_DOUBLE_EQ(page->page.height, c.height);
    EXPECT_DOUBLE_EQ(page->scale, c.scale);
  }
}

}  // namespace
