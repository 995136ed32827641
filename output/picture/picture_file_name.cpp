#include "output/picture/picture_file_name.h"

#include <algorithm>

std::string ZeroPad(int32_t number, int32_t width) {
  const std::string digits = std::to_string(number);
  // 64 bits: width may be anything down to INT32_MIN.
  const int64_t missing = int64_t{width} - static_cast<int64_t>(digits.size());
  const int64_t zeros = std::clamp<int64_t>(missing, 0, 6);
  return std::string(static_cast<size_t>(zeros), '0') + digits;
}

std::string MakePictureFileName(int32_t g1, int32_t g2, int32_t hole, int32_t colorStepIndex,
                                int32_t sideIndex, int32_t movementIndex) {
  return "Gyrel" + ZeroPad(g1, 3) + ZeroPad(g2, 3) + "_" + ZeroPad(hole, 2) +
         std::to_string(colorStepIndex) + std::to_string(sideIndex) +
         std::to_string(movementIndex) + ".bmp";
}
