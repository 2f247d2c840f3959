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
  // Skips `count` lines.
  void skip(std::size_t count);
  bool atEnd() const { return position_ >= text_.size(); }

 private:

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace core
