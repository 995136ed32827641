// Colour values between the engine's TColor (0x00BBGGRR, red in the low byte) and Qt's
// (QRgb is 0xAARRGGBB); every colour the surfaces show is opaque.
#pragma once

#include <QColor>
#include <QRgb>

#include "engine/paint/canvas.h"

inline QRgb ToQRgb(TColor color) {
  const uint32_t c = static_cast<uint32_t>(color);
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The alpha byte is dropped.
inline TColor FromQRgb(QRgb rgb) {
  return static_cast<TColor>(((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16));
}

inline QColor ToQColor(TColor color) {
  return QColor::fromRgb(ToQRgb(color));
}
