// Text as single pen strokes, for plotters: the Hershey simplex roman face from Debian's
// libhersheyfont. The only unit that includes the library's header.
#pragma once

#include <string>
#include <vector>

#include "engine/plot/plot_strokes.h"

// The strokes of each line, the line's cell `height` mm tall with its top left corner at (x, y),
// as the painter places text. Characters the face lacks are left out, keeping their advance.
// Raises GyrelError when the face cannot be loaded.
std::vector<PlotStroke> HersheyTextStrokes(const std::vector<PlotText>& lines);
