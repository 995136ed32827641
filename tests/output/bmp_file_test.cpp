/*
 * Checks the bytes EncodeBmp makes, headers and size first and then the pixel data, and after that
 * the file SaveBmpFile leaves on disk. The saved file is compared with EncodeBmp's result for the
 * same picture, so what the encoder tests establish about the layout holds for the file as well.
 * The save runs in a temporary directory with the write call replaced by one that records sizes
 * and still writes.
 */
#include "output/picture/bmp_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "output/files/atomic_file.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/scoped_temporary_cwd.h"

namespace {

QImage Filled(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

struct HeaderCase {
  int width, height;
  // The 54 bytes of headers plus four bytes a pixel: 640 * 480 * 4 + 54 = 1,228,854.
  uint32_t fileSize;
};

const HeaderCase kHeaderCases[] = {
    {640, 480, 1228854}, {800, 600, 1920054}, {1024, 768, 3145782}, {1280, 960, 4915254}};

class EncodeBmpHeaderTest : public testing::TestWithParam<HeaderCase> {};

// 800 x 600: "BM", 1,920,054, 0, 0, 54; 40, 800, 600, 1, 32, 0, 1,920,000, 0, 0, 0, 0.
TEST_P(EncodeBmpHeaderTest, HeadersOfTheFourPictures) {
  const HeaderCase& c = GetParam();
  const std::vector<uint8_t> bytes = EncodeBmp(Filled(c.width, c.height, 0xFF000000));
  ExpectPlain32BitHeaders(bytes, c.width, c.height, c.fileSize);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
}

INSTANTIATE_TEST_SUITE_P(Sizes, EncodeBmpHeaderTest, testing::ValuesIn(kHeaderCases),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                           // Gives names such as 640x480; a GoogleTest parameter name may hold
                           // letters, digits and underscores, so no space or '*' can stand here.
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// Three columns, two rows of distinct colours pin down the row order, the column order and the
// byte order within a pixel.
TEST(EncodeBmp, PixelsBottomRowFirstAsBlueGreenRedZero) {
  QImage image(3, 2, QImage::Format_RGB32);
  const QRgb top[] = {0xFF112233, 0xFF445566, 0xFF778899};
  const QRgb bottom[] = {0xFFAABBCC, 0xFFDDEEFF, 0xFF010203};
  for (int x = 0; x < 3; ++x) {
    image.setPixel(x, 0, top[x]);
    image.setPixel(x, 1, bottom[x]);
  }
  const std::vector<uint8_t> bytes = EncodeBmp(image);
  const std::vector<uint8_t> pixels(bytes.begin() + 54, bytes.end());
  const std::vector<uint8_t> expected = {
      0xCC, 0xBB, 0xAA, 0, 0xFF, 0xEE, 0xDD, 0, 0x03, 0x02, 0x01, 0,  // bottom row
      0x33, 0x22, 0x11, 0, 0x66, 0x55, 0x44, 0, 0x99, 0x88, 0x77, 0,  // top row
  };
  EXPECT_EQ(pixels, expected);
  // Six pixels of four bytes make 24; a row of 32-bit pixels needs no padding, whatever its width.
  EXPECT_EQ(LittleEndian(bytes, 2, 4), 54u + 24u);
}

TEST(EncodeBmp, OtherPixelFormatsGiveTheSameFile) {
  QImage image(5, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      image.setPixel(x, y, qRgb(x * 50, y * 100, 255 - x * 40));
  const std::vector<uint8_t> expected = EncodeBmp(image);
  // These differ in channel order and pixel size: an RGB888 row here has 15 bytes of colour,
  // padded to 16 by QImage, so copying rows as they lie would fail. The colours are opaque, so
  // premultiplying loses nothing.
  for (auto format : {QImage::Format_RGB888, QImage::Format_ARGB32,
                      QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBX8888}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(EncodeBmp(image.convertToFormat(format)), expected);
  }
}

TEST(EncodeBmp, NoPixelsGiveTheHeadersAlone) {
  const std::vector<uint8_t> bytes = EncodeBmp(QImage());
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(LittleEndian(bytes, 2, 4), 54u);
  EXPECT_EQ(LittleEndian(bytes, 18, 4), 0u);
  EXPECT_EQ(LittleEndian(bytes, 22, 4), 0u);
}

TEST(SaveBmpFile, WritesHeadersAndPixelRowsInThreeWrites) {
  ScopedTemporaryCwd cwd;
  const QImage image = Filled(640, 480, 0xFF336699);
  std::vector<size_t> sizes;
  {
    // The recorder passes each call on to the real write, so the file still exists to be read
    // below, after the scope has ended.
    ScopedWriteFunction recording([&](int fd, const void* data, size_t size) {
      sizes.push_back(size);
      return ::write(fd, data, size);
    });
    SaveBmpFile("picture.bmp", image);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{14, 40, 640 * 480 * 4}));
  const QByteArray file = ScopedTemporaryCwd::ReadFile("picture.bmp");
  const std::vector<uint8_t> expected = EncodeBmp(image);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), expected);
}

}  // namespace
