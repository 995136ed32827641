// Files for pen plotters and sand tables: a design on a page as strokes of one pen per colour,
// written as an SVG of Inkscape layers, a PDF of optional content groups, HPGL, or theta-rho
// lines, or G-code (output/plot/gcode_file). Also the choices both front ends offer for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design/design.h"
#include "engine/plot/plot_page.h"
#include "engine/plot/plot_strokes.h"
#include "output/plot/gcode_file.h"

enum class PlotFormat { kSvg, kPdf, kHpgl, kThetaRho, kGcode };

// Where a sand table's track begins or ends: rho 0 or the rim.
enum class ThetaRhoEnd { kCentre, kRim };

struct ThetaRhoChoices {
  // Centre out by default, so that a table may play the track either way round.
  ThetaRhoEnd start = ThetaRhoEnd::kCentre;
  ThetaRhoEnd end = ThetaRhoEnd::kRim;
  double rhoMax = 1;  // the farthest point of the figure, and the rim, in (0, 1]
};

// Their names and extensions are the plot rows of the output kinds (output/output_kinds).

// What a plot fits to the margins: the ink (every stroke the pens draw, the legend's included),
// or the whole picture as a picture is placed, its empty parts and all. kAuto is the ink when no
// legend is drawn, and the picture when one is, so that the legend stays where the picture puts
// it.
enum class PlotFit { kAuto, kInk, kPicture };

struct PlotChoices {
  PageSize page{210, 297};  // A4
  PageOrientation orientation = PageOrientation::kAuto;
  double marginMm = 10;
  double minStepMm = 0.1;
  bool legend = true;  // only when the design shows one too
  PlotFit fit = PlotFit::kAuto;
  ThetaRhoChoices thetaRho;
  // The carousel's pens, pen 1 first; empty: one pen for each colour, the legend on its own.
  std::vector<TColor> pens;
  double minLengthMm = 0.2;  // shorter runs are drawn with the pen of the run before them
  bool pause = false;        // the SVG asks the plotter to stop before each pen after the first
  double penDelaySeconds = 0.15;  // how long each lift and drop of the pen takes
  GcodeChoices gcode;             // what G-code alone takes
};

// The defaults, for the front ends' help.
inline constexpr double kDefaultPlotMarginMm = 10;
inline constexpr double kDefaultPlotMinStepMm = 0.1;
inline constexpr double kDefaultPlotMinLengthMm = 0.2;
inline constexpr double kDefaultPenDelaySeconds = 0.15;
// The most pens a carousel may name.
inline constexpr size_t kMaxPlotPens = 256;

// Why a page cannot take a picture: the margins leave no room.
inline constexpr const char* kNoRoomOnPageMessage = "the margins leave no room on the page";

// A design ready to plot: the pens with their strokes ordered, the legend's strokes on a last pen
// of its own, and the travel the strokes would have taken in curve order.
struct PreparedPlot {
  PageFit fit;
  std::vector<PlotPen> pens;        // a carousel's pens all, some perhaps with no strokes
  bool legendPen = false;           // the last pen is the legend's
  std::vector<double> curveTravel;  // pen-up mm of each pen in curve order, from where it starts
  PlotCleanup cleanup;              // the short runs merged and the repeats dropped
  bool pause = false;               // PlotChoices::pause
};

// The page fitted as the choices ask; nullopt when the margins leave no room. For the ink this
// walks the design's curves once.
std::optional<PageFit> FitPlotOnPage(const Design& design, const PlotChoices& choices);

// Raises GyrelError with kNoRoomOnPageMessage when the margins leave no room, with
// PlotStrokeRefusal's line before any work when the design has too many strokes, and the
// painter's errors (a zero divisor).
PreparedPlot PreparePlot(const Design& design, const PlotChoices& choices);
// The same on a page already fitted (FitPlotOnPage, or FitOnPage to the design's size for the
// picture's fit), so that a front end which checked the fit need not make it again.
PreparedPlot PreparePlot(const Design& design, const PageFit& fit, const PlotChoices& choices);

// The file's bytes. SVG, PDF and G-code carry the design's text as today's pictures do; `gcode`
// is for G-code alone.
std::vector<uint8_t> EncodePlot(const Design& design, const PreparedPlot& plot, PlotFormat format,
                                const GcodeChoices& gcode = {});

// The design's curve for a sand table: "theta rho" lines as the tables read them (x = rho sin
// theta, y = rho cos theta, seen from above with y up), theta in radians unwrapped so that it
// never jumps, rho 0 at the centre to rhoMax at the farthest point; every layer's curve in one
// path, the layers taken from the centre out. The track begins and ends at rho 0 or rhoMax as
// chosen, reached by a spiral, and spirals join the copies and layers, each row moving rho by
// little, so that no straight line crosses the picture.
std::vector<uint8_t> EncodeThetaRho(const Design& design, const ThetaRhoChoices& choices = {});

// PreparePlot and EncodePlot (or EncodeThetaRho), written atomically.
void WritePlot(const std::string& path, const Design& design, const PlotChoices& choices,
               PlotFormat format);
std::vector<uint8_t> EncodePlot(const Design& design, const PlotChoices& choices,
                                PlotFormat format);
