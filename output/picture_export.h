// Writing a picture in any of the formats Gyrel offers, with its settings inside where the
// format allows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/picture_settings.h"

enum class PictureFormat { kBmp, kPng, kSvg, kPdf };

// "bmp", "png", "svg" or "pdf" (lower case) to the format; nullopt for anything else.
std::optional<PictureFormat> PictureFormatFromName(std::string_view name);
// ".bmp", ".png", ".svg", ".pdf".
std::string PictureFormatExtension(PictureFormat format);
// The name Save would give for these settings, with the format's extension.
std::string PictureName(const PictureSettings& settings, PictureFormat format);

// Paints the picture at settings.width x settings.height and writes it to `path` atomically
// (a temporary file renamed over the name), so an earlier file survives any failure. BMP is byte
// for byte Save's file; `antialias` smooths PNG lines and SVG/PDF strokes. Raises GyrelError with
// the program's messages (cannot create, write error, resources, zero divisor); a size below one
// pixel or above the largest bitmap is refused as out of resources in every format.
void WritePicture(const std::string& path, const PictureSettings& settings, PictureFormat format,
                  bool antialias);
// The bytes WritePicture would write, for a pipe or a terminal, where no file can be replaced
// atomically. Raises the same errors.
std::vector<uint8_t> EncodePicture(const PictureSettings& settings, PictureFormat format,
                                   bool antialias);
