// The renders a command line stands for: one picture, or one for every combination of the sweep
// options' values, each with its design and the path it is written to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/design/design.h"
#include "output/design/picture_settings.h"
#include "render/options/render_options.h"

// The colour step's degrees, in the order of the window's items.
inline constexpr int32_t kStepDegrees[] = {1, 2, 3, 6, 9, 18};

// The options that sweep apply in order: --sample first (no setting), then the settings table's
// sweeping options in its order (RenderOptions::sweeps). The last given varies fastest.

// Whether a sweeping setting's values need a suffix on the name to tell renders apart: Save's
// name carries the gears, the hole and the step (and a sample's fields), not the others.
bool SuffixedInSweepName(const SettingEntry& setting);

// How many pictures: the product of the sweep lists' lengths (1 for a plain render).
int64_t RenderCount(const RenderOptions& options);

// The design of render `index` (0 <= index < RenderCount): --like's design, then the sample and
// the other sweeps' values, then the one-value options, all on the bottom layer and the design's
// fields; the layers above it as --like and --layer give them.
Design RenderDesign(const RenderOptions& options, int64_t index);
// Sets `d` to the design fields and the bottom layer of render `index`, without the layers above:
// the only part a sweep changes. `d` may be used again for the next render, so that going through
// a million renders allocates nothing.
void SetRenderBottom(const RenderOptions& options, int64_t index, Design& d);
// Its bottom layer and design fields as today's settings: what names it.
PictureSettings RenderSettings(const RenderOptions& options, int64_t index);

// Where render `index` goes: -o itself for a plain render ("-" for standard output), else the
// name Save would give, inside the -o folder when there is one. In a sweep the name goes on with
// "_<field><value>" for each field it does not carry that takes more than one value, in the
// order the options apply and as the design text writes the value:
// "Gyrel100043_10001_turn-37.5.png".
std::string RenderPath(const RenderOptions& options, int64_t index);

// The design a name RenderPath gives a sweep's file stands for, for a file that carries none (a
// BMP): Save's name with one or more "_<field><value>" suffixes, also once renamed
// ("Gyrel100043_10001_turn30 (1).bmp"). nullopt for a name without such a suffix, or with a
// value out of range.
std::optional<Design> DesignFromSweepName(std::string_view path);

// When two renders would get the same file name: the options that differ between them and the
// name, as the words that follow "gyrel-render: ". nullopt when every name differs.
std::optional<std::string> FindNameCollision(const RenderOptions& options);

// The most points any render's design has, for the budget every design is held to; where every
// render keeps well within it, a bound on them.
int64_t LargestRenderPoints(const RenderOptions& options);
