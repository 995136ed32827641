/*
 * Keeps one row per setting, with its name, range, words and default text, and reads and writes
 * designs by those rows. ReadSetting chooses a reader by the row's kind: numbers, items and angles
 * become one int32_t handed to the row's `set`, while sizes, backgrounds and colours are stored
 * directly. WriteSetting goes the other way through `get`, and SettingAtDefault compares its text
 * with the row's default. A number's upper limit may depend on the layer's track, so the track has
 * to be in the layer before such a number is read.
 */
#include "output/design/settings_table.h"

#include <array>

#include "output/design/setting_values.h"

namespace {

// The size row spells these limits out again in its description, so both have to change together.
constexpr int32_t kMinSide = 16, kMaxSide = 16384;
// A polygon or lobed track may have more teeth all round than the largest ring.
constexpr int32_t kMaxTrackTeeth = 999;

// The words of the text form: lower case, in the window's item order.
constexpr std::string_view kStepWords[] = {"1", "2", "3", "6", "9", "18"};
// A word's position is the number stored in the figure ("in" is 0, "out" is 1), so reordering any
// of these lists changes what stored values mean.
constexpr std::string_view kSideWords[] = {"in", "out"};
constexpr std::string_view kMovementWords[] = {"slipping", "real"};
// "no" and "yes" stand at 0 and 1 to match the bool the row's getter converts; the legend's "off"
// and "on" do the same.
constexpr std::string_view kHiddenWords[] = {"no", "yes"};
constexpr std::string_view kLegendWords[] = {"off", "on"};
// The ring has to stay first: SettingHigh takes track 0 for the ring, and ReadPictureNameStart
// looks for track words from index 1 on.
constexpr std::string_view kTrackWords[] = {"ring", "polygon", "lobed"};
// The round wheel has to stay first for the same search in picture names, where a name without a
// wheel word means index 0.
constexpr std::string_view kWheelWords[] = {"round", "polygon", "lobed"};

// A layer field that is a plain number.
template <auto field>
std::optional<int32_t> GetLayer(const Design&, const DesignLayer& layer) {
  // `field` is a member pointer fixed at compile time, so each instance is an ordinary function
  // the table can refer to. Members of Figure work here because DesignLayer derives from it.
  return layer.*field;
}
template <auto field>
void SetLayer(Design&, DesignLayer& layer, std::optional<int32_t> value) {
  // No value leaves the field as it was. The setters written out in the table differ: `legend` and
  // `hidden` fall back to on and no, and `every` stores the emptiness itself.
  if (value) layer.*field = *value;
}

// Default texts must be spelled exactly as WriteSetting writes them, "0" and not "0.00" for an
// angle, or SettingAtDefault would not recognise the default. Angle limits are in hundredths, so
// 36000 is 360 degrees. Background, size and colours have no getter or setter, because ReadSetting
// and WriteSetting deal with those kinds before reaching one; a row of a number, item or angle
// kind needs both. The ranges in the descriptive texts are typed separately and must follow the
// limits.
const SettingEntry kSettings[] = {
    {"g1",
     "gear1",
     SettingScope::kLayer,
     SettingKind::kNumber,
     10,
     144,
     {},
     "100",
     true,
     true,
     "10..144",
     "Teeth of the fixed gear",
     GetLayer<&Figure::g1>,
     SetLayer<&Figure::g1>,
     &Figure::g1,
     kMaxTrackTeeth},
    {"g2",
     "gear2",
     SettingScope::kLayer,
     SettingKind::kNumber,
     10,
     144,
     {},
     "43",
     true,
     true,
     "10..144",
     "Teeth of the moving gear",
     GetLayer<&Figure::g2>,
     SetLayer<&Figure::g2>,
     &Figure::g2},
    {"hole",
     "hole",
     SettingScope::kLayer,
     SettingKind::kNumber,
     0,
     10,
     {},
     "10",
     true,
     true,
     "0..10",
     "Pen hole in tenths of the moving gear's radius",
     GetLayer<&Figure::hole>,
     SetLayer<&Figure::hole>,
     &Figure::hole},
    {"slow",
     "slow",
     SettingScope::kLayer,
     SettingKind::kNumber,
     1,
     100,
     {},
     "1",
     true,
     true,
     "1..100",
     "Points per degree; Save uses 1",
     GetLayer<&Figure::slow>,
     SetLayer<&Figure::slow>,
     &Figure::slow},
    {"step", "step", SettingScope::kLayer, SettingKind::kItem, 0, 0, kStepWords, "1", true, true,
     "1|2|3|6|9|18", "Degrees per colour", GetLayer<&Figure::colorStepIndex>,
     SetLayer<&Figure::colorStepIndex>, &Figure::colorStepIndex},
    {"side", "side", SettingScope::kLayer, SettingKind::kItem, 0, 0, kSideWords, "in", false, true,
     "in|out", "The moving gear rolls inside or outside", GetLayer<&Figure::side>,
     SetLayer<&Figure::side>, &Figure::side},
    {"movement", "movement", SettingScope::kLayer, SettingKind::kItem, 0, 0, kMovementWords, "real",
     false, true, "slipping|real", "Slipping or real rolling", GetLayer<&Figure::movement>,
     SetLayer<&Figure::movement>, &Figure::movement},
    // The track's fields are written only away from their defaults, so a ring's text is as it was.
    {"track", "track", SettingScope::kLayer, SettingKind::kItem, 0, 0, kTrackWords, "ring", true,
     false, "ring|polygon|lobed", "The fixed piece: g1's ring, or a track of g1 teeth all round",
     GetLayer<&Figure::track>, SetLayer<&Figure::track>, &Figure::track},
    {"sides",
     "sides",
     SettingScope::kLayer,
     SettingKind::kNumber,
     2,
     12,
     {},
     "3",
     true,
     false,
     "2..12",
     "Sides of a polygon or lobed track",
     GetLayer<&Figure::sides>,
     SetLayer<&Figure::sides>,
     &Figure::sides},
    {"corner",
     "corner",
     SettingScope::kLayer,
     SettingKind::kNumber,
     1,
     999,
     {},
     "48",
     true,
     false,
     "1..999",
     "Teeth of the circle a track's corners are arcs of",
     GetLayer<&Figure::corner>,
     SetLayer<&Figure::corner>,
     &Figure::corner},
    {"bulge",
     "bulge",
     SettingScope::kLayer,
     SettingKind::kNumber,
     1,
     9999,
     {},
     "200",
     true,
     false,
     "1..9999",
     "Teeth of the circle a lobed track's sides are arcs of",
     GetLayer<&Figure::bulge>,
     SetLayer<&Figure::bulge>,
     &Figure::bulge},
    // So are the wheel's: a round wheel's text is as it was.
    {"wheel", "wheel", SettingScope::kLayer, SettingKind::kItem, 0, 0, kWheelWords, "round", true,
     false, "round|polygon|lobed",
     "The moving piece: g2's round gear, or a wheel of g2 teeth all round",
     GetLayer<&Figure::wheel>, SetLayer<&Figure::wheel>, &Figure::wheel},
    {"wheel-sides",
     "wheel-sides",
     SettingScope::kLayer,
     SettingKind::kNumber,
     2,
     12,
     {},
     "2",
     true,
     false,
     "2..12",
     "Sides of a polygon or lobed wheel",
     GetLayer<&Figure::wheelSides>,
     SetLayer<&Figure::wheelSides>,
     &Figure::wheelSides},
    {"wheel-corner",
     "wheel-corner",
     SettingScope::kLayer,
     SettingKind::kNumber,
     1,
     144,
     {},
     "20",
     true,
     false,
     "1..144",
     "Teeth of the circle a wheel's corners are arcs of",
     GetLayer<&Figure::wheelCorner>,
     SetLayer<&Figure::wheelCorner>,
     &Figure::wheelCorner},
    {"wheel-bulge",
     "wheel-bulge",
     SettingScope::kLayer,
     SettingKind::kNumber,
     1,
     9999,
     {},
     "80",
     true,
     false,
     "1..9999",
     "Teeth of the circle a lobed wheel's sides are arcs of",
     GetLayer<&Figure::wheelBulge>,
     SetLayer<&Figure::wheelBulge>,
     &Figure::wheelBulge},
    {"hole-angle",
     "hole-angle",
     SettingScope::kLayer,
     SettingKind::kAngle,
     -36000,
     36000,
     {},
     "0",
     true,
     false,
     "-360..360",
     "Degrees the pen hole is turned about the wheel's centre (clockwise)",
     GetLayer<&Figure::holeAngle>,
     SetLayer<&Figure::holeAngle>,
     &Figure::holeAngle},
    {"background",
     "background",
     SettingScope::kDesign,
     SettingKind::kBackground,
     0,
     0,
     {},
     "black",
     false,
     true,
     "black|white|#rrggbb|none",
     "Background colour (none: transparent)"},
    {"size",
     "size",
     SettingScope::kDesign,
     SettingKind::kSize,
     kMinSide,
     kMaxSide,
     {},
     "800x600",
     false,
     true,
     "WxH",
     "Picture size, each side 16..16384"},
    {"legend", "legend", SettingScope::kDesign, SettingKind::kItem, 0, 0, kLegendWords, "on", false,
     false, "on|off", "The settings written right of the figure",
     [](const Design& d, const DesignLayer&) -> std::optional<int32_t> { return d.legend; },
     [](Design& d, DesignLayer&, std::optional<int32_t> v) { d.legend = v.value_or(1) != 0; }},
    {"turn",
     "turn",
     SettingScope::kLayer,
     SettingKind::kAngle,
     -36000,
     36000,
     {},
     "0",
     true,
     false,
     "-360..360",
     "Degrees the figure is turned about its centre (clockwise)",
     GetLayer<&DesignLayer::turnCentidegrees>,
     SetLayer<&DesignLayer::turnCentidegrees>},
    {"copies",
     "copies",
     SettingScope::kLayer,
     SettingKind::kNumber,
     1,
     360,
     {},
     "1",
     true,
     false,
     "1..360",
     "Copies of the figure, each turned --every further",
     GetLayer<&DesignLayer::copies>,
     SetLayer<&DesignLayer::copies>},
    {"every",
     "every",
     SettingScope::kLayer,
     SettingKind::kAngle,
     -36000,
     36000,
     {},
     "",
     false,
     false,
     "-360..360",
     "Degrees between copies",
     [](const Design&, const DesignLayer& l) { return l.everyCentidegrees; },
     [](Design&, DesignLayer& l, std::optional<int32_t> v) { l.everyCentidegrees = v; }},
    {"scale",
     "scale",
     SettingScope::kLayer,
     SettingKind::kNumber,
     5,
     100,
     {},
     "100",
     true,
     false,
     "5..100",
     "Percent the figure is shrunk to about its centre",
     GetLayer<&DesignLayer::scalePercent>,
     SetLayer<&DesignLayer::scalePercent>},
    {"pen",
     "pen",
     SettingScope::kLayer,
     SettingKind::kNumber,
     1,
     20,
     {},
     "1",
     true,
     false,
     "1..20",
     "Pen width multiplier",
     GetLayer<&DesignLayer::pen>,
     SetLayer<&DesignLayer::pen>},
    {"hidden", "", SettingScope::kLayer, SettingKind::kItem, 0, 0, kHiddenWords, "no", false, false,
     "no|yes", "Kept in the design, left out of the picture",
     [](const Design&, const DesignLayer& l) -> std::optional<int32_t> { return l.hidden; },
     [](Design&, DesignLayer& l, std::optional<int32_t> v) { l.hidden = v.value_or(0) != 0; }},
    {"colours",
     "colours",
     SettingScope::kLayer,
     SettingKind::kColors,
     0,
     0,
     {},
     "wheel",
     false,
     false,
     "wheel|#rrggbb,...",
     "The colour wheel, or up to 64 colours walked in its place"},
};

// Gives the position of the whole word in either case, which is the value stored: for the step
// words "9" gives 4, and "4" gives nothing.
std::optional<int32_t> ItemIndex(std::span<const std::string_view> words, std::string_view word) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (EqualsIgnoringCase(words[i], word)) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

}  // namespace

