// The names tests give picture files, from the output kinds table: a format's extension with its
// dot, and Save's name with it.
#pragma once

#include <string>

#include "output/output_kinds.h"

inline std::string DotExtension(PictureFormat format) {
  // Appended rather than added to ".": GCC 12 sees a false overlap in the sum (-Wrestrict).
  std::string dotted = ".";
  return dotted.append(PictureKind(format).extensions.front());
}

inline std::string PictureFileName(const PictureSettings& settings, PictureFormat format) {
  return OutputFileName(settings, PictureKind(format));
}

inline std::string PictureFileName(const Design& design, PictureFormat format) {
  return OutputFileName(design, PictureKind(format));
}
