#include "version/version_record.h"

namespace {

// Each entry ends with a NUL; the literal's own NUL closes the table with an empty entry.
constexpr char kStrings[] =
    "Translation=0411 932\0"
    "FileDescription=GyrelGraph\0"
    "FileVersion=1.9.1.0\0"
    "InternalName=GyrelGraph\0"
    "OriginalFilename=Gyrel\0"
    "ProductName=Gyrel\0"
    "ProductVersion=1.0.0.0\0"
    "Comments=Graphic Tool\0";

template <size_t N>
consteval std::array<char, N> ToArray(const char (&text)[N]) {
  std::array<char, N> out{};
  for (size_t i = 0; i < N; ++i)
    out[i] = text[i];
  return out;
}

}  // namespace

// Nothing refers to the record; "used" keeps it in the program file all the same.
extern const VersionRecord<sizeof kStrings> kGyrelVersionRecord;
__attribute__((used, section(".gyrel_version"))) const VersionRecord<sizeof kStrings>
    kGyrelVersionRecord = {
        {
            0xFEEF04BD,
            0x00010000,
            VersionWord(1, 9),
            VersionWord(1, 0),
            VersionWord(1, 9),
            VersionWord(1, 0),
            0x3F,
            0,
            4,
            1,
            0,
            0,
            0,
        },
        ToArray(kStrings),
};
