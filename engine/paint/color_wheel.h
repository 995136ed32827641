// The 20-colour wheel of the curve and the colours that follow from the background choice.
#pragma once

#include <cstdint>

#include "engine/paint/canvas.h"

inline constexpr int kWheelSize = 20;

// Entry n mod 20 of the wheel; black for a negative n (no wrap-around below zero).
TColor WheelColor(int32_t n);

// b x 0xFFFFFF as a wrapping 32-bit product: black for 0, white for 1.
TColor BackgroundColor(int32_t background);
// 0xFFFFFF minus the background colour: the legend's text colour.
TColor InkColor(int32_t background);
