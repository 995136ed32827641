#include "output/design/design_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "engine/design/design_points.h"
#include "engine/error.h"
#include "engine/geometry/track.h"
#include "output/design/setting_values.h"
#include "output/design/settings_table.h"
#include "output/program_version.h"

namespace {

constexpr std::string_view kProgram = "Gyrel";
// A version is a short run of digits, letters, dots, dashes and pluses; anything else is not ours.
constexpr size_t kMaxVersionLength = 32;

bool IsVersion(std::string_view text) {
  return !text.empty() && text.size() <= kMaxVersionLength &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == '.' || c == '-' || c == '+';
         });
}

// "Gyrel <version>": the version, else nullopt.
std::optional<std::string_view> VersionField(std::string_view field) {
  if (field.size() <= kProgram.size() ||
      !EqualsIgnoringCase(field.substr(0, kProgram.size()), kProgram))
    return std::nullopt;
  const char after = field[kProgram.size()];
  if (after != ' ' && after != '\t') return std::nullopt;
  const std::string_view version = TrimBlanks(field.substr(kProgram.size()));
  if (!IsVersion(version)) return std::nullopt;
  return version;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// Lines end in LF, CRLF or CR alone, as editors and systems leave them; the blank piece between
// CR and LF is left out.
constexpr std::string_view kLineEnds = "\r\n";

// Calls visit(piece) for each piece of `text` between any of `separators`, trimmed, blank ones
// left out, until visit returns false.
template <typename Visit>
void ForEachPiece(std::string_view text, std::string_view separators, Visit visit) {
  while (!text.empty()) {
    const size_t end = std::min(text.find_first_of(separators), text.size());
    const std::string_view piece = TrimBlanks(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!piece.empty() && !visit(piece)) return;
  }
}

// Calls visit(field, key, value) for each ';'-separated field of the line, trimmed, with the key
// in lower case; a field without '=' has an empty key and value.
template <typename Visit>
void ForEachField(std::string_view line, Visit visit) {
  ForEachPiece(line, ";", [&](std::string_view field) {
    const size_t equals = field.find('=');
    if (equals == std::string_view::npos) {
      visit(field, std::string(), std::string_view());
    } else {
      visit(field, LowerCase(TrimBlanks(field.substr(0, equals))),
            TrimBlanks(field.substr(equals + 1)));
    }
    return true;
  });
}

// The line's track before its other fields: what g1 takes depends on it.
void ReadTrackFirst(std::string_view line, DesignLayer& layer) {
  const SettingEntry& track = *FindFigureSetting(&Figure::track);
  Design ignored;
  ForEachField(line, [&](std::string_view, const std::string& key, std::string_view value) {
    if (key == track.name) ReadSetting(track, value, ignored, layer);
  });
}

// Why the layer read from `line` cannot be drawn, quoting the line; nullopt when it can.
std::optional<DesignTextError> TrackRefused(std::string_view line, const DesignLayer& layer) {
  const std::string refusal = TrackRefusal(layer);
  if (refusal.empty()) return std::nullopt;
  return DesignTextError{Quoted(line) + ": " + refusal};
}

// Today's fields of a design, for the carried settings of a first line.
void Carry(const Design& design, const DesignLayer& layer, std::string_view key,
           CarriedSettings& carried) {
  ForEachFigureField([&](const char*, auto field, auto given) {
    const SettingEntry* entry = FindFigureSetting(field);
    if (key == entry->name) carried.*given = entry->get(design, layer);
  });
  if (key == "background") {
    // Today's settings know black and white only; a later colour or none leaves them without one.
    const BackgroundKind kind = design.background.kind;
    if (kind == BackgroundKind::kBlack || kind == BackgroundKind::kWhite) {
      carried.background = kind == BackgroundKind::kWhite ? 1 : 0;
    } else {
      carried.background.reset();
    }
  } else if (key == "size") {
    carried.width = design.width;
    carried.height = design.height;
  }
}

// Reads what the line carries of the layer settings, or of every setting on a first line; the
// number of fields taken, the program's name counted.
int ReadLine(std::string_view line, bool firstLine, Design& design, DesignLayer& layer,
             CarriedSettings* carried) {
  ReadTrackFirst(line, layer);
  int taken = 0;
  ForEachField(line, [&](std::string_view field, const std::string& key, std::string_view value) {
    if (key.empty()) {
      if (!firstLine) return;
      if (const std::optional<std::string_view> version = VersionField(field)) {
        if (carried) carried->version = std::string(*version);
        ++taken;
      }
      return;
    }
    if (firstLine && key == "surprise") {
      uint64_t seed = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (error == std::errc() && end == value.data() + value.size()) design.surpriseSeed = seed;
      return;
    }
    const SettingEntry* entry = FindSetting(key);
    if (entry == nullptr || (!firstLine && entry->scope != SettingScope::kLayer)) return;
    if (!ReadSetting(*entry, value, design, layer)) return;
    if (carried) Carry(design, layer, key, *carried);
    ++taken;
  });
  return taken;
}

// A '+' line: the blanks after the '+' do not matter.
bool IsLayerLine(std::string_view line) {
  return !line.empty() && line.front() == '+';
}

// The line cut before each '+' that follows a blank: writers that keep text on one line
// (QImageWriter::setText among them) turn the line breaks before '+' lines into spaces.
std::vector<std::string_view> SplitAtLayerMarks(std::string_view line) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '+' && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
      pieces.push_back(TrimBlanks(line.substr(start, i - start)));
      start = i;
    }
  }
  pieces.push_back(TrimBlanks(line.substr(start)));
  return pieces;
}

}  // namespace

