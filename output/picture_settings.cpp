/*
 * Writes picture settings as one line of text and gets them back from such text, from a saved
 * picture's name or from a picture file. For a file, the embedded text is tried first and the name
 * is the fallback. What is read comes back as CarriedSettings, whose fields may each be absent,
 * and ApplyCarriedSettings lays them over a full set of settings.
 */
#include "output/picture_settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>

#include "engine/design_paint.h"
#include "engine/figure_options.h"
#include "output/design_text.h"
#include "output/embedded_settings.h"
#include "output/program_version.h"
#include "output/setting_values.h"
#include "output/settings_table.h"

namespace {

// The words of the text form for background 0 and 1.
constexpr std::array<std::string_view, 2> kBackgroundWords = {"black", "white"};

// An empty view stands for an index outside the list, negative ones included;
// FormatPictureSettings then writes the number.
template <size_t N>
std::string_view ItemOrEmpty(const std::array<std::string_view, N>& items, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < N ? items[static_cast<size_t>(index)]
                                                      : std::string_view();
}

// Changes ASCII letters only, so the result doesn't depend on the locale.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string FormatPictureSettings(const PictureSettings& s) {
  // Words in lower case; fields outside the choices are written as numbers, which the reader
  // then ignores.
  const auto word = [](auto& items, int32_t index) {
    std::string item(ItemOrEmpty(items, index));
    std::transform(item.begin(), item.end(), item.begin(), Lower);
    // Background 1 becomes "white", while 7 becomes "7".
    return item.empty() ? std::to_string(index) : item;
  };
  return "Gyrel " + ProgramVersion() + "; g1=" + std::to_string(s.g1) +
         "; g2=" + std::to_string(s.g2) + "; hole=" + std::to_string(s.hole) +
         "; slow=" + std::to_string(s.slow) + "; step=" + word(kColorStepTexts, s.colorStepIndex) +
         "; side=" + word(kSideTexts, s.side) + "; movement=" + word(kMovementTexts, s.movement) +
         "; background=" + word(kBackgroundWords, s.background) +
         "; size=" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

CarriedSettings ParsePictureSettings(std::string_view text) {
  return FirstLineSettings(text);
}

std::optional<CarriedSettings> SettingsFromPictureName(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  // A path ending in a slash leaves an empty name, which the length test below refuses.
  std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  // Gyrel GGG ggg _ HH s d m, then nothing, an extension, or what a copy or a rename adds; a
  // letter, digit or underscore would make it a different name.
  constexpr std::string_view kPrefix = "Gyrel";
  constexpr size_t kLength = 5 + 3 + 3 + 1 + 2 + 3;
  const auto goesOn = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  // The length is tested first, so name[11] and the fixed positions read below exist.
  // "Gyrel096036_05012 (1).bmp" passes because a space follows the 17 characters; a name going on
  // with "_polygon" is refused.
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
  // Positions count from the start of the name: in "Gyrel096036_05012.bmp", g1 is "096" at 5, g2
  // "036" at 8 and hole "05" at 12.
  out.g1 = digits(5, 3, g1.lo, g1.hi);
  out.g2 = digits(8, 3, g2.lo, g2.hi);
  out.hole = digits(12, 2, hole.lo, hole.hi);
  out.colorStepIndex = digits(14, 1, 0, static_cast<int32_t>(kColorStepTexts.size()) - 1);
  out.side = digits(15, 1, 0, static_cast<int32_t>(kSideTexts.size()) - 1);
  out.movement = digits(16, 1, 0, static_cast<int32_t>(kMovementTexts.size()) - 1);
  // One field that is no number or is out of range rejects the whole name, so a partial match is
  // never returned.
  if (!out.g1 || !out.g2 || !out.hole || !out.colorStepIndex || !out.side || !out.movement)
    return std::nullopt;
  return out;
}

PictureFileSettings ReadPictureFileSettings(const std::string& path) {
  return PictureFileSettingsOf(path, ReadEmbeddedText(path));
}

PictureFileSettings PictureFileSettingsOf(const std::string& path, const EmbeddedText& read) {
  // A read error is passed on at once, without trying the name.
  if (read.errorNumber != 0) return {std::nullopt, read.errorNumber};
  if (read.text) {
    CarriedSettings carried = ParsePictureSettings(*read.text);
    // Background and size are tested separately, so a text giving only one of these still counts.
    // A text that gives nothing falls through to the checks below.
    const bool any =
        GivesAnyField(carried) || carried.background || carried.width || carried.height;
    if (any) return {carried, 0};
  }
  // A file that carries a text it cannot give is not taken for the settings of its name.
  if (!read.unreadable.empty()) return {};
  return {SettingsFromPictureName(path), 0};
}

std::optional<CarriedSettings> ReadPictureSettings(const std::string& path) {
  // Drops the error number, so a failed read and a file without settings look the same to the
  // caller.
  return ReadPictureFileSettings(path).settings;
}

void ApplyCarriedSettings(const CarriedSettings& carried, PictureSettings& settings) {
  Design design = DesignFromPictureSettings(settings);
  // The Design argument selects the overload for designs, so this is no recursion; the merged
  // result is then read back from the first layer.
  ApplyCarriedSettings(carried, design);
  settings = FirstLayerSettings(design);
}
