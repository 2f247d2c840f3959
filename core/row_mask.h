// One pixel row of a glyph: bit j is pixel column j from the left, a set bit is ink.
// Masks are 32 bits wide; bit and shift indices are taken modulo the width.
#pragma once

#include <cstdint>

namespace core {

class RowMask {
 public:
  static constexpr int kBits = 32;

  constexpr RowMask() = default;
  constexpr explicit RowMask(std::int32_t value) : value_(value) {}

  constexpr std::int32_t value() const { return value_; }
  constexpr bool pixel(int column) const { return (bits() >> bitIndex(column) & 1u) != 0; }
  constexpr void setPixel(int column) { value_ = fromBits(bits() | bit(column)); }
  constexpr void togglePixel(int column) { value_ = fromBits(bits() ^ bit(column)); }

  // Byte j of the row (pixel columns 8j ... 8j + 7), sign-extended: with bit 31 set, byte 3
  // comes out negative. The shift count wraps like every mask shift.
  constexpr std::int32_t byte(int j) const {
    const int shift = bitIndex(8 * j);
    return static_cast<std::int32_t>(bits() & 0xFFu << shift) >> shift;
  }
  // The glyph moves one pixel left, column 0 is lost (arithmetic shift).
  constexpr RowMask shiftedLeft() const { return RowMask(value_ >> 1); }
  // The glyph moves one pixel right, column 0 becomes clear; wraps in 32 bits.
  constexpr RowMask shiftedRight() const { return RowMask(fromBits(bits() << 1)); }

  friend constexpr bool operator==(RowMask, RowMask) = default;

 private:
  static constexpr int bitIndex(int column) { return column & (kBits - 1); }
  static constexpr std::uint32_t bit(int column) { return 1u << bitIndex(column); }
  static constexpr std::int32_t fromBits(std::uint32_t bits) {
    return static_cast<std::int32_t>(bits);
  }
  constexpr std::uint32_t bits() const { return static_cast<std::uint32_t>(value_); }

  std::int32_t value_ = 0;
};

}  // namespace core