std::string DesignTextTooLarge() {
  return "is larger than a design text can be (" + std::to_string(kMaxDesignTextBytes) + " bytes)";
}

bool StartsAsDesignText(std::string_view text) {
  // An editor may put a byte-order mark first.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text.size() > kProgram.size() && text.substr(0, kProgram.size()) == kProgram &&
         (text[kProgram.size()] == ' ' || text[kProgram.size()] == '\t');
}

std::string FormatDesign(const Design& design) {
  const DesignLayer bottom = design.layers.empty() ? DesignLayer() : design.layers.front();
  std::string text = std::string(kProgram) + " " + ProgramVersion();
  for (const SettingEntry& entry : SettingsTable()) {
    if (entry.alwaysWritten || !SettingAtDefault(entry, design, bottom))
      text += "; " + std::string(entry.name) + "=" + WriteSetting(entry, design, bottom);
  }
  if (design.surpriseSeed) text += "; surprise=" + std::to_string(*design.surpriseSeed);
  for (size_t i = 1; i < design.layers.size(); ++i) {
    text += "\n+";
    const char* separator = " ";
    for (const SettingEntry& entry : SettingsTable()) {
      if (entry.scope != SettingScope::kLayer) continue;
      if (entry.alwaysWritten || !SettingAtDefault(entry, design, design.layers[i])) {
        text += separator + std::string(entry.name) + "=" +
                WriteSetting(entry, design, design.layers[i]);
        separator = "; ";
      }
    }
  }
  return text;
}

std::variant<Design, DesignTextError> ParseDesign(std::string_view text) {
  Design design;
  bool haveFirst = false;
  std::optional<DesignTextError> error;
  const auto addLayer = [&](std::string_view line) {
    if (!haveFirst) {
      error = DesignTextError{"has a '+' line before its first line"};
      return false;
    }
    if (design.layers.size() >= static_cast<size_t>(kMaxDesignLayers)) {
      error = DesignTextError{"has more than " + std::to_string(kMaxDesignLayers) + " layers",
                              false, true};
      return false;
    }
    DesignLayer layer;
    ReadLine(line.substr(1), false, design, layer, nullptr);
    if ((error = TrackRefused(line, layer))) return false;
    design.layers.push_back(std::move(layer));
    return true;
  };
  ForEachPiece(text, kLineEnds, [&](std::string_view line) {
    const std::vector<std::string_view> pieces = SplitAtLayerMarks(line);
    if (!IsLayerLine(pieces.front())) {
      // Lines before the first that carry nothing of ours are skipped, and any line after it that
      // is no '+' line.
      if (haveFirst) return true;
      Design first;
      DesignLayer layer;
      if (ReadLine(pieces.front(), true, first, layer, nullptr) == 0) return true;
      if ((error = TrackRefused(pieces.front(), layer))) return false;
      design = std::move(first);
      design.layers.push_back(std::move(layer));
      haveFirst = true;
    }
    for (size_t i = IsLayerLine(pieces.front()) ? 0 : 1; i < pieces.size(); ++i) {
      if (!addLayer(pieces[i])) return false;
    }
    return true;
  });
  if (error) return *error;
  if (!haveFirst) return DesignTextError{"carries no Gyrel settings", true};
  int64_t points = 0;
  try {
    points = DesignPointCount(design);
  } catch (const GyrelError&) {
    // Gears in range never give a zero divisor; a count that cannot be made is no design.
    return DesignTextError{"has layers whose points cannot be counted"};
  }
  if (points > kMaxDesignPoints) {
    return DesignTextError{"has layers that add up to " + std::to_string(points) +
                               " points, more than " + std::to_string(kMaxDesignPoints),
                           false, true};
  }
  return design;
}

