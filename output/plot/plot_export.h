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

// Their names and extensions are the plot rows of the output kinds (output/output_kinds).

struct PlotChoices {
  PageSize page{210, 297};  // A4
  PageOrientation orientation = PageOrientation::kAuto;
  double marginMm = 10;
  double minStepMm = 0.1;
  bool legend = true;  // only when the design shows one too
  GcodeChoices gcode;  // what G-code alone takes
};

// The default margin and step, for the front ends' help.
inline constexpr double kDefaultPlotMarginMm = 10;
inline constexpr double kDefaultPlotMinStepMm = 0.1;

// Why a page cannot take a picture: the margins leave no room.
inline constexpr const char* kNoRoomOnPageMessage = "the margins leave no room on the page";

// A design ready to plot: the pens with their strokes ordered, the legend's strokes on a last pen
// of its own, and the travel the strokes would have taken in curve order.
struct PreparedPlot {
  PageFit fit;
  std::vector<PlotPen> pens;
  bool legendPen = false;           // the last pen is the legend's
  std::vector<double> curveTravel;  // pen-up mm of each pen in curve order, from where it starts
};

// Raises GyrelError with kNoRoomOnPageMessage when the margins leave no room, with
// PlotStrokeRefusal's line before any work when the design has too many strokes, and the
// painter's errors (a zero divisor).
PreparedPlot PreparePlot(const Design& design, const PlotChoices& choices);
// The same on a page already fitted to the design's size (FitOnPage with the choices' page,
// orientation and margin), so that a front end which checked the fit need not make it again.
PreparedPlot PreparePlot(const Design& design, const PageFit& fit, const PlotChoices& choices);

// The file's bytes. SVG, PDF and G-code carry the design's text as today's pictures do; `gcode`
// is for G-code alone.
std::vector<uint8_t> EncodePlot(const Design& design, const PreparedPlot& plot, PlotFormat format,
                                const GcodeChoices& gcode = {});

// The design's curve for a sand table: "theta rho" lines, theta in radians unwrapped so that it
// never jumps, rho 0 at the centre to 1 at the farthest point; every layer's curve in one path,
// the layers taken from the centre out.
std::vector<uint8_t> EncodeThetaRho(const Design& design);

// PreparePlot and EncodePlot (or EncodeThetaRho), written atomically.
void WritePlot(const std::string& path, const Design& design, const PlotChoices& choices,
               PlotFormat format);
std::vector<uint8_t> EncodePlot(const Design& design, const PlotChoices& choices,
                                PlotFormat format);
