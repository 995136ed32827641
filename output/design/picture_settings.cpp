#include "output/design/picture_settings.h"

#include <algorithm>
#include <cerrno>

#include "output/design/design_text.h"
#include "output/design/setting_values.h"
#include "output/design/settings_table.h"
#include "output/picture/picture_file_name.h"
#include "output/read/embedded_settings.h"

std::string FormatPictureSettings(const PictureSettings& s) {
  // A design of this one figure writes exactly today's line, from the settings table.
  return FormatDesign(DesignFromPictureSettings(s));
}

CarriedSettings ParsePictureSettings(std::string_view text) {
  return FirstLineSettings(text);
}

std::optional<PictureNameRead> ReadPictureNameStart(std::string_view name) {
  if (!name.starts_with(kPictureNamePrefix)) return std::nullopt;
  PictureNameRead read;
  Figure seen;  // what is read so far, for the rows only some tracks show
  size_t at = kPictureNamePrefix.size();
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (const PictureNameField& f : PictureNameFields()) {
    const SettingEntry& entry = *FindFigureSetting(f.field);
    std::optional<int32_t> value;
    if (f.word) {
      // The word of a track other than the ring or a wheel other than the round one; without one
      // it is the ring or the round wheel, and the rows of that shape are not in the name.
      for (size_t i = 1; i < entry.words.size() && !value; ++i) {
        const std::string word = std::string(f.before) + std::string(entry.words[i]);
        if (name.substr(at, word.size()) == word) {
          value = static_cast<int32_t>(i);
          at += word.size();
        }
      }
      if (!value) continue;
    } else {
      if (!ShownInPictureName(f, seen)) continue;
      if (name.substr(at, f.before.size()) != f.before) return std::nullopt;
      at += f.before.size();
      size_t digits = static_cast<size_t>(f.digits);
      if (digits == 0) {
        // As many digits as the number has, with no zero in front.
        while (at + digits < name.size() && isDigit(name[at + digits]))
          ++digits;
        if (digits > 1 && name[at] == '0') return std::nullopt;
      }
      if (at + digits > name.size()) return std::nullopt;
      // The values the field's setting takes: a number's range (the widest any track allows,
      // checked against the track once it is read), or an item's index.
      const bool item = entry.kind == SettingKind::kItem;
      const int32_t lo = item ? 0 : entry.lo;
      const int32_t hi =
          item ? static_cast<int32_t>(entry.words.size()) - 1 : std::max(entry.hi, entry.trackHi);
      value = WholeNumberIn(name.substr(at, digits), lo, hi);
      if (!value) return std::nullopt;
      at += digits;
    }
    seen.*f.field = *value;
    *OverrideOf(read.settings, f.field) = value;
  }
  for (const PictureNameField& f : PictureNameFields()) {
    const SettingEntry& entry = *FindFigureSetting(f.field);
    if (entry.kind == SettingKind::kNumber && seen.*f.field > SettingHigh(entry, seen.track))
      return std::nullopt;
  }
  read.end = at;
  return read;
}

std::optional<CarriedSettings> SettingsFromPictureName(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  // Save's name for values in range, then nothing, an extension, or what a copy or a rename
  // adds; a letter, digit or underscore would make it a different name.
  const auto goesOn = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  std::optional<PictureNameRead> read = ReadPictureNameStart(name);
  if (!read || (read->end < name.size() && goesOn(name[read->end]))) return std::nullopt;
  return std::move(read->settings);
}

PictureFileSettings ReadPictureFileSettings(const std::string& path) {
  return PictureFileSettingsOf(path, ReadEmbeddedText(path));
}

PictureFileSettings PictureFileSettingsOf(const std::string& path, const EmbeddedText& read) {
  if (read.errorNumber != 0) return {std::nullopt, read.errorNumber};
  if (read.text) {
    CarriedSettings carried = ParsePictureSettings(*read.text);
    const bool any =
        GivesAnyField(carried) || carried.background || carried.width || carried.height;
    if (any) return {carried, 0};
  }
  // A file that carries a text it cannot give is not taken for the settings of its name.
  if (!read.unreadable.empty()) return {};
  return {SettingsFromPictureName(path), 0};
}

std::optional<CarriedSettings> ReadPictureSettings(const std::string& path) {
  return ReadPictureFileSettings(path).settings;
}

void ApplyCarriedSettings(const CarriedSettings& carried, PictureSettings& settings) {
  Design design = DesignFromPictureSettings(settings);
  ApplyCarriedSettings(carried, design);
  settings = FirstLayerSettings(design);
}
