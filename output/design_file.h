// Designs in files: .gyrel files, which hold the design text and nothing else, and the design a
// picture Gyrel wrote carries.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "engine/design.h"
#include "output/design_text.h"

inline constexpr std::string_view kDesignFileExtension = ".gyrel";

// Whether `path` ends in .gyrel, in any case.
bool IsDesignFileName(std::string_view path);

// The name Save would give the first layer, with .gyrel in place of .bmp.
std::string DesignFileName(const Design& design);

// The design text and a newline, written atomically; raises FileError as the picture writers do.
void WriteDesignFile(const std::string& path, const Design& design);

// The design a file holds: a .gyrel file's text; the text a PNG, SVG or PDF picture carries; else
// the one layer a name Save gives carries. Refused, with words that follow the quoted path: a file
// that cannot be read, a text ParseDesign refuses, and a file that carries no design at all.
std::variant<Design, DesignTextError> ReadDesignFile(const std::string& path);
