// One pixel row of a glyph: bit j is pixel column j from the left, a set bit is ink. A row holds
// 256 columns. Tables of up to 32 columns (FONT_X_MAX <= 32) keep their rows as signed 32-bit
// numbers, as their cells and files always did: such a row is the 32-bit pattern of its value.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class RowMask {
 public:
  static constexpr int kBits = 256;
  static constexpr int kBytes = kBits / 8;
  // The widest table whose rows are signed 32-bit numbers.
  static constexpr int kNarrowBits = 32;

  constexpr RowMask() = default;
  // The row of a narrow table: columns 0 ... 31 from the bits of `value`.
  constexpr explicit RowMask(std::int32_t value)
      : words_{static_cast<std::uint32_t>(value), 0, 0, 0} {}

  constexpr bool pixel(int column) const {
    return column >= 0 && column < kBits && (words_[column >> 6] >> (column & 63) & 1) != 0;
  }
  constexpr void setPixel(int column, bool ink) {
    if (column < 0 || column >= kBits) return;
    const std::uint64_t bit = std::uint64_t{1} << (column & 63);
    words_[column >> 6] = ink ? words_[column >> 6] | bit : words_[column >> 6] & ~bit;
  }
  constexpr void togglePixel(int column) { setPixel(column, !pixel(column)); }
  // Inks the columns column ... column + 7 whose bits are set in `bits` (bit k: column + k);
  // all eight lie within the row.
  constexpr void orByte(int column, std::uint8_t bits) {
    const int word = column >> 6, shift = column & 63;
    words_[word] |= std::uint64_t{bits} << shift;
    if (shift > 56) words_[word + 1] |= std::uint64_t{bits} >> (64 - shift);
  }
  constexpr bool any() const { return (words_[0] | words_[1] | words_[2] | words_[3]) != 0; }

  // Columns 0 ... 31 as the signed number a narrow table holds.
  constexpr std::int32_t narrowValue() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(words_[0]));
  }
  // No ink at column 32 or beyond.
  constexpr bool isNarrow() const {
    return (words_[0] >> 32) == 0 && (words_[1] | words_[2] | words_[3]) == 0;
  }

  // Byte j (0 ... 31): columns 8j ... 8j + 7, the leftmost in the low bit; 0 ... 255.
  constexpr int byte(int j) const {
    return static_cast<int>(words_[j >> 3] >> (8 * (j & 7)) & 0xFF);
  }
  // The 64 columns from `column` (>= 0) on, column + k in bit k; columns beyond the row are clear.
  constexpr std::uint64_t bitsAt(int column) const {
    const int word = column >> 6, shift = column & 63;
    if (word >= 4) return 0;
    std::uint64_t bits = words_[word] >> shift;
    if (shift > 0 && word < 3) bits |= words_[word + 1] << (64 - shift);
    return bits;
  }
  // The first eight of them, as the bits of a byte.
  constexpr int byteAt(int column) const { return static_cast<int>(bitsAt(column) & 0xFF); }
  // The leftmost and the rightmost inked column; -1 for a row without ink.
  constexpr int firstInk() const {
    for (int w = 0; w < 4; ++w) {
      if (words_[w] != 0) return 64 * w + std::countr_zero(words_[w]);
    }
    return -1;
  }
  constexpr int lastInk() const {
    for (int w = 3; w >= 0; --w) {
      if (words_[w] != 0) return 64 * w + static_cast<int>(std::bit_width(words_[w])) - 1;
    }
    return -1;
  }
  // The 64-bit words of the row, column 64w + b in bit b of word w.
  constexpr const std::array<std::uint64_t, 4>& words() const { return words_; }
  static constexpr RowMask fromWords(const std::array<std::uint64_t, 4>& words) {
    RowMask out;
    out.words_ = words;
    return out;
  }
  constexpr RowMask operator^(const RowMask& other) const {
    RowMask out;
    for (int w = 0; w < 4; ++w) out.words_[w] = words_[w] ^ other.words_[w];
    return out;
  }
  constexpr RowMask operator&(const RowMask& other) const {
    RowMask out;
    for (int w = 0; w < 4; ++w) out.words_[w] = words_[w] & other.words_[w];
    return out;
  }
  constexpr RowMask operator~() const {
    RowMask out;
    for (int w = 0; w < 4; ++w) out.words_[w] = ~words_[w];
    return out;
  }
  constexpr RowMask operator|(const RowMask& other) const {
    RowMask out;
    for (int w = 0; w < 4; ++w) out.words_[w] = words_[w] | other.words_[w];
    return out;
  }
  // Byte j (0 ... 3) of a narrow table's row, sign-extended: with column 31 inked, byte 3 comes
  // out negative (-128 ... -1).
  constexpr std::int32_t narrowByte(int j) const {
    const int shift = 8 * j;
    const auto bits = static_cast<std::uint32_t>(narrowValue());
    return static_cast<std::int32_t>(bits & 0xFFu << shift) >> shift;
  }

  // Moves every pixel one column left: column 0 is lost.
  constexpr RowMask shiftedLeft() const {
    RowMask out;
    for (int w = 0; w < 4; ++w) {
      out.words_[w] = words_[w] >> 1 | (w < 3 ? words_[w + 1] << 63 : 0);
    }
    return out;
  }
  // Moves every pixel one column right: column 0 becomes clear, column 255 is lost.
  constexpr RowMask shiftedRight() const {
    RowMask out;
    for (int w = 0; w < 4; ++w) out.words_[w] = words_[w] << 1 | (w > 0 ? words_[w - 1] >> 63 : 0);
    return out;
  }
  // Clears every column at or beyond `columns`.
  constexpr RowMask cutTo(int columns) const {
    RowMask out = *this;
    for (int w = 0; w < 4; ++w) {
      const int kept = columns - 64 * w;
      if (kept <= 0) {
        out.words_[w] = 0;
      } else if (kept < 64) {
        out.words_[w] &= (std::uint64_t{1} << kept) - 1;
      }
    }
    return out;
  }
  // Adds value * 2^shift, as table files weigh their bytes, wrapping in 256 bits.
  constexpr void add(std::int64_t value, int shift) {
    std::array<std::uint64_t, 4> addend{};
    const auto pattern = static_cast<std::uint64_t>(value);
    const std::uint64_t fill = value < 0 ? ~std::uint64_t{0} : 0;  // the sign, extended
    const int word = shift >> 6, bit = shift & 63;
    for (int w = 0; w < 4; ++w) {
      if (w < word) continue;
      if (w == word) {
        addend[w] = pattern << bit;
      } else if (w == word + 1) {
        addend[w] = bit == 0 ? fill : (pattern >> (64 - bit) | fill << bit);
      } else {
        addend[w] = fill;
      }
    }
    std::uint64_t carry = 0;
    for (int w = 0; w < 4; ++w) {
      const std::uint64_t sum = words_[w] + addend[w];
      const std::uint64_t withCarry = sum + carry;
      carry = static_cast<std::uint64_t>(sum < words_[w]) + static_cast<std::uint64_t>(withCarry < sum);
      words_[w] = withCarry;
    }
  }

  // "0x" and the hexadecimal digits of the whole row, column 0 in the last digit: how a wide
  // table shows a row.
  std::string hex() const;
  // Reads what hex() writes (either case of digit, at most 64 digits).
  static std::optional<RowMask> fromHex(std::string_view text);

  // Word by word, in registers: the defaulted comparison called memcmp for every cell compared.
  friend constexpr bool operator==(const RowMask& a, const RowMask& b) {
    return ((a.words_[0] ^ b.words_[0]) | (a.words_[1] ^ b.words_[1]) | (a.words_[2] ^ b.words_[2]) |
            (a.words_[3] ^ b.words_[3])) == 0;
  }

 private:
  std::array<std::uint64_t, 4> words_{};
};

}  // namespace core
