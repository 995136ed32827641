// The version record carried in the Gyrel program file, in its own ELF section ".gyrel_version"
// so that readelf, objcopy and strings can show it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Laid out like the fixed file information of a Windows version resource, so the numbers keep
// their familiar meaning: each version is two 32-bit words, major.minor and release.build.
struct VersionFixedPart {
  uint32_t signature;         // 0xFEEF04BD
  uint32_t structVersion;     // 0x00010000
  uint32_t fileVersionMS;     // major << 16 | minor
  uint32_t fileVersionLS;     // release << 16 | build
  uint32_t productVersionMS;  // major << 16 | minor
  uint32_t productVersionLS;  // release << 16 | build
  uint32_t fileFlagsMask;     // which bits of fileFlags mean anything
  uint32_t fileFlags;         // debug, pre-release, patched...: none
  uint32_t fileOS;            // 4: 32-bit Windows, the record's original target
  uint32_t fileType;          // 1: an application
  uint32_t fileSubtype;       // 0
  uint32_t fileDateMS;        // 0: no date
  uint32_t fileDateLS;
};

// The string table follows the fixed part: NUL-terminated "Key=Value" entries, the first naming
// the table's language and code page ("Translation=0411 932": Japanese, Shift-JIS), ending with
// an empty string.
template <size_t N>
struct VersionRecord {
  VersionFixedPart fixed;
  std::array<char, N> strings;
};

inline constexpr uint32_t VersionWord(uint32_t high, uint32_t low) {
  return high << 16 | low;
}
