// Lines of a text as the text view holds them: CR LF, a lone CR and a lone LF each end a line
// (LF CR ends two); a break at the very end starts no further line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

std::size_t countLines(std::string_view text);
// Whether the text has at least `count` lines, looking no further than that.
bool hasLines(std::string_view text, std::size_t count);

// Reads lines one after another; a line beyond the last reads as the empty text.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  std::string_view next();
  // The next line when it is nothing but a decimal number of at most nine digits, with or
  // without a minus sign, as the exports write every number; otherwise nothing, and the line is
  // still to be read.
  std::optional<std::int32_t> nextPlainNumber();
  // Reads the next line into `value` when it is one to three digits ended by CR LF, as the
  // exports write each row byte of a table file: inline, for the loop that reads millions of
  // lines. False, and nothing read, for any other line.
  bool nextShortNumber(std::int32_t& value) {
    if (text_.size() - position_ < 5) return false;
    const char* p = text_.data() + position_;
    const auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); };
    const auto endsAt = [&](int at) { return p[at] == '\r' && p[at + 1] == '\n'; };
    const unsigned d0 = digit(p[0]), d1 = digit(p[1]), d2 = digit(p[2]);
    if (d0 > 9) return false;
    if (d1 > 9) return endsAt(1) && (value = static_cast<std::int32_t>(d0), position_ += 3, true);
    if (d2 > 9) return endsAt(2) && (value = static_cast<std::int32_t>(d0 * 10 + d1), position_ += 4, true);
    return endsAt(3) && (value = static_cast<std::int32_t>(d0 * 100 + d1 * 10 + d2), position_ += 5, true);
  }
  // Skips `count` lines.
  void skip(std::size_t count);
  bool atEnd() const { return position_ >= text_.size(); }

 private:

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace core
