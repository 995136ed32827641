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

// The pens of `runs`: the first layer's colours in the order of its wheel or palette, then each
// further layer's colours not already a pen. Runs of a pen that end where another begins are
// joined into one stroke; points closer than minStepMm to the last kept one are dropped, the
// last point of a stroke always kept. Strokes stay in curve order.
std::vector<PlotPen> PlotPens(const Design& design, std::vector<PlotRun> runs, double minStepMm);

// The legend's lines as the painter places them (design.legend off: none), on the page.
std::vector<PlotText> PlotLegend(const Design& design, const PageFit& fit);

// DesignRuns, PlotPens and PlotLegend (when `legend`) together, in curve order.
Plot MakePlot(const Design& design, const PageFit& fit, double minStepMm, bool legend);

// Where the pen starts and the travel is counted from: the page's top left corner.
inline constexpr PlotPoint kPlotHome{0, 0};
