// A row byte holds its leftmost pixel in bit 0; most drawing code and the GFX and BDF formats
// want it in bit 7.
#pragma once

#include <array>
#include <cstdint>

namespace core {

inline constexpr std::array<std::uint8_t, 256> kBitsReversed = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int k = 0; k < 8; ++k) r |= (b >> k & 1) << (7 - k);
    table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

// The byte with its leftmost pixel moved from bit 0 to bit 7.
constexpr int leftmostHigh(int byte) { return kBitsReversed[static_cast<std::size_t>(byte & 0xFF)]; }

// The 64 bits in the opposite order: bit k moves to bit 63 - k.
constexpr std::uint64_t reversedBits(std::uint64_t bits) {
  bits = (bits >> 1 & 0x5555555555555555) | (bits & 0x5555555555555555) << 1;
  bits = (bits >> 2 & 0x3333333333333333) | (bits & 0x3333333333333333) << 2;
  bits = (bits >> 4 & 0x0F0F0F0F0F0F0F0F) | (bits & 0x0F0F0F0F0F0F0F0F) << 4;
  bits = (bits >> 8 & 0x00FF00FF00FF00FF) | (bits & 0x00FF00FF00FF00FF) << 8;
  bits = (bits >> 16 & 0x0000FFFF0000FFFF) | (bits & 0x0000FFFF0000FFFF) << 16;
  return bits >> 32 | bits << 32;
}

}  // namespace core
