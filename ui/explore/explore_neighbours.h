// The explore grid's arithmetic: the figures around one figure, a column axis and a row axis each
// stepping one of its fields, the caption that tells the cells apart, and a cell's thumbnail as
// the design painter paints it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/design/design.h"
#include "platform/canvas/raster_canvas.h"

// A field the grid can step, with its name in the axis lists and its short label in captions.
struct ExploreField {
  int32_t Figure::*field;
  const char* name;
  const char* label;
};

// G1, G2, Hole, colour step, side, movement, and a track's corner and sides, in that order.
std::span<const ExploreField> ExploreFields();
// The entry of `field`; nullptr for a field the grid does not step.
const ExploreField* FindExploreField(int32_t Figure::*field);

struct ExploreAxis {
  int32_t Figure::*field = &Figure::hole;
  int32_t step = 1;
};

// The grid runs this many cells each way from the centre.
inline constexpr int kExploreReach = 2;
inline constexpr int kExploreSide = 2 * kExploreReach + 1;

// `centre` with the column axis's field moved `column` steps and the row axis's `row` steps (the
// two add up when both axes are one field). Empty when a value leaves the field's range, when the
// field is a track's and the centre's track is a ring (away from the centre), or when the track
// or wheel would be refused.
std::optional<DesignLayer> ExploreNeighbour(const DesignLayer& centre, const ExploreAxis& columns,
                                            int column, const ExploreAxis& rows, int row);

// What tells a cell apart: the column field's value, then the row field's ("H 5 · G2 34"); one
// value when both axes are one field.
std::string ExploreCaption(const Figure& figure, const ExploreAxis& columns,
                           const ExploreAxis& rows);

// The figure alone as the picture paints it, on the design's background, without the legend,
// at width x height pixels.
RasterCanvas PaintExploreThumbnail(const DesignLayer& figure, const DesignBackground& background,
                                   int32_t width, int32_t height);
