// What writing a design as a picture file costs, in the paint budget's units: the raster painter's
// cost for BMP and PNG, the smoothed painter's for a smoothed PNG, and for SVG and PDF what their
// writers spend on each point and on each run of one colour's path.
#pragma once

#include "engine/design/design.h"
#include "engine/paint/paint_cost.h"
#include "output/picture/picture_export.h"

// DesignPaintCost's figures with `work` for this format (`antialias` smooths PNG only); held to
// the same limit. Throws GyrelError where the painter would.
PaintCost PictureCost(const Design& design, PictureFormat format, bool antialias);
// The same from DesignPaintCost's figures, or a sum of layers' parts and a design's pixels.
PaintCost PictureCost(const PaintCost& painted, PictureFormat format, bool antialias);
