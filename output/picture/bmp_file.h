// The BMP file a saved picture becomes: 32 bits per pixel, uncompressed, no colour masks and no
// colour table, rows bottom row first.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kBmpInfoHeaderSize = 40;
inline constexpr size_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// The file header and the info header. Written field by field in little-endian order, so the
// struct's own layout and padding do not matter.
struct BmpHeaders {
  // File header.
  uint16_t type = 0x4D42;                  // @0, 2 bytes: "BM"
  uint32_t fileSize = 0;                   // @2, 4: length of the whole file
  uint16_t reserved1 = 0;                  // @6, 2: 0
  uint16_t reserved2 = 0;                  // @8, 2: 0
  uint32_t pixelOffset = kBmpPixelOffset;  // @10, 4: where the pixel rows begin
  // Info header.
  uint32_t infoSize = kBmpInfoHeaderSize;  // @14, 4: length of the info header
  int32_t width = 0;                       // @18, 4: pixels per row
  int32_t height = 0;                      // @22, 4: rows; positive, so bottom row first
  uint16_t planes = 1;                     // @26, 2: always 1
  uint16_t bitCount = 32;                  // @28, 2: bits per pixel
  uint32_t compression = 0;                // @30, 4: 0, plain pixels without masks
  uint32_t imageSize = 0;                  // @34, 4: bytes of pixel rows
  int32_t xPelsPerMeter = 0;               // @38, 4: no resolution given
  int32_t yPelsPerMeter = 0;               // @42, 4: no resolution given
  uint32_t colorsUsed = 0;                 // @46, 4: no colour table
  uint32_t colorsImportant = 0;            // @50, 4: 0, all colours
};

// The headers for a width x height picture at 32 bits per pixel.
BmpHeaders MakeBmpHeaders(int32_t width, int32_t height);

// The whole file for `image`: headers, then the rows from the bottom one up, each pixel as blue,
// green, red and a zero byte. Raises GyrelError "システム リソースが足りません" when the
// bytes cannot be had.
std::vector<uint8_t> EncodeBmp(const QImage& image);

// Writes EncodeBmp(image) to `name` through an AtomicFile: file header, info header and pixel
// rows in three writes. On any error the earlier file of that name is left as it was.
void SaveBmpFile(const std::string& name, const QImage& image);
