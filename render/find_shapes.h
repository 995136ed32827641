// gyrel-render --find: the figures of a shape, one a line, in place of any render.
#pragma once

#include <ostream>

#include "render/options/render_options.h"

// Lists on `out` the figures --find's query allows, as gyrel-render's options with the points
// and laps after them, or with --report=json one JSON object a line. A refusal (a bad query, an
// option --find does not take) goes to `err` in one line with the usage status. No match is no
// line at all, and status 0.
int RunFindShapes(const RenderArguments& typed, std::ostream& out, std::ostream& err);
