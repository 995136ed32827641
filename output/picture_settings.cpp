#include "output/picture_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>

#include "engine/figure_options.h"
#include "output/embedded_settings.h"
#include "output/program_version.h"

namespace {

// The words of the text form for background 0 and 1.
constexpr std::array<std::string_view, 2> kBackgroundWords = {"black", "white"};

constexpr int32_t kMinGear = 10, kMaxGear = 144;
constexpr int32_t kMinHole = 0, kMaxHole = 10;
constexpr int32_t kMinSlow = 1, kMaxSlow = 100;
constexpr int32_t kMinSide = 16, kMaxSide = 16384;
// A version is a short run of digits, letters, dots, dashes and pluses; anything else is not ours.
constexpr size_t kMaxVersionLength = 32;

template <size_t N>
std::string_view ItemOrEmpty(const std::array<std::string_view, N>& items, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < N ? items[static_cast<size_t>(index)]
                                                      : std::string_view();
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// The whole text as a number in [lo, hi]: decimal digits only, no sign; overflow and anything
// out of range give nullopt.
std::optional<int32_t> NumberIn(std::string_view text, int32_t lo, int32_t hi) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    return std::nullopt;
  return value;
}

// The index of `word` among `items`, compared without regard to case.
template <size_t N>
std::optional<int32_t> IndexOf(const std::array<std::string_view, N>& items,
                               std::string_view word) {
  for (size_t i = 0; i < N; ++i) {
    if (EqualsIgnoringCase(items[i], word)) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

bool IsVersion(std::string_view text) {
  return !text.empty() && text.size() <= kMaxVersionLength &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == '.' || c == '-' || c == '+';
         });
}

void ParseField(std::string_view key, std::string_view value, CarriedSettings& out) {
  if (key == "g1") {
    if (auto v = NumberIn(value, kMinGear, kMaxGear)) out.g1 = v;
  } else if (key == "g2") {
    if (auto v = NumberIn(value, kMinGear, kMaxGear)) out.g2 = v;
  } else if (key == "hole") {
    if (auto v = NumberIn(value, kMinHole, kMaxHole)) out.hole = v;
  } else if (key == "slow") {
    if (auto v = NumberIn(value, kMinSlow, kMaxSlow)) out.slow = v;
  } else if (key == "step") {
    if (auto v = IndexOf(kColorStepTexts, value)) out.colorStepIndex = v;
  } else if (key == "side") {
    if (auto v = IndexOf(kSideTexts, value)) out.side = v;
  } else if (key == "movement") {
    if (auto v = IndexOf(kMovementTexts, value)) out.movement = v;
  } else if (key == "background") {
    if (auto v = IndexOf(kBackgroundWords, value)) out.background = v;
  } else if (key == "size") {
    const size_t x = value.find_first_of("xX");
    if (x == std::string_view::npos) return;
    const auto w = NumberIn(Trim(value.substr(0, x)), kMinSide, kMaxSide);
    const auto h = NumberIn(Trim(value.substr(x + 1)), kMinSide, kMaxSide);
    // Half a size is no size.
    if (w && h) {
      out.width = w;
      out.height = h;
    }
  }
}

}  // namespace

FigureSettings ToFigureSettings(const PictureSettings& settings) {
  FigureSettings s;
  s.g1 = settings.g1;
  s.g2 = settings.g2;
  s.hole = settings.hole;
  s.slow = settings.slow;
  s.colorStepIndex = settings.colorStepIndex;
  s.colorStepText = std::string(ItemOrEmpty(kColorStepTexts, settings.colorStepIndex));
  // The number in the text, as the window reads it; no item gives 0, which the painter refuses.
  s.colorStep = 0;
  std::from_chars(s.colorStepText.data(), s.colorStepText.data() + s.colorStepText.size(),
                  s.colorStep);
  s.side = settings.side;
  s.sideText = std::string(ItemOrEmpty(kSideTexts, settings.side));
  s.movement = settings.movement;
  s.movementText = std::string(ItemOrEmpty(kMovementTexts, settings.movement));
  s.legendFont = FigureSettings().legendFont;
  return s;
}

std::string FormatPictureSettings(const PictureSettings& s) {
  // Words in lower case; fields outside the choices are written as numbers, which the reader
  // then ignores.
  const auto word = [](auto& items, int32_t index) {
    std::string item(ItemOrEmpty(items, index));
    std::transform(item.begin(), item.end(), item.begin(), Lower);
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
  CarriedSettings out;
  while (!text.empty()) {
    const size_t end = std::min(text.find(';'), text.size());
    const std::string_view field = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));

    const size_t equals = field.find('=');
    if (equals == std::string_view::npos) {
      // "Gyrel <version>"
      constexpr std::string_view kProgram = "Gyrel";
      if (field.size() > kProgram.size() &&
          EqualsIgnoringCase(field.substr(0, kProgram.size()), kProgram) &&
          IsSpace(field[kProgram.size()])) {
        const std::string_view version = Trim(field.substr(kProgram.size()));
        if (IsVersion(version)) out.version = std::string(version);
      }
      continue;
    }
    std::string key(Trim(field.substr(0, equals)));
    std::transform(key.begin(), key.end(), key.begin(), Lower);
    ParseField(key, Trim(field.substr(equals + 1)), out);
  }
  return out;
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
    return NumberIn(name.substr(at, count), lo, hi);
  };
  CarriedSettings out;
  out.g1 = digits(5, 3, kMinGear, kMaxGear);
  out.g2 = digits(8, 3, kMinGear, kMaxGear);
  out.hole = digits(12, 2, kMinHole, kMaxHole);
  out.colorStepIndex = digits(14, 1, 0, static_cast<int32_t>(kColorStepTexts.size()) - 1);
  out.side = digits(15, 1, 0, static_cast<int32_t>(kSideTexts.size()) - 1);
  out.movement = digits(16, 1, 0, static_cast<int32_t>(kMovementTexts.size()) - 1);
  if (!out.g1 || !out.g2 || !out.hole || !out.colorStepIndex || !out.side || !out.movement)
    return std::nullopt;
  return out;
}

PictureFileSettings ReadPictureFileSettings(const std::string& path) {
  // Opened only to learn whether it can be read; a FIFO must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, errno};
  struct stat status = {};
  const bool isDirectory = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  ::close(fd);
  if (isDirectory) return {std::nullopt, EISDIR};
  if (const std::optional<std::string> text = ReadEmbeddedSettingsText(path)) {
    CarriedSettings carried = ParsePictureSettings(*text);
    const bool any = carried.g1 || carried.g2 || carried.hole || carried.slow ||
                     carried.colorStepIndex || carried.side || carried.movement ||
                     carried.background || carried.width || carried.height;
    if (any) return {carried, 0};
  }
  return {SettingsFromPictureName(path), 0};
}

std::optional<CarriedSettings> ReadPictureSettings(const std::string& path) {
  return ReadPictureFileSettings(path).settings;
}

void ApplyCarriedSettings(const CarriedSettings& carried, PictureSettings& settings) {
  const auto apply = [](const std::optional<int32_t>& from, int32_t& to) {
    if (from) to = *from;
  };
  apply(carried.g1, settings.g1);
  apply(carried.g2, settings.g2);
  apply(carried.hole, settings.hole);
  apply(carried.slow, settings.slow);
  apply(carried.colorStepIndex, settings.colorStepIndex);
  apply(carried.side, settings.side);
  apply(carried.movement, settings.movement);
  apply(carried.background, settings.background);
  apply(carried.width, settings.width);
  apply(carried.height, settings.height);
}
