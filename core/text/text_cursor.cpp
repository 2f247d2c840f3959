/*
 * Reads a text by moving one offset through a view, so the text must outlive the cursor. The
 * functions that take something optional return false and leave the offset alone on a mismatch;
 * the demanding ones end in a failure. Line numbers are counted only when asked for, by rescanning
 * from the start.
 */
#include "core/text/text_cursor.h"

#include <algorithm>

#include "core/formats/source_tokens.h"

namespace core {

std::size_t TextCursor::line() const {
  const std::string_view before = text_.substr(0, position_);
  // A lone CR ends a line as LF and CR LF do.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The CR of a CR LF is left to its LF, looked up in the whole text so that a cursor between
    // the two still counts as on that line.
    if (before[i] == '\n' || (before[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

bool TextCursor::take(std::string_view literal) {
  if (!rest().starts_with(literal)) return false;
  position_ += literal.size();
  return true;
}

void TextCursor::fail(std::string_view what) const { expectedAt(line(), what); }

// Only checks: the cursor stays before the literal, whereas require moves past it.
void TextCursor::expect(std::string_view literal, std::string_view what) const {
  if (!rest().starts_with(literal)) fail(what);
}

void TextCursor::require(std::string_view literal, std::string_view what) {
  if (!take(literal)) fail(what);
}

bool TextCursor::takeLineBreak() {
  // CR LF goes first, or the lone CR would match and leave the LF as another line.
  if (take("\r\n") || take("\n") || take("\r")) return true;
  return false;
}

void TextCursor::lineBreak(std::string_view what) {
  if (!takeLineBreak()) fail(what);
}

std::string_view TextCursor::restOfLine() {
  const std::size_t end = std::min(text_.find_first_of("\r\n", position_), text_.size());
  const std::string_view line = text_.substr(position_, end - position_);
  position_ = end;
  takeLineBreak();
  return line;
}

void TextCursor::skipBlanks() {
  while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
}

bool TextCursor::startsInteger() const {
  std::size_t i = position_;
  if (i < text_.size() && text_[i] == '-') ++i;
  return i < text_.size() && text_[i] >= '0' && text_[i] <= '9';
}

std::int64_t TextCursor::integer(std::string_view what) {
  if (!startsInteger()) fail(what);
  const bool negative = text_[position_] == '-';
  if (negative) ++position_;
  std::int64_t value = 0;
  int digits = 0;
  while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
    // Twelve digits fit easily in 64 bits; the thirteenth fails before it is added.
    if (++digits > 12) fail(what);  // no number of any format is that long
    value = value * 10 + (text_[position_++] - '0');
  }
  return negative ? -value : value;
}

}  // namespace core
