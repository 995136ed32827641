// A design as a pen plotter draws it: one pen per colour, each colour's runs as strokes of points
// on the page in millimetres, the legend's lines as text for a single-stroke font, and the order
// the strokes are drawn in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/design/design.h"
#include "engine/paint/canvas.h"
#include "engine/plot/plot_page.h"

struct PlotPoint {
  double x = 0;  // mm from the page's left edge
  double y = 0;  // mm from the page's top edge
};

// One pen-down path.
struct PlotStroke {
  std::vector<PlotPoint> points;  // at least two
};

struct PlotPen {
  TColor color = 0;
  std::vector<PlotStroke> strokes;  // in the order they are drawn
};

// A line of the legend: where the painter puts its top left corner and how tall its cell is.
struct PlotText {
  double x = 0;       // mm
  double y = 0;       // mm
  double height = 0;  // mm
  std::string text;
};

struct Plot {
  PageFit fit;
  std::vector<PlotPen> pens;     // numbered from 1 in this order
  std::vector<PlotText> legend;  // empty without the legend; drawn with its own last pen
};

// One run of a colour: the points of one wheel step of one copy of a layer's curve.
struct PlotRun {
  TColor color = 0;
  size_t layer = 0;  // index in design.layers
  std::vector<PlotPoint> points;
};

// Every run of every layer that is not hidden, in the order the painter draws them, placed on
// the page by `fit`. Throws GyrelError where the painter would (a zero divisor).
std::vector<PlotRun> DesignRuns(const Design& design, const PageFit& fit);

// The bounds of every point DesignRuns makes, in the picture's units; nullopt when there are none.
// Walks the curves without keeping them.
std::optional<PictureBox> DesignInkBox(const Design& design);

// How runs become a plotter's pens.
struct PlotPenChoices {
  // The pens in the carousel, pen 1 first: each run goes to the one nearest its colour
  // (NearestPen), and every one of them is a pen of the plot, drawing or not. Empty: one pen for
  // each colour drawn.
  std::vector<TColor> carousel;
  // A run shorter than this (mm) that begins where the run before it ends is drawn with that
  // run's pen, so that a few hundredths of a millimetre of a colour are no pen change of their own.
  double minLengthMm = 0;
  // A segment over one already drawn (copies that fall on each other) is left out.
  bool dropRepeats = false;
};

// What PlotPens changed for a plotter's sake.
struct PlotCleanup {
  int64_t mergedRuns = 0;  // short runs drawn with the pen before them
  double mergedMm = 0;
  int64_t droppedSegments = 0;  // segments over ones already drawn
  double droppedMm = 0;
};

// The pens of `runs`: the carousel's, or else the first layer's colours in the order of its wheel
// or palette, then each further layer's colours not already a pen (a pen left with no run after
// the merging is left out). Runs of a pen that end where another begins are joined into one
// stroke; points closer than minStepMm to the last kept one are dropped, the last point of a
// stroke always kept. Strokes stay in curve order. `cleanup`, when given, counts what the choices
// changed.
std::vector<PlotPen> PlotPens(const Design& design, std::vector<PlotRun> runs, double minStepMm,
                              const PlotPenChoices& choices = {}, PlotCleanup* cleanup = nullptr);

// The legend's lines as the painter places them (design.legend off: none), on the page.
std::vector<PlotText> PlotLegend(const Design& design, const PageFit& fit);

// DesignRuns, PlotPens and PlotLegend (when `legend`) together, in curve order.
Plot MakePlot(const Design& design, const PageFit& fit, double minStepMm, bool legend,
              const PlotPenChoices& choices = {}, PlotCleanup* cleanup = nullptr);

// Where the pen starts and the travel is counted from: the page's top left corner.
inline constexpr PlotPoint kPlotHome{0, 0};
