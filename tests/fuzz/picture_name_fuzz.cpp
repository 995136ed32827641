// Fuzzes the picture name's pieces: ZeroPad, SplitPart and MakePictureFileName, and reading the
// settings back from a name (SettingsFromPictureName), against what their headers promise.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "output/design/picture_settings.h"
#include "output/design/split_part.h"
#include "output/picture/picture_file_name.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/settings_ranges.h"

namespace {

bool ReadsAs(std::string_view text, int32_t number) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value == number;
}

void CheckZeroPad(int32_t number, int32_t width) {
  const std::string padded = ZeroPad(number, width);
  const std::string digits = std::to_string(number);
  // Never cut: the whole number ends the text, behind nothing but zeros, and at most six.
  Require(padded.size() >= digits.size() && padded.ends_with(digits), "ZeroPad cut the number");
  const size_t zeros = padded.size() - digits.size();
  Require(zeros <= 6, "ZeroPad added more than six zeros");
  Require(std::all_of(padded.begin(), padded.begin() + static_cast<ptrdiff_t>(zeros),
                      [](char c) { return c == '0'; }),
          "ZeroPad added something other than zeros");
  // Up to the width where six zeros allow it.
  const int64_t wanted = std::min<int64_t>(width, static_cast<int64_t>(digits.size()) + 6);
  Require(static_cast<int64_t>(padded.size()) == std::max<int64_t>(wanted, digits.size()),
          "ZeroPad did not pad to the width");
  // Zeros in front of a number read as the same number; in front of a sign they stay apart.
  if (number >= 0) {
    Require(ReadsAs(padded, number), "a padded number does not read back");
  } else {
    Require(ReadsAs(std::string_view(padded).substr(padded.find('-')), number),
            "a padded negative number does not read back");
  }
}

void CheckSplitPart(const std::string& text, const std::string& separator,
                    const std::string& mode) {
  const std::string before = SplitPart(text, separator, "-");
  const std::string after = SplitPart(text, separator, "+");
  const size_t found = text.find(separator);
  if (found != std::string::npos) {
    // The text is the part before, the separator and the part after.
    Require(before + separator + after == text, "the parts do not make up the text");
    Require(before.size() == found, "\"-\" is not what lies before the separator");
  } else {
    Require(before.empty(), "\"-\" gave something without a separator");
    const size_t skipped = std::min(separator.size() - 1, text.size());
    Require(after == text.substr(skipped), "\"+\" without a separator skipped the wrong bytes");
  }
  const std::string other = SplitPart(text, separator, mode);
  if (mode == "-") {
    Require(other == before, "mode \"-\" is not stable");
  } else if (mode == "+") {
    Require(other == after, "mode \"+\" is not stable");
  } else {
    Require(other.empty(), "a mode other than \"-\" and \"+\" gave text");
  }
}

// A name carries the six settings that shape the curve, each in range, and nothing else.
void RequireNameSettings(const CarriedSettings& s) {
  Require(s.g1 && s.g2 && s.hole && s.colorStepIndex && s.side && s.movement,
          "a name's settings came back incomplete");
  Require(!s.slow && !s.background && !s.width && !s.height && s.version.empty(),
          "a name carried more than the six settings");
  RequireCarriedInRange(s);
}

// In-range values: 21 ASCII characters that read back as the same values, in any folder and
// with any extension.
void CheckNameRoundTrip(FuzzedDataProvider& in, const std::string& folder,
                        const std::string& extension) {
  Figure f;
  f.g1 = in.ConsumeIntegralInRange(10, 144), f.g2 = in.ConsumeIntegralInRange(10, 144);
  f.hole = in.ConsumeIntegralInRange(0, 10), f.colorStepIndex = in.ConsumeIntegralInRange(0, 5);
  f.side = in.ConsumeIntegralInRange(0, 1), f.movement = in.ConsumeIntegralInRange(0, 1);
  const std::string name = MakePictureFileName(f);
  Require(name.size() == 21, "an in-range name is not 21 characters");
  Require(std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7f; }),
          "an in-range name is not printable ASCII");
  const std::string base = name.substr(0, name.size() - 4);
  for (const std::string& path : {name, folder + "/" + name, base, base + "." + extension}) {
    const std::optional<CarriedSettings> back = SettingsFromPictureName(path);
    Require(back.has_value(), "an in-range name does not read back");
    RequireNameSettings(*back);
    Require(*back->g1 == f.g1 && *back->g2 == f.g2 && *back->hole == f.hole &&
                *back->colorStepIndex == f.colorStepIndex && *back->side == f.side &&
                *back->movement == f.movement,
            "a name reads back as other values");
  }
}

// Whatever a name gives is in range, and the name's first 17 characters are the ones Save
// would write for it.
void CheckAnyName(const std::string& path) {
  const std::optional<CarriedSettings> s = SettingsFromPictureName(path);
  if (!s) return;
  RequireNameSettings(*s);
  const std::string name = path.substr(path.rfind('/') + 1);
  Figure named;
  ApplyFigureOverrides(*s, named);
  const std::string made = MakePictureFileName(named);
  Require(name.compare(0, 17, made, 0, 17) == 0, "a name read as values of another name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int32_t number = in.ConsumeIntegral<int32_t>();
  const int32_t width = in.ConsumeIntegral<int32_t>();
  CheckZeroPad(number, width);

  // Any values at all still give a name.
  Figure any;
  for (int32_t* value :
       {&any.g1, &any.g2, &any.hole, &any.colorStepIndex, &any.side, &any.movement})
    *value = in.ConsumeIntegral<int32_t>();
  const std::string anyName = MakePictureFileName(any);
  Require(anyName.starts_with("Gyrel") && anyName.ends_with(".bmp"), "a name lost its frame");
  CheckAnyName(anyName);

  const std::string separator = in.ConsumeRandomLengthString(8);
  const std::string mode = in.ConsumeRandomLengthString(3);
  const std::string folder = in.ConsumeRandomLengthString(16);
  std::string extension = in.ConsumeRandomLengthString(8);
  // A slash would make it part of a folder.
  std::replace(extension.begin(), extension.end(), '/', '_');
  CheckNameRoundTrip(in, folder, extension);
  const std::string text = in.ConsumeRemainingBytesAsString();
  CheckSplitPart(text, separator, mode);
  CheckAnyName(text);
  return 0;
}
