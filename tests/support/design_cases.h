// Test support without Qt: a layer of the numbers that shape its curve, and a design of one layer.
#pragma once

#include <cstdint>

#include "engine/design/design.h"

inline DesignLayer CurveLayer(int32_t g1, int32_t g2, int32_t hole, int32_t side,
                              int32_t movement) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  layer.hole = hole;
  layer.side = side;
  layer.movement = movement;
  return layer;
}

// A layer of `track` (1 polygon, 2 lobed) of g1 teeth, its sides, corner and bulge.
inline DesignLayer TrackLayer(int32_t track, int32_t g1, int32_t sides, int32_t corner,
                              int32_t bulge, int32_t g2, int32_t hole, int32_t side,
                              int32_t movement) {
  DesignLayer layer = CurveLayer(g1, g2, hole, side, movement);
  layer.track = track;
  layer.sides = sides;
  layer.corner = corner;
  layer.bulge = bulge;
  return layer;
}

// `layer` with a wheel of `wheel` (1 polygon, 2 lobed) shape, and its hole turned by `holeAngle`
// hundredths of a degree.
inline DesignLayer WheelLayer(DesignLayer layer, int32_t wheel, int32_t sides, int32_t corner,
                              int32_t bulge, int32_t holeAngle) {
  layer.wheel = wheel;
  layer.wheelSides = sides;
  layer.wheelCorner = corner;
  layer.wheelBulge = bulge;
  layer.holeAngle = holeAngle;
  return layer;
}

inline Design OneLayerDesign(const DesignLayer& layer, int32_t width = 640, int32_t height = 480) {
  Design design;
  design.width = width;
  design.height = height;
  design.layers = {layer};
  return design;
}
