// C source as tokens, read one at a time: what the readers of the c and gfx formats walk. Comments
// and blanks are skipped; a preprocessor line is one token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct SourceToken {
  enum class Kind {
    Name,       // an identifier or keyword
    Number,     // an integer literal, decimal, octal or hexadecimal, with any u/l suffix
    Text,       // a string or character literal
    Directive,  // a whole preprocessor line, '#' included
    Punct,      // any other character
    End,
  };
  Kind kind = Kind::End;
  std::string_view text;
  std::size_t line = 0;   // from 1
  std::int64_t value = 0;  // of a number
  bool is(char c) const { return kind == Kind::Punct && text.size() == 1 && text[0] == c; }
};

class SourceTokens {
 public:
  explicit SourceTokens(std::string_view text) : text_(text) {}

  SourceToken next();
  const SourceToken& peek();
  std::size_t line() const { return line_; }

 private:
  SourceToken scan();
  void skipBlanksAndComments();

  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  bool atLineStart_ = true;  // only blanks since the last line break: a '#' opens a directive
  SourceToken peeked_;
  bool hasPeeked_ = false;
};

// Throws core::Error "line N: expected WHAT" (the caller names the file).
[[noreturn]] void expectedAt(std::size_t line, std::string_view what);

}  // namespace core
