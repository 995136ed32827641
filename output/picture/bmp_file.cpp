/*
 * Turns a QImage into a 32-bit BMP in memory and saves it. The headers are computed first because
 * their checked file size sets how much memory is reserved; then header fields and pixels are
 * appended to one byte vector. Saving opens the target, encodes the whole picture, and commits
 * only after the last write.
 */
#include "output/picture/bmp_file.h"

#include <limits>
#include <new>
#include <span>

#include "engine/error.h"
#include "output/files/atomic_file.h"

namespace {

// Low byte first: 0x4D42 goes out as 0x42, 0x4D, the letters "BM".
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

// The order of these calls is the file layout. They must add up to 14 + 40 = 54 bytes, since
// pixelOffset and SaveBmpFile's slices count on it.
void AppendHeaders(const BmpHeaders& h, std::vector<uint8_t>& out) {
  Put16(out, h.type);
  Put32(out, h.fileSize);
  Put16(out, h.reserved1);
  Put16(out, h.reserved2);
  Put32(out, h.pixelOffset);
  Put32(out, h.infoSize);
  Put32(out, static_cast<uint32_t>(h.width));
  Put32(out, static_cast<uint32_t>(h.height));
  Put16(out, h.planes);
  Put16(out, h.bitCount);
  Put32(out, h.compression);
  Put32(out, h.imageSize);
  Put32(out, static_cast<uint32_t>(h.xPelsPerMeter));
  Put32(out, static_cast<uint32_t>(h.yPelsPerMeter));
  Put32(out, h.colorsUsed);
  Put32(out, h.colorsImportant);
}

}  // namespace

BmpHeaders MakeBmpHeaders(int32_t width, int32_t height) {
  // At 32 bits a row is whole 4-byte units, so rows need no filler.
  const uint64_t pixelBytes =
      uint64_t{4} * static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  // Negative sizes turn huge in the unsigned product, so the sign tests are needed too. A 3 x 2
  // picture passes with 24 pixel bytes and a 78-byte file.
  if (width < 0 || height < 0 ||
      pixelBytes > std::numeric_limits<uint32_t>::max() - kBmpPixelOffset) {
    // The format's 32-bit sizes cannot describe it.
    throw GyrelError(kOutOfResourcesMessage);
  }
  BmpHeaders headers;
  headers.width = width;
  headers.height = height;
  headers.imageSize = static_cast<uint32_t>(pixelBytes);
  headers.fileSize = static_cast<uint32_t>(kBmpPixelOffset + pixelBytes);
  return headers;
}

std::vector<uint8_t> EncodeBmp(const QImage& image) {
  QImage converted;
  const QImage* source = &image;
  // Both accepted formats store a pixel as one QRgb, which the row loop reads directly. A null
  // image skips conversion, whose null result would look like a failure, and becomes headers
  // alone.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      !image.isNull()) {
    converted = image.convertToFormat(QImage::Format_RGB32);
    if (converted.isNull()) throw GyrelError(kOutOfResourcesMessage);
    source = &converted;
  }
  const int32_t width = source->width();
  const int32_t height = source->height();
  const BmpHeaders headers = MakeBmpHeaders(width, height);

  std::vector<uint8_t> bytes;
  try {
    // Exactly fileSize bytes follow, so no later push_back has to reallocate.
    bytes.reserve(headers.fileSize);
  } catch (const std::bad_alloc&) {
    throw GyrelError(kOutOfResourcesMessage);
  } catch (const std::length_error&) {
    throw GyrelError(kOutOfResourcesMessage);
  }
  AppendHeaders(headers, bytes);
  for (int32_t y = height - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(source->constScanLine(y));
    for (int32_t x = 0; x < width; ++x) {
      bytes.push_back(static_cast<uint8_t>(qBlue(row[x])));
      bytes.push_back(static_cast<uint8_t>(qGreen(row[x])));
      bytes.push_back(static_cast<uint8_t>(qRed(row[x])));
      // The fourth byte is zero even for ARGB32, so alpha is dropped.
      bytes.push_back(0);
    }
  }
  return bytes;
}

void SaveBmpFile(const std::string& name, const QImage& image) {
  // Opened first: a name that cannot be created is reported before anything else.
  AtomicFile file(name);
  const std::vector<uint8_t> bytes = EncodeBmp(image);
  const std::span<const uint8_t> all(bytes);
  file.Reserve(all.size());
  file.Write(all.first(kBmpFileHeaderSize));
  file.Write(all.subspan(kBmpFileHeaderSize, kBmpInfoHeaderSize));
  file.Write(all.subspan(kBmpPixelOffset));
  file.Commit();
}
