// The gears over an animation's frame: the fixed gear's circle, the moving gear's circle with a
// spoke to the pen hole that shows it turning, and the pen as a dot. Drawn over a copy of the
// picture, never into it.
#pragma once

#include <QImage>

#include "engine/animation_timeline.h"

// Lines one pixel wide (wider on large pictures) in `ink`, the pen dot in the pen's colour ringed
// with ink. Aliased, so that a GIF's palette holds every colour it uses.
void PaintGearOverlay(QImage& image, const GearPose& pose, TColor ink);
