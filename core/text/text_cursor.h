// A position in a text that the readers of line-oriented formats (the classic C++ and ASM,
// avr-asm, BDF) move through; a failure names the line it stopped on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace core {

class TextCursor {
 public:
  explicit TextCursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ >= text_.size(); }
  std::size_t position() const { return position_; }
  void moveTo(std::size_t position) { position_ = position < text_.size() ? position : text_.size(); }
  std::string_view rest() const { return text_.substr(position_); }
  // The line the cursor is on, from 1.
  std::size_t line() const;

  // Takes `literal` when the text goes on with it.
  bool take(std::string_view literal);
  // Takes `literal` or fails: "line N: expected WHAT".
  void expect(std::string_view literal, std::string_view what) const;
  void require(std::string_view literal, std::string_view what);
  // Takes a line break (CR LF, LF or CR) or fails.
  void lineBreak(std::string_view what);
  bool takeLineBreak();
  // The rest of the line, without its break, which is taken.
  std::string_view restOfLine();
  // Skips blanks and tabs.
  void skipBlanks();
  // A decimal integer, with an optional minus sign; fails naming `what`.
  std::int64_t integer(std::string_view what);
  bool startsInteger() const;

  [[noreturn]] void fail(std::string_view what) const;

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace core
