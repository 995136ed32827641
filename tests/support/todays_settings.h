// A picture's settings from the ten numbers its settings line has always had, in that line's
// order; every later field at its default.
#pragma once

#include <cstdint>

#include "output/design/picture_settings.h"

inline PictureSettings TodaysSettings(int32_t g1, int32_t g2, int32_t hole, int32_t slow,
                                      int32_t colorStepIndex, int32_t side, int32_t movement,
                                      int32_t background, int32_t width, int32_t height) {
  PictureSettings s;
  s.g1 = g1;
  s.g2 = g2;
  s.hole = hole;
  s.slow = slow;
  s.colorStepIndex = colorStepIndex;
  s.side = side;
  s.movement = movement;
  s.background = background;
  s.width = width;
  s.height = height;
  return s;
}
