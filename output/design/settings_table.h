// Every setting of a design in one table: its name in the text form, the values it takes, its
// default, its gyrel-render option and whether that option sweeps. The design text's reader and
// writer, gyrel-render's options and sweeps, and the bash completion all take them from here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/design/design.h"

enum class SettingScope { kLayer, kDesign };

enum class SettingKind {
  kNumber,      // a whole number in lo..hi
  kItem,        // one of `words`, any case; kept as the word's index
  kAngle,       // degrees with up to two decimals, kept in hundredths in lo..hi
  kSize,        // WxH, each side in lo..hi
  kBackground,  // black, white, #rrggbb or none
  kColors,      // wheel, or 1..kMaxLayerColors colours #rrggbb separated by commas
};

struct SettingEntry {
  std::string_view name;    // in the text form
  std::string_view option;  // gyrel-render's long option; empty when it has none
  SettingScope scope;
  SettingKind kind;
  int32_t lo = 0, hi = 0;                   // kNumber, kAngle (hundredths), kSize
  std::span<const std::string_view> words;  // kItem, in index order, as written
  std::string_view defaultText;             // as written; empty for every's 360 / copies
  bool sweeps = false;                      // the option takes lists and ranges
  bool alwaysWritten = false;               // on the first line even at its default
  std::string_view valueName;               // what --help shows: "10..144", "in|out"
  std::string_view help;                    // --help's line, without the default
  // kNumber, kItem and kAngle: the field as a number (nullopt: every's 360 / copies).
  std::optional<int32_t> (*get)(const Design&, const DesignLayer&) = nullptr;
  void (*set)(Design&, DesignLayer&, std::optional<int32_t>) = nullptr;
  int32_t Figure::*figureField = nullptr;  // the figure's field the row is, if it is one
  int32_t trackHi = 0;  // kNumber: the most a layer whose track is no ring takes, when above hi
};

// In the order the first line writes them: today's fields first.
std::span<const SettingEntry> SettingsTable();
// By name in the text form, exactly as the table has it; nullptr when none.
const SettingEntry* FindSetting(std::string_view name);
// The row of a figure's field; nullptr when none.
const SettingEntry* FindFigureSetting(int32_t Figure::*field);
// By gyrel-render's long option; nullptr when none.
const SettingEntry* FindSettingOption(std::string_view option);

// Reads `text` (already trimmed) into the setting's field of `design` or `layer`; false, and
// nothing changed, when the value is not one the setting takes on a layer of `layer`'s track.
bool ReadSetting(const SettingEntry& entry, std::string_view text, Design& design,
                 DesignLayer& layer);
// The value as the text form writes it.
std::string WriteSetting(const SettingEntry& entry, const Design& design, const DesignLayer& layer);
// Whether the value is the default (every: not given).
bool SettingAtDefault(const SettingEntry& entry, const Design& design, const DesignLayer& layer);

// The values the setting takes on a layer of that track, for messages: "10..144", "-360..360",
// "in|out"; g1 takes more on a polygon or lobed track than on a ring.
std::string SettingValues(const SettingEntry& entry, int32_t track = 0);
// The most a number setting takes on a layer of that track.
int32_t SettingHigh(const SettingEntry& entry, int32_t track);
