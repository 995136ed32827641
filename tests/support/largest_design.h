// Test support: the design with the longest text there can be: as many layers as a design may
// have, every field away from its default, 64 colours each. The layers above the first are
// hidden and the picture is 16 x 16, so that files of it stay quick to draw.
#pragma once

#include "engine/design/design.h"

inline Design LargestDesign() {
  Design design;
  design.background = {BackgroundKind::kColor, 0x00FFFFFF};
  design.width = 16;
  design.height = 16;
  design.legend = false;
  DesignLayer layer;
  layer.g1 = 144;
  layer.g2 = 144;
  layer.slow = 100;
  layer.colorStepIndex = 5;
  layer.side = 1;
  layer.movement = 0;
  layer.turnCentidegrees = -35999;
  layer.everyCentidegrees = -35999;
  layer.scalePercent = 99;
  layer.pen = 20;
  layer.colors.assign(kMaxLayerColors, 0x00FFFFFF);
  design.layers.assign(kMaxDesignLayers, layer);
  for (size_t i = 1; i < design.layers.size(); ++i)
    design.layers[i].hidden = true;
  return design;
}
