// Everything a picture is made from, and the plain text form of it that PNG, SVG and PDF files
// carry so that a picture's settings can be read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/design/figure_model.h"

struct EmbeddedText;

// The figure and the three picture fields the settings line has always had.
struct PictureSettings : Figure {
  int32_t background = 0;  // 0 black, 1 white
  int32_t width = 800;
  int32_t height = 600;
};

// What a picture file carries; a field it does not carry stays empty (a BMP's name carries no
// Slow, background or size).
struct CarriedSettings : FigureOverrides {
  std::optional<int32_t> background, width, height;
  std::string version;  // the program version that wrote it, when carried
};

// The one text form of the settings (documented in the README), written into PNG text chunks, the
// SVG description and the PDF document information.
std::string FormatPictureSettings(const PictureSettings& settings);
// Reads the text form back; fields missing or malformed are left empty. Never throws.
CarriedSettings ParsePictureSettings(std::string_view text);
// The settings in a name Save would give ("Gyrel100043_10001.bmp", any extension, any folder),
// also once renamed: the Gyrel part may be followed by anything that does not go on with a
// letter, digit or underscore ("Gyrel100043_10001 (1).BMP", "Gyrel100043_10001-copy.bmp").
// A track other than the ring is read from its part of the name too
// ("Gyrel100043_10001_polygon3c48.png"); a ring's name carries no track fields.
std::optional<CarriedSettings> SettingsFromPictureName(std::string_view fileName);
// Save's name at the start of `name` (a name without folders): its settings and where it ends,
// whatever follows; nullopt when the name does not begin so.
struct PictureNameRead {
  CarriedSettings settings;
  size_t end = 0;
};
std::optional<PictureNameRead> ReadPictureNameStart(std::string_view name);

// What reading a picture file's settings found: the settings it carries, or none (errorNumber 0),
// or the system's reason the file could not be read (ENOENT, EACCES, EISDIR...).
struct PictureFileSettings {
  std::optional<CarriedSettings> settings;
  int errorNumber = 0;
};
// The settings a file carries: embedded ones when present, otherwise those of its name. Only an
// existing file that can be read is looked at, so a missing file says nothing, whatever its name,
// and neither does one that carries a text that cannot be read. Survives any content: truncated,
// huge, garbage.
PictureFileSettings ReadPictureFileSettings(const std::string& path);
// The same from what was read of the file at `path` already.
PictureFileSettings PictureFileSettingsOf(const std::string& path, const EmbeddedText& read);
// The same without the reason.
std::optional<CarriedSettings> ReadPictureSettings(const std::string& path);

// Overwrites the fields of `settings` that `carried` has.
void ApplyCarriedSettings(const CarriedSettings& carried, PictureSettings& settings);
