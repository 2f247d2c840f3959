// C source as tokens, read one at a time: what the readers of the c and gfx formats walk. Comments
// and blanks are skipped; a preprocessor line is one token. Conditional blocks are taken as a
// compiler takes them (Adafruit's own fonts wrap glyphs in #if): #if, #elif of numbers, macros
// and defined(NAME), #ifdef, #ifndef, #else and #endif are followed, with the numbers the
// #define lines before them give, and only the tokens of the branches taken come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The characters of a C name (an identifier or a keyword) after its first: letters, digits, '_'.
constexpr bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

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
  // The next token of a branch taken: conditional lines are followed and not handed out.
  SourceToken scanTaken();
  // Whether the directive was a conditional one, followed here.
  bool follow(const SourceToken& directive);
  std::int64_t evaluate(std::string_view expression, std::size_t line) const;
  bool taking() const { return conditionals_.empty() || conditionals_.back().current; }
  void skipBlanksAndComments();

  struct Conditional {
    bool outerTaken;  // the text around the block is taken
    bool taken;       // one of its branches was taken
    bool current;     // the branch it is in is taken
    bool inElse;      // past its #else
  };
  std::vector<Conditional> conditionals_;  // open #if blocks, the innermost last
  std::map<std::string, std::int64_t, std::less<>> macros_;  // #define NAME [NUMBER]: 1 for none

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
