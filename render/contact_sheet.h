// A sweep written as one picture: each render's picture in a cell, its file name beneath it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "render/options/render_options.h"

// The band beneath each cell that holds its name, in pixels.
inline constexpr int32_t kContactSheetLabelHeight = 20;

// The sheet's PNG: options.contactSheet's columns across and as many of its rows as the sweep
// fills, render i in cell (i % columns, i / columns), each cell exactly the PNG the sweep writes
// for it, on white. Raises GyrelError as the picture writers do.
std::vector<uint8_t> EncodeContactSheet(const RenderOptions& options);

// The name written beneath render `index`: the file name the sweep would give it.
std::string ContactSheetLabel(const RenderOptions& options, int64_t index);

// Writes the sheet to -o (or standard output) and lists it as a sweep lists its files; the exit
// status.
int RunContactSheet(const RenderOptions& options, std::ostream& out, std::ostream& err);
