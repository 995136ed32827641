// What gyrel-render's one-value options set over the design that --like gives (or the default
// one): fields of the bottom layer and of the design, applied to it in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/design/design.h"
#include "engine/design/figure_model.h"
#include "engine/paint/canvas.h"

struct DesignOverrides {
  FigureOverrides figure;                      // the bottom layer's --side and --movement
  std::optional<DesignBackground> background;  // --background
  std::optional<int32_t> width, height;        // --size
  std::optional<int32_t> every;                // --every, hundredths of a degree
  std::optional<std::vector<TColor>> colors;   // --colours; empty: the colour wheel
  std::optional<bool> legend;                  // --legend

  bool operator==(const DesignOverrides&) const = default;
};

// Overwrites what `overrides` gives; a design without layers gets one first.
void ApplyDesignOverrides(const DesignOverrides& overrides, Design& design);