std::optional<DesignTextError> ReadLayerText(std::string_view text, DesignLayer& layer) {
  text = TrimBlanks(text);
  if (IsLayerLine(text)) text.remove_prefix(1);
  DesignLayer read = layer;
  ReadTrackFirst(text, read);
  Design ignored;
  std::optional<DesignTextError> error;
  ForEachField(text, [&](std::string_view field, const std::string& key, std::string_view value) {
    if (error) return;
    const SettingEntry* entry = key.empty() ? nullptr : FindSetting(key);
    if (entry == nullptr || entry->scope != SettingScope::kLayer) {
      std::string names;
      for (const SettingEntry& s : SettingsTable()) {
        if (s.scope != SettingScope::kLayer) continue;
        if (!names.empty()) names += ", ";
        names += s.name;
      }
      error = DesignTextError{Quoted(field) + " is not a layer's NAME=VALUE (" + names + ")"};
    } else if (!ReadSetting(*entry, value, ignored, read)) {
      error = DesignTextError{Quoted(field) + ": " + std::string(entry->name) + " takes " +
                              SettingValues(*entry, read.track)};
    }
  });
  if (!error) error = TrackRefused(TrimBlanks(text), read);
  if (error) return error;
  layer = std::move(read);
  return std::nullopt;
}

CarriedSettings FirstLineSettings(std::string_view text) {
  CarriedSettings carried;
  ForEachPiece(text, kLineEnds, [&](std::string_view line) {
    const std::string_view head = SplitAtLayerMarks(line).front();
    if (IsLayerLine(head)) return true;
    Design design;
    DesignLayer layer;
    CarriedSettings found;
    if (ReadLine(head, true, design, layer, &found) == 0) return true;
    carried = std::move(found);
    return false;
  });
  return carried;
}

Design DesignFromPictureSettings(const PictureSettings& settings) {
  Design design;
  design.layers.emplace_back();
  static_cast<Figure&>(design.layers.front()) = settings;
  design.background = {settings.background == 1 ? BackgroundKind::kWhite : BackgroundKind::kBlack,
                       0};
  design.width = settings.width;
  design.height = settings.height;
  return design;
}

PictureSettings FirstLayerSettings(const Design& design) {
  // A reference, not a copy: a sweep's name check calls this for each of a million renders.
  static const DesignLayer kDefault;
  const DesignLayer& bottom = design.layers.empty() ? kDefault : design.layers.front();
  PictureSettings s;
  static_cast<Figure&>(s) = bottom;
  s.background = design.background.kind == BackgroundKind::kWhite ? 1 : 0;
  s.width = design.width;
  s.height = design.height;
  return s;
}

void ApplyCarriedSettings(const CarriedSettings& carried, Design& design) {
  if (design.layers.empty()) design.layers.emplace_back();
  ApplyFigureOverrides(carried, design.layers.front());
  if (carried.background) {
    design.background = {*carried.background == 1 ? BackgroundKind::kWhite : BackgroundKind::kBlack,
                         0};
  }
  if (carried.width) design.width = *carried.width;
  if (carried.height) design.height = *carried.height;
}
