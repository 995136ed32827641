// The renders a command line stands for: one picture, or one for every combination of the sweep
// options' values, each with its design and the path it is written to.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design.h"
#include "output/picture_settings.h"
#include "render/render_options.h"

// One option that sweeps, in the order they apply: --sample first (no setting), then the
// settings table's sweeping options in its order. The last given varies fastest.
struct SweepAxis {
  std::string_view option;
  std::vector<int32_t> RenderOptions::*values;
};
std::span<const SweepAxis> SweepAxes();

// How many pictures: the product of the sweep lists' lengths (1 for a plain render).
int64_t RenderCount(const RenderOptions& options);

// The design of render `index` (0 <= index < RenderCount): the base, then the sample, then the
// other options, all on the bottom layer; the layers above it as --like and --layer give them.
Design RenderDesign(const RenderOptions& options, int64_t index);
// Its bottom layer and design fields as today's settings: what names it.
PictureSettings RenderSettings(const RenderOptions& options, int64_t index);

// Where that render goes: -o itself for a plain render, else the name Save would give, inside the
// -o directory when there is one.
std::string RenderPath(const RenderOptions& options, const PictureSettings& settings);

// When two renders would get the same file name: the options that differ between them and the
// name, as the words that follow "gyrel-render: ". nullopt when every name differs.
std::optional<std::string> FindNameCollision(const RenderOptions& options);

// The most points any render's design has, for the budget every design is held to; where every
// render keeps well within it, a bound on them.
int64_t LargestRenderPoints(const RenderOptions& options);
