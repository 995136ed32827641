// What a plot may cost: its strokes counted from the design alone, before any point is made, and
// the most a plot may have, so that the strokes' making and ordering stay within seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/design/design.h"

// One run of one colour of one copy of a visible layer is one stroke before runs that meet are
// joined; making, ordering and writing each cost about the same per stroke, and a million take
// about three seconds on one core (the points themselves stay within kMaxDesignPoints).
inline constexpr int64_t kMaxPlotStrokes = 1'000'000;

// The strokes MakePlot makes for the design's visible layers before any are joined (the legend's
// few left out): at least as many as the plot will have. Layers whose colour step divides by
// zero count none; making their strokes raises the painter's error. Counts past 10^15 are held
// there.
int64_t PlotStrokeCount(const Design& design);

// Why the design is too large to plot, in one line ("the plot would have ... strokes, more than
// ..."), or nullopt when it is within kMaxPlotStrokes.
std::optional<std::string> PlotStrokeRefusal(const Design& design);
