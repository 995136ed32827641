// Designs in files: .gyrel files, which hold the design text and nothing else, and the design a
// picture Gyrel wrote carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/design/design.h"
#include "output/design/design_text.h"

// What design files are named with and known by; the output kinds table writes the design text
// under it.
inline constexpr std::string_view kDesignFileExtension = ".gyrel";

// Whether `path` ends in .gyrel, in any case.
bool IsDesignFileName(std::string_view path);

// The design text and a newline, written atomically; raises FileError as the picture writers do.
void WriteDesignFile(const std::string& path, const Design& design);

// What a file holds: its design, and for a picture the settings it carries (its own, else its
// name's), which the window's controls take.
struct DesignFileRead {
  Design design;
  std::optional<CarriedSettings> carried;
};

// The design a file holds: a design text's, for a .gyrel file or any file whose first line is a
// design text's; the text a picture or animation carries; else the one layer a name Save gives
// carries. The file is read once. Refused, with words that follow the quoted path: a file that
// cannot be read, a text ParseDesign refuses, a text that is there but cannot be read (then the
// name never stands in for it), and a file that carries no design at all (flagged carriesNothing,
// as is a .gyrel file with no first line).
std::variant<DesignFileRead, DesignTextError> ReadDesignAndSettings(const std::string& path);
// The design alone.
std::variant<Design, DesignTextError> ReadDesignFile(const std::string& path);
