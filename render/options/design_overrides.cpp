/*
 * Lays the values given on the command line over a design in place; an option not given leaves its
 * field as it was.
 */
#include "render/options/design_overrides.h"

void ApplyDesignOverrides(const DesignOverrides& overrides, Design& design) {
  // front() needs a layer to refer to, so this comes first.
  if (design.layers.empty()) design.layers.emplace_back();
  DesignLayer& bottom = design.layers.front();
  ApplyFigureOverrides(overrides.figure, bottom);
  if (overrides.background) design.background = *overrides.background;
  if (overrides.width) design.width = *overrides.width;
  if (overrides.height) design.height = *overrides.height;
  if (overrides.every) bottom.everyCentidegrees = *overrides.every;
  if (overrides.colors) bottom.colors = *overrides.colors;
  if (overrides.legend) design.legend = *overrides.legend;
}
