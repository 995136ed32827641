#include "output/picture/picture_file_name.h"

#include <algorithm>

namespace {

constexpr PictureNameField kNameFields[] = {
    {&Figure::g1, "", 3},    {&Figure::g2, "", 3},
    {&Figure::hole, "_", 2}, {&Figure::colorStepIndex, "", 1},
    {&Figure::side, "", 1},  {&Figure::movement, "", 1},
};

}  // namespace

std::string ZeroPad(int32_t number, int32_t width) {
  const std::string digits = std::to_string(number);
  // 64 bits: width may be anything down to INT32_MIN.
  const int64_t missing = int64_t{width} - static_cast<int64_t>(digits.size());
  const int64_t zeros = std::clamp<int64_t>(missing, 0, 6);
  return std::string(static_cast<size_t>(zeros), '0') + digits;
}

std::span<const PictureNameField> PictureNameFields() {
  return kNameFields;
}

bool InPictureName(int32_t Figure::*field) {
  return std::any_of(std::begin(kNameFields), std::end(kNameFields),
                     [&](const PictureNameField& f) { return f.field == field; });
}

size_t PictureNameLength() {
  size_t length = kPictureNamePrefix.size();
  for (const PictureNameField& f : kNameFields)
    length += f.before.size() + static_cast<size_t>(f.digits);
  return length;
}

std::string MakePictureFileName(const Figure& figure) {
  std::string name(kPictureNamePrefix);
  for (const PictureNameField& f : kNameFields) {
    name += f.before;
    name += ZeroPad(figure.*f.field, f.digits);
  }
  return name + ".bmp";
}
