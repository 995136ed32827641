/*
 * Works out one cell of the explore grid at a time from the centre figure. ExploreNeighbour copies
 * the centre, moves each axis's field through Moved, and has the result checked as a whole by
 * TrackRefusal. ExploreCaption words the stepped fields and PaintExploreThumbnail paints the
 * figure as a design of one layer. Ranges and value words come from the settings table, and
 * nothing is kept between calls.
 */
#include "ui/explore/explore_neighbours.h"

#include "engine/geometry/track.h"
#include "engine/paint/design_paint.h"
#include "output/design/settings_table.h"

namespace {

// The panel's axis lists are filled in this order and their index is used to look up here. An
// empty label leaves the value's word to stand alone in the caption.
constexpr ExploreField kFields[] = {
    {&Figure::g1, "G1", "G1"},
    {&Figure::g2, "G2", "G2"},
    {&Figure::hole, "Hole", "H"},
    {&Figure::colorStepIndex, "Colour step", "step"},
    {&Figure::side, "Side", ""},
    {&Figure::movement, "Movement", ""},
    {&Figure::corner, "Corner", "corner"},
    {&Figure::sides, "Sides", "sides"},
};

bool IsTrackField(int32_t Figure::*field) {
  return field == &Figure::corner || field == &Figure::sides;
}

// The field's value moved by `by`; empty past the settings table's range for the figure's track.
std::optional<int32_t> Moved(const Figure& figure, int32_t Figure::*field, int64_t by) {
  const SettingEntry* entry = FindFigureSetting(field);
  if (entry == nullptr) return std::nullopt;
  int64_t lo = entry->lo;
  int64_t hi = SettingHigh(*entry, figure.track);
  // An item setting holds an index into its words, so four words give the range 0 to 3.
  if (entry->kind == SettingKind::kItem) {
    lo = 0;
    hi = static_cast<int64_t>(entry->words.size()) - 1;
  }
  // Added in 64 bits, so that a large step meets the range check instead of overflowing.
  const int64_t value = static_cast<int64_t>(figure.*field) + by;
  if (value < lo || value > hi) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string ValueText(const Figure& figure, const ExploreField& field) {
  const int32_t value = figure.*field.field;
  const SettingEntry* entry = FindFigureSetting(field.field);
  std::string text = std::to_string(value);
  if (entry != nullptr && entry->kind == SettingKind::kItem && value >= 0 &&
      static_cast<size_t>(value) < entry->words.size()) {
    text = std::string(entry->words[static_cast<size_t>(value)]);
    if (field.field == &Figure::colorStepIndex) text += "\u00B0";
  }
  return *field.label ? std::string(field.label) + " " + text : text;
}

}  // namespace

std::span<const ExploreField> ExploreFields() {
  return kFields;
}

const ExploreField* FindExploreField(int32_t Figure::*field) {
  for (const ExploreField& entry : kFields) {
    if (entry.field == field) return &entry;
  }
  return nullptr;
}

std::optional<DesignLayer> ExploreNeighbour(const DesignLayer& centre, const ExploreAxis& columns,
                                            int column, const ExploreAxis& rows, int row) {
  DesignLayer figure = centre;
  const ExploreAxis* axes[] = {&columns, &rows};
  const int offsets[] = {column, row};
  for (int k = 0; k < 2; ++k) {
    const ExploreAxis& axis = *axes[k];
    const int64_t by = static_cast<int64_t>(axis.step) * offsets[k];
    // Skipped before the checks below, so a ring stepped by its corner still has its middle
    // column.
    if (by == 0) continue;
    if (FindExploreField(axis.field) == nullptr) return std::nullopt;
    // A ring has no corners or sides to step.
    if (IsTrackField(axis.field) && centre.track == static_cast<int32_t>(TrackKind::kRing))
      return std::nullopt;
    // Moved starts from the figure as already stepped: with both axes on Hole 5, step 1, column 2
    // and row -1 give 7, then 6. The value in between must be in range too.
    const std::optional<int32_t> value = Moved(figure, axis.field, by);
    if (!value) return std::nullopt;
    figure.*axis.field = *value;
  }
  // Asked after both moves, since two values each in range can still make a refused pair.
  if (!TrackRefusal(figure).empty()) return std::nullopt;
  return figure;
}

std::string ExploreCaption(const Figure& figure, const ExploreAxis& columns,
                           const ExploreAxis& rows) {
  const ExploreField* column = FindExploreField(columns.field);
  const ExploreField* row = FindExploreField(rows.field);
  std::string caption = column ? ValueText(figure, *column) : std::string();
  if (row && row != column)
    caption += (caption.empty() ? "" : " \u00B7 ") + ValueText(figure, *row);
  return caption;
}

RasterCanvas PaintExploreThumbnail(const DesignLayer& figure, const DesignBackground& background,
                                   int32_t width, int32_t height) {
  Design design;
  design.background = background;
  design.width = width;
  design.height = height;
  // The legend's text would cover most of a thumbnail and is too small to read; the caption
  // beneath says what differs.
  design.legend = false;
  design.layers = {figure};
  design.layers.front().hidden = false;
  RasterCanvas canvas(width, height, DesignBackgroundColor(background));
  PaintDesign(canvas, design);
  return canvas;
}
