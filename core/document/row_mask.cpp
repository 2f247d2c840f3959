#include "core/document/row_mask.h"

namespace core {

std::string RowMask::hex() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (int nibble = kBits / 4 - 1; nibble >= 0; --nibble) {
    const int digit = static_cast<int>(words_[nibble >> 4] >> (4 * (nibble & 15)) & 15);
    if (digit != 0 || !digits.empty()) digits += kDigits[digit];
  }
  return "0x" + (digits.empty() ? std::string("0") : digits);
}

std::optional<RowMask> RowMask::fromHex(std::string_view text) {
  if (!text.starts_with("0x") || text.size() == 2 || text.size() > 2 + kBits / 4) return std::nullopt;
  RowMask row;
  int nibble = 0;
  for (auto it = text.rbegin(); it != text.rend() - 2; ++it, ++nibble) {
    const char c = *it;
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    row.words_[nibble >> 4] |= static_cast<std::uint64_t>(digit) << (4 * (nibble & 15));
  }
  return row;
}

}  // namespace core
