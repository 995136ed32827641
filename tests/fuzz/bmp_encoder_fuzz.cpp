// Fuzzes the BMP encoder: small pictures of any pixel format and content are encoded with
// EncodeBmp, and Qt's own BMP reader must give back exactly their pixels from a file whose
// header fields agree with its length.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "output/picture/bmp_file.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i)
    value |= uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

void CheckHeaders(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height) {
  Require(bytes.size() == 54 + 4 * width * height, "the file is not headers and 4-byte pixels");
  const struct {
    size_t offset, size;
    uint32_t value;
    const char* what;
  } fields[] = {
      {0, 2, 0x4D42, "type is not BM"},
      {2, 4, static_cast<uint32_t>(bytes.size()), "file size is not the byte count"},
      {6, 4, 0, "reserved fields are not 0"},
      {10, 4, 54, "pixel offset is not 54"},
      {14, 4, 40, "info header size is not 40"},
      {18, 4, width, "width differs"},
      {22, 4, height, "height differs"},
      {26, 2, 1, "planes is not 1"},
      {28, 2, 32, "bit count is not 32"},
      {30, 4, 0, "compression is not 0"},
      {34, 4, 4 * width * height, "image size is not the pixel bytes"},
      {38, 4, 0, "horizontal resolution given"},
      {42, 4, 0, "vertical resolution given"},
      {46, 4, 0, "colour table given"},
      {50, 4, 0, "important colours given"},
  };
  for (const auto& field : fields) {
    Require(LittleEndian(bytes, field.offset, field.size) == field.value, field.what);
  }
}

// Formats the window never gives but a caller might: each is converted to 32 bits first.
constexpr QImage::Format kFormats[] = {
    QImage::Format_RGB32,    QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB888,   QImage::Format_RGB16,  QImage::Format_Grayscale8,
    QImage::Format_RGBX8888, QImage::Format_RGBA64, QImage::Format_Indexed8,
    QImage::Format_Mono,     QImage::Format_BGR30,  QImage::Format_Grayscale16,
};

QImage MakeImage(FuzzedDataProvider& in) {
  const int width = in.ConsumeIntegralInRange(1, 64);
  const int height = in.ConsumeIntegralInRange(1, 64);
  const QImage::Format format = in.PickValueInArray(kFormats);
  QImage image(width, height, format);
  if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
    const int count = format == QImage::Format_Mono ? 2 : in.ConsumeIntegralInRange(1, 256);
    QList<QRgb> colors(count);
    for (QRgb& color : colors)
      color = in.ConsumeIntegral<uint32_t>();
    image.setColorTable(colors);
  }
  // Each row's pixel bytes straight from the input, zeros once it runs out.
  const size_t rowBytes = (static_cast<size_t>(width) * image.depth() + 7) / 8;
  for (int y = 0; y < height; ++y) {
    uchar* row = image.scanLine(y);
    std::memset(row, 0, static_cast<size_t>(image.bytesPerLine()));
    const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(rowBytes);
    std::copy(bytes.begin(), bytes.end(), row);
  }
  if (format == QImage::Format_Indexed8) {
    // Only indexes into the table are pixels.
    for (int y = 0; y < height; ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < width; ++x)
        row[x] = static_cast<uchar>(row[x] % image.colorCount());
    }
  }
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    // No pixels at all: the headers alone.
    const std::vector<uint8_t> bytes = EncodeBmp(QImage());
    CheckHeaders(bytes, 0, 0);
    return 0;
  }
  FuzzedDataProvider in(data, size);
  const QImage image = MakeImage(in);
  const std::vector<uint8_t> bytes = EncodeBmp(image);
  CheckHeaders(bytes, static_cast<uint32_t>(image.width()), static_cast<uint32_t>(image.height()));
  // The fourth byte of every pixel is 0, which readers leave alone, so it is checked here.
  for (size_t i = 54 + 3; i < bytes.size(); i += 4)
    Require(bytes[i] == 0, "a pixel's fourth byte is not 0");

  const QImage decoded = QImage::fromData(
      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
      "BMP");
  Require(!decoded.isNull(), "Qt cannot read the file");
  Require(decoded.size() == image.size(), "Qt reads another size");
  // The colour the file should hold: 32-bit pixels as they are (alpha left out), other formats
  // as Qt converts them to 32 bits.
  const bool direct =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
  const QImage expected = direct ? image : image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      Require((decoded.pixel(x, y) & 0xFFFFFF) == (expected.pixel(x, y) & 0xFFFFFF),
              "a pixel reads back as another colour");
    }
  }
  return 0;
}
