// --surprise SEED: the design chosen from the seed, in place of --like's.
#pragma once

#include <optional>

#include "render/options/render_options.h"

// Sets o.design to the seed's surprise design, the seed kept in it; refuses a seed that is not a
// whole number from 0 to 18446744073709551615, and --like or --layer beside it. The setting
// options read after this change the surprise as they change --like's design.
std::optional<CommandLineExit> ParseSurprise(const RenderArguments& typed, RenderOptions& o);
