// The gears over an animation's frame: the fixed gear's circle (a polygon or lobed track's own
// outline), the moving gear's circle (a polygon or lobed wheel's own outline, turned as it rolls)
// with a spoke to its rim through the pen hole, which shows it
// turning, and the pen as a dot. Drawn over a copy of the picture or over the screen, never into
// the picture itself.
#pragma once

#include <QImage>
#include <QPainter>

#include "engine/animation/animation_timeline.h"

// Lines one pixel wide on pictures below 2400 pixels wide (a pixel more every 1200, as the
// curve's pen) in `ink`, the pen dot in the pen's colour ringed with ink, for a picture of
// `width` x `height` pixels in the painter's coordinates. Aliased, so that a GIF's palette holds
// every colour it uses.
void PaintGearOverlay(QPainter& painter, const GearPose& pose, TColor ink, int width, int height);
void PaintGearOverlay(QImage& image, const GearPose& pose, TColor ink);
