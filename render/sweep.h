// The renders a command line stands for: one picture, or one for every combination of the sweep
// options' values, each with its settings and the path it is written to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "output/picture_settings.h"
#include "render/render_options.h"

// The colour step's degrees, in the order of the window's items.
inline constexpr int32_t kStepDegrees[] = {1, 2, 3, 6, 9, 18};

// How many pictures: the product of the sweep lists' lengths (1 for a plain render).
int64_t RenderCount(const RenderOptions& options);

// The settings of render `index` (0 <= index < RenderCount): the base, then the sample, then the
// other options. The last sweep option (--step) varies fastest.
PictureSettings RenderSettings(const RenderOptions& options, int64_t index);

// Where that render goes: -o itself for a plain render ("-" for standard output), else the name
// Save would give, inside the -o folder when there is one.
std::string RenderPath(const RenderOptions& options, const PictureSettings& settings);

// When two renders would get the same file name: the options that differ between them and the
// name, as the words that follow "gyrel-render: ". nullopt when every name differs.
std::optional<std::string> FindNameCollision(const RenderOptions& options);
