// Test support: reading numbers out of a BMP file's bytes and checking its headers field by
// field at their offsets.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The little-endian number of `size` bytes at `offset`.
inline uint32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i)
    value |= uint32_t{bytes.at(offset + i)} << (8 * i);
  return value;
}

// Every header field of a plain 32-bit file of width x height pixels and `fileSize` bytes.
inline void ExpectPlain32BitHeaders(const std::vector<uint8_t>& bytes, uint32_t width,
                                    uint32_t height, uint32_t fileSize) {
  ASSERT_EQ(bytes.size(), fileSize);
  struct Field {
    const char* name;
    size_t offset, size;
    uint32_t value;
  };
  const Field fields[] = {
      {"bfType", 0, 2, 0x4D42},      {"bfSize", 2, 4, fileSize},
      {"bfReserved1", 6, 2, 0},      {"bfReserved2", 8, 2, 0},
      {"bfOffBits", 10, 4, 54},      {"biSize", 14, 4, 40},
      {"biWidth", 18, 4, width},     {"biHeight", 22, 4, height},
      {"biPlanes", 26, 2, 1},        {"biBitCount", 28, 2, 32},
      {"biCompression", 30, 4, 0},   {"biSizeImage", 34, 4, fileSize - 54},
      {"biXPelsPerMeter", 38, 4, 0}, {"biYPelsPerMeter", 42, 4, 0},
      {"biClrUsed", 46, 4, 0},       {"biClrImportant", 50, 4, 0},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(LittleEndian(bytes, f.offset, f.size), f.value);
  }
}
