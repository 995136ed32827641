// The settings snapshot the painter reads, taken from the window's controls all at once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/design/figure_model.h"
#include "engine/paint/canvas.h"

// The figure, plus what only the legend and the painter's colour walk read.
struct FigureSettings : Figure {
  int32_t colorStep = 1;  // degrees per wheel colour: the number in the selected item's text
  std::string colorStepText = "1";
  std::string sideText = "in";
  std::string movementText = "Real";
  // The logo panel's font, which the legend takes over.
  TFont legendFont{"Century", 128, false, false, false, false, 0, -21, 0};
};
