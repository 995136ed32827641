/*
 * Takes the curve's colours from a fixed table and derives background and ink by arithmetic.
 */
#include "engine/paint/color_wheel.h"

namespace {

constexpr TColor kWheel[kWheelSize] = {
    0x0000FF, 0x0044FF, 0x0088FF, 0x00CCFF, 0x00FFFF, 0x00EECC, 0x00DD88,
    0x00BB44, 0x00AA00, 0x449900, 0x887700, 0xCC4400, 0xFF0000, 0xFF0044,
    0xFF0088, 0xFF00CC, 0xFF00FF, 0xCC00FF, 0x8800FF, 0x4400FF,
};

}  // namespace

TColor WheelColor(int32_t n) {
  // The remainder keeps the sign of n: 23 gives entry 3, but -1 stays -1, which must not index the
  // table.
  const int32_t k = n % kWheelSize;
  return k >= 0 ? kWheel[k] : 0;
}

TColor BackgroundColor(int32_t background) {
  return static_cast<TColor>(static_cast<uint32_t>(background) * 0xFFFFFFu);
}

TColor InkColor(int32_t background) {
  return static_cast<TColor>(0xFFFFFFu - static_cast<uint32_t>(BackgroundColor(background)));
}
