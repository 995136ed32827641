// Which pen of a plotter's carousel draws a colour: the nearest by CIE 1976 colour difference
// (Euclidean distance in CIE L*a*b*, from sRGB with a D65 white), so that pens are matched as an
// eye sees them rather than by their channels.
#pragma once

#include <cstddef>
#include <span>

#include "engine/paint/canvas.h"

// ΔE*ab between two 0x00BBGGRR colours.
double ColorDifference(TColor a, TColor b);

// The index in `pens` of the pen nearest `color`; the first of equally near ones. `pens` is not
// empty.
size_t NearestPen(std::span<const TColor> pens, TColor color);
