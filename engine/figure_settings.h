// The settings snapshot the painter reads, taken from the window's controls all at once.
#pragma once

#include <cstdint>
#include <string>

#include "engine/canvas.h"

struct FigureSettings {
  int32_t g1 = 100;       // teeth of the fixed gear
  int32_t g2 = 43;        // teeth of the moving gear
  int32_t hole = 10;      // pen hole, tenths of the moving gear's radius
  int32_t slow = 1;       // points per degree of arm travel
  int32_t colorStep = 1;  // degrees per wheel colour: the number in the selected item's text
  int32_t colorStepIndex = 0;
  int32_t side = 0;      // 0 inside, 1 outside
  int32_t movement = 1;  // 0 slipping, 1 real rolling
  std::string colorStepText = "1";
  std::string sideText = "in";
  std::string movementText = "Real";
  // The logo panel's font, which the legend takes over.
  TFont legendFont{"Century", 128, false, false, false, false, 0, -21, 0};
};