// The span views a table that lives as long as the program, so callers may keep it and pointers to
// its rows.
std::span<const SettingEntry> SettingsTable() {
  return kSettings;
}

// Finds the row by member pointer instead of by name. ReadPictureNameStart dereferences the result
// unchecked, so each Figure field used in picture names needs a row that names it as its figure
// field.
const SettingEntry* FindFigureSetting(int32_t Figure::*field) {
  for (const SettingEntry& entry : kSettings) {
    if (entry.figureField == field) return &entry;
  }
  return nullptr;
}

// Names match in exact case, unlike the words of an item: "G1" finds nothing, while "Ring" is read
// as a track.
const SettingEntry* FindSetting(std::string_view name) {
  for (const SettingEntry& entry : kSettings) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const SettingEntry* FindSettingOption(std::string_view option) {
  for (const SettingEntry& entry : kSettings) {
    // `hidden` has an empty option because it is not offered as one; without the first test an
    // empty option text would find that row.
    if (!entry.option.empty() && entry.option == option) return &entry;
  }
  return nullptr;
}

// Stores one value in the design or the layer, whichever the row belongs to. On false neither has
// changed, because each kind is read into a local first, so a lenient caller can go on with the
// old value and a strict one can report the text. Blanks around a number, item, angle or
// background are not trimmed here.
bool ReadSetting(const SettingEntry& entry, std::string_view text, Design& design,
                 DesignLayer& layer) {
  std::optional<int32_t> value;
  switch (entry.kind) {
    case SettingKind::kNumber:
      // The limit follows the track already in `layer`: g1 as "300" is refused while the track is
      // the ring and accepted once it is a polygon, whose limit is 999.
      value = WholeNumberIn(text, entry.lo, SettingHigh(entry, layer.track));
      break;
    case SettingKind::kItem:
      value = ItemIndex(entry.words, text);
      break;
    case SettingKind::kAngle:
      value = ParseHundredths(text);
      // Compared in hundredths: "360" is 36000 and passes, "360.01" is 36001 and does not.
      if (value && (*value < entry.lo || *value > entry.hi)) value.reset();
      break;
    case SettingKind::kSize: {
      // ParseSize gives both sides or none, so the width is not changed without the height.
      const std::optional<PictureSize> size = ParseSize(text, entry.lo, entry.hi);
      if (!size) return false;
      design.width = size->width;
      design.height = size->height;
      return true;
    }
    case SettingKind::kBackground: {
      DesignBackground background;
      if (EqualsIgnoringCase(text, "black")) {
        background.kind = BackgroundKind::kBlack;
      } else if (EqualsIgnoringCase(text, "white")) {
        background.kind = BackgroundKind::kWhite;
      } else if (EqualsIgnoringCase(text, "none")) {
        background.kind = BackgroundKind::kNone;
      } else if (const std::optional<TColor> color = ParseHexColor(text)) {
        // Black given as "#000000" stays a kColor background and is not turned into kBlack.
        background = {BackgroundKind::kColor, *color};
      } else {
        return false;
      }
      design.background = background;
      return true;
    }
    case SettingKind::kColors: {
      auto colors = ParseColorList(text, kMaxLayerColors);
      if (!colors) return false;
      // "wheel" arrives as an empty list and so clears colours set earlier.
      layer.colors = std::move(*colors);
      return true;
    }
  }
  // The number, item and angle kinds meet here; the other kinds have returned already.
  if (!value) return false;
  entry.set(design, layer, value);
  return true;
}

// Gives the text form ReadSetting takes, without the setting's name. Values are not checked
// against their range, so a number out of range is written as it stands.
std::string WriteSetting(const SettingEntry& entry, const Design& design,
                         const DesignLayer& layer) {
  switch (entry.kind) {
    case SettingKind::kSize:
      return std::to_string(design.width) + "x" + std::to_string(design.height);
    case SettingKind::kBackground:
      switch (design.background.kind) {
        case BackgroundKind::kBlack:
          return "black";
        case BackgroundKind::kWhite:
          return "white";
        case BackgroundKind::kNone:
          return "none";
        case BackgroundKind::kColor:
          return FormatHexColor(design.background.color);
      }
      // Reached when the kind holds none of the listed values; such a background is written as
      // black.
      return "black";
    case SettingKind::kColors:
      return FormatColorList(layer.colors);
    case SettingKind::kNumber:
    case SettingKind::kItem:
    case SettingKind::kAngle:
      break;
  }
  const std::optional<int32_t> value = entry.get(design, layer);
  // For `every`, no value gives an empty text, which equals that row's default text, so an unset
  // `every` counts as being at its default.
  if (!value) return "";
  // Angles are kept in hundredths, so 1250 is written as "12.5".
  if (entry.kind == SettingKind::kAngle) return FormatHundredths(*value);
  if (entry.kind == SettingKind::kItem) {
    // A value outside the items is written as its number, which the reader then leaves out.
    if (*value >= 0 && static_cast<size_t>(*value) < entry.words.size())
      return std::string(entry.words[static_cast<size_t>(*value)]);
  }
  return std::to_string(*value);
}

// Comparing texts lets one test serve all kinds, with the default held once, in the row. It
// compares spelling and not looks: a kColor background of "#000000" is not at the default "black".
bool SettingAtDefault(const SettingEntry& entry, const Design& design, const DesignLayer& layer) {
  return WriteSetting(entry, design, layer) == entry.defaultText;
}

// Describes the accepted values for a given track. Ranges are built from the limits the reader
// applies, so g1 gives "10..144" for the ring and "10..999" for a polygon; the remaining kinds use
// the row's fixed text.
std::string SettingValues(const SettingEntry& entry, int32_t track) {
  if (entry.kind == SettingKind::kAngle)
    return FormatHundredths(entry.lo) + ".." + FormatHundredths(entry.hi);
  if (entry.kind == SettingKind::kNumber)
    return std::to_string(entry.lo) + ".." + std::to_string(SettingHigh(entry, track));
  return std::string(entry.valueName);
}

// The larger limit applies to tracks other than the ring, and only where it exceeds the ordinary
// one, so a track can widen a range but not narrow it. Both ReadSetting and the final check in
// ReadPictureNameStart rely on this.
int32_t SettingHigh(const SettingEntry& entry, int32_t track) {
  return track != 0 && entry.trackHi > entry.hi ? entry.trackHi : entry.hi;
}
