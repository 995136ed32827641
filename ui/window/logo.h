// The maker's logo shown in Image1: a 76 x 21 picture of our own, blue lettering on white.
#pragma once

#include <QImage>
#include <QPixmap>

inline constexpr int kLogoWidth = 76;
inline constexpr int kLogoHeight = 21;

// The logo as a plain 24-bit-colour picture (RGB32), white background.
QImage LogoPicture();

// The picture with every pixel of its bottom-left pixel's colour made transparent, the way a
// transparent image is shown.
QPixmap TransparentPicture(const QImage& picture);
