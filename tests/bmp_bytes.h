// Test support: reading numbers out of a BMP file's bytes.
#pragma once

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
