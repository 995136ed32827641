#include "output/design/picture_settings.h"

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

std::optional<CarriedSettings> SettingsFromPictureName(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  // Save's name for values in range, then nothing, an extension, or what a copy or a rename
  // adds; a letter, digit or underscore would make it a different name.
  const size_t length = PictureNameLength();
  const auto goesOn = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (name.size() < length || !name.starts_with(kPictureNamePrefix) ||
      (name.size() > length && goesOn(name[length]))) {
    return std::nullopt;
  }
  CarriedSettings out;
  size_t at = kPictureNamePrefix.size();
  for (const PictureNameField& f : PictureNameFields()) {
    if (name.substr(at, f.before.size()) != f.before) return std::nullopt;
    at += f.before.size();
    // The values the field's setting takes: a number's range, or an item's index.
    const SettingEntry& entry = *FindFigureSetting(f.field);
    const int32_t lo = entry.kind == SettingKind::kItem ? 0 : entry.lo;
    const int32_t hi =
        entry.kind == SettingKind::kItem ? static_cast<int32_t>(entry.words.size()) - 1 : entry.hi;
    const auto digits = static_cast<size_t>(f.digits);
    std::optional<int32_t> value = WholeNumberIn(name.substr(at, digits), lo, hi);
    if (!value) return std::nullopt;
    *OverrideOf(out, f.field) = value;
    at += digits;
  }
  return out;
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
