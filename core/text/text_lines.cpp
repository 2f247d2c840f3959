/*
 * Splits a text into lines without copying: each line is a view into the caller's text, which must
 * outlive it. The reader and the counter apply the same break rules, so the count matches the
 * number of reads until the end.
 */
#include "core/text/text_lines.h"

#include <algorithm>
#include <cstring>

namespace core {

std::string_view LineReader::next() {
  // A blank line also reads as empty, so only atEnd tells the two apart.
  if (position_ >= text_.size()) return {};
  const char* start = text_.data() + position_;
  const std::size_t remaining = text_.size() - position_;
  std::size_t length = 0;
  while (length < remaining && start[length] != '\r' && start[length] != '\n') ++length;
  std::size_t consumed = length;
  if (length < remaining) {
    consumed += start[length] == '\r' && length + 1 < remaining && start[length + 1] == '\n' ? 2 : 1;
  }
  position_ += consumed;
  return {start, length};
}

// Works on a local offset and moves the reader only on success, so a refused line can still be
// read with next.
std::optional<std::int32_t> LineReader::nextPlainNumber() {
  const std::size_t size = text_.size();
  std::size_t at = position_;
  const bool negative = at < size && text_[at] == '-';
  if (negative) ++at;
  const std::size_t digits = at;
  std::int32_t value = 0;  // nine digits hold no overflow; a longer number goes the long way
  while (at < size && at - digits < 9 && text_[at] >= '0' && text_[at] <= '9') value = value * 10 + (text_[at++] - '0');
  // Refuses a line without digits, such as "-", and one that goes on after them: a tenth digit
  // stops here too.
  if (at == digits || (at < size && text_[at] != '\r' && text_[at] != '\n')) return std::nullopt;
  if (at < size) at += text_[at] == '\r' && at + 1 < size && text_[at + 1] == '\n' ? 2 : 1;
  position_ = at;
  return negative ? -value : value;
}

void LineReader::skip(std::size_t count) {
  for (; count > 0 && position_ < text_.size(); --count) next();
}

bool hasLines(std::string_view text, std::size_t count) {
  LineReader lines(text);
  for (std::size_t seen = 0; seen < count; ++seen) {
    if (lines.atEnd()) return false;
    lines.next();
  }
  return true;
}

std::size_t countLines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ++lines;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      ++lines;
    }
  }
  // Counts a last line without a break: "a\r\nb" has one break and two lines.
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') ++lines;
  return lines;
}

}  // namespace core
