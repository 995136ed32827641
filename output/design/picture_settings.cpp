#include "output/design/picture_settings.h"

#include <cerrno>

#include "engine/design/figure_options.h"
#include "output/design/design_text.h"
#include "output/design/setting_values.h"
#include "output/design/settings_table.h"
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
  // Gyrel GGG ggg _ HH s d m, then nothing, an extension, or what a copy or a rename adds; a
  // letter, digit or underscore would make it a different name.
  constexpr std::string_view kPrefix = "Gyrel";
  constexpr size_t kLength = 5 + 3 + 3 + 1 + 2 + 3;
  const auto goesOn = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (name.size() < kLength || name.substr(0, kPrefix.size()) != kPrefix || name[11] != '_' ||
      (name.size() > kLength && goesOn(name[kLength]))) {
    return std::nullopt;
  }
  const auto digits = [&](size_t at, size_t count, int32_t lo, int32_t hi) {
    return WholeNumberIn(name.substr(at, count), lo, hi);
  };
  CarriedSettings out;
  const SettingEntry& g1 = *FindSetting("g1");
  const SettingEntry& g2 = *FindSetting("g2");
  const SettingEntry& hole = *FindSetting("hole");
  out.g1 = digits(5, 3, g1.lo, g1.hi);
  out.g2 = digits(8, 3, g2.lo, g2.hi);
  out.hole = digits(12, 2, hole.lo, hole.hi);
  out.colorStepIndex = digits(14, 1, 0, static_cast<int32_t>(kColorStepTexts.size()) - 1);
  out.side = digits(15, 1, 0, static_cast<int32_t>(kSideTexts.size()) - 1);
  out.movement = digits(16, 1, 0, static_cast<int32_t>(kMovementTexts.size()) - 1);
  if (!out.g1 || !out.g2 || !out.hole || !out.colorStepIndex || !out.side || !out.movement)
    return std::nullopt;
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
