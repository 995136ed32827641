// What one figure is: the gears, the pen hole, the speed and the painter's three choices. A
// design's layer, the painter's snapshot, a sample, what a picture carries and what a command
// line gives are all built on it, so a field added here reaches every one of them.
#pragma once

#include <cstdint>
#include <optional>

// The one list of a figure's fields, in the order the window's controls and the settings line
// take them: name, default. A track other than the ring is g1 teeth all round, a wheel other
// than the round one g2.
#define GYREL_FIGURE_FIELDS(FIELD)                                                   \
  FIELD(g1, 100)           /* teeth of the fixed gear, 10..144 */                    \
  FIELD(g2, 43)            /* teeth of the moving gear, 10..144 */                   \
  FIELD(hole, 10)          /* pen hole, tenths of the moving gear's radius, 0..10 */ \
  FIELD(slow, 1)           /* points per degree of arm travel, 1..100 */             \
  FIELD(colorStepIndex, 0) /* item index: 1, 2, 3, 6, 9 or 18 degrees per colour */  \
  FIELD(side, 0)           /* 0 in, 1 out */                                         \
  FIELD(movement, 1)       /* 0 slipping, 1 real rolling */                          \
  FIELD(track, 0)          /* 0 ring (g1's circle), 1 polygon, 2 lobed */            \
  FIELD(sides, 3)          /* sides of a polygon or lobed track, 2..12 */            \
  FIELD(corner, 48)        /* teeth of a corner's circle */                          \
  FIELD(bulge, 200)        /* teeth of a lobed side's circle */                      \
  FIELD(wheel, 0)          /* 0 round (g2's circle), 1 polygon, 2 lobed */           \
  FIELD(wheelSides, 2)     /* sides of a polygon or lobed wheel, 2..12 */            \
  FIELD(wheelCorner, 20)   /* teeth of a wheel's corner's circle */                  \
  FIELD(wheelBulge, 80)    /* teeth of a lobed wheel's side's circle */              \
  FIELD(holeAngle, 0)      /* hundredths of a degree the hole is turned, as turn */

struct Figure {
#define GYREL_FIGURE_MEMBER(name, value) int32_t name = value;
  GYREL_FIGURE_FIELDS(GYREL_FIGURE_MEMBER)
#undef GYREL_FIGURE_MEMBER

  bool operator==(const Figure&) const = default;
};

// Some of a figure's fields, each empty where nothing is given: what a picture carries, a sample
// (which leaves the speed alone), what a command line sets.
struct FigureOverrides {
#define GYREL_FIGURE_OVERRIDE(name, value) std::optional<int32_t> name;
  GYREL_FIGURE_FIELDS(GYREL_FIGURE_OVERRIDE)
#undef GYREL_FIGURE_OVERRIDE

  bool operator==(const FigureOverrides&) const = default;
};

// Calls visit(name, Figure member, FigureOverrides member) for each field, in the list's order.
template <typename Visit>
constexpr void ForEachFigureField(Visit&& visit) {
#define GYREL_FIGURE_VISIT(name, value) visit(#name, &Figure::name, &FigureOverrides::name);
  GYREL_FIGURE_FIELDS(GYREL_FIGURE_VISIT)
#undef GYREL_FIGURE_VISIT
}

// Overwrites the fields of `figure` that `overrides` gives.
constexpr void ApplyFigureOverrides(const FigureOverrides& overrides, Figure& figure) {
  ForEachFigureField([&](const char*, auto field, auto given) {
    if (overrides.*given) figure.*field = *(overrides.*given);
  });
}

// Every field of `figure`, given.
constexpr FigureOverrides AllFieldsOf(const Figure& figure) {
  FigureOverrides all;
  ForEachFigureField([&](const char*, auto field, auto given) { all.*given = figure.*field; });
  return all;
}

// The override of one field, found by the figure's member; nullptr for a member that is none of
// the figure's fields (nullptr too).
constexpr std::optional<int32_t>* OverrideOf(FigureOverrides& overrides, int32_t Figure::*field) {
  std::optional<int32_t>* found = nullptr;
  ForEachFigureField([&](const char*, auto member, auto given) {
    if (field != nullptr && member == field) found = &(overrides.*given);
  });
  return found;
}

// Whether `overrides` gives any field at all.
constexpr bool GivesAnyField(const FigureOverrides& overrides) {
  bool any = false;
  ForEachFigureField(
      [&](const char*, auto, auto given) { any = any || (overrides.*given).has_value(); });
  return any;
}
