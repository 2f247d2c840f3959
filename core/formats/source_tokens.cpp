/*
 * Turns C source text into tokens and drops the branches its preprocessor conditionals leave out.
 * next and peek both draw on scanTaken, which takes raw tokens from scan, passes directives to
 * follow and hands out a token only while taking() holds. follow keeps the stack of open blocks
 * and the macro table; for an #if or #elif it runs Expression, a recursive parser with a
 * SourceTokens of its own over the condition's text. Directives have to be met in source order, as
 * a #define changes the conditions after it. Token texts are views into the source, which must
 * outlive them.
 */
#include "core/formats/source_tokens.h"

#include "core/text/decimal.h"
#include "core/text/error.h"

namespace core {
namespace {

constexpr bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int hexDigit(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Beyond this a literal's value no longer matters to any reader: it is out of every range.
constexpr std::int64_t kHuge = std::int64_t{1} << 40;

}  // namespace

void expectedAt(std::size_t line, std::string_view what) {
  throw Error("line " + toDecimal(static_cast<std::int64_t>(line)) + ": expected " + std::string(what));
}

void SourceTokens::skipBlanksAndComments() {
  while (position_ < text_.size()) {
    const char c = text_[position_];
    if (c == '\n') {
      ++line_, ++position_, atLineStart_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++position_;
    } else if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '/') {
      while (position_ < text_.size() && text_[position_] != '\n') ++position_;
    } else if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '*') {
      const std::size_t end = text_.find("*/", position_ + 2);
      const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
      for (std::size_t i = position_; i < stop; ++i) line_ += text_[i] == '\n';
      position_ = stop;
    } else {
      return;
    }
  }
}

SourceToken SourceTokens::scan() {
  skipBlanksAndComments();
  SourceToken token;
  // Taken after the blanks and before the token is read, so a directive continued over several
  // lines reports its first one.
  token.line = line_;
  if (position_ >= text_.size()) return token;
  const std::size_t start = position_;
  const char c = text_[position_];
  if (c == '#' && atLineStart_) {
    // The whole line, continued lines included; a comment in it is left in its text.
    while (position_ < text_.size() && text_[position_] != '\n') {
      // A continued line break is counted here because it is stepped over. The one that ends the
      // directive is left for skipBlanksAndComments, which counts it and sets atLineStart_ again.
      if (text_[position_] == '\\' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') ++line_, ++position_;
      ++position_;
    }
    token.kind = SourceToken::Kind::Directive;
  } else if (isNameStart(c)) {
    while (position_ < text_.size() && isNameCharacter(text_[position_])) ++position_;
    token.kind = SourceToken::Kind::Name;
  } else if (isDigit(c)) {
    std::int64_t value = 0;
    if (c == '0' && position_ + 1 < text_.size() && (text_[position_ + 1] == 'x' || text_[position_ + 1] == 'X')) {
      position_ += 2;
      while (position_ < text_.size() && hexDigit(text_[position_]) >= 0) {
        // A value below 2^40 grows to less than 2^44 in one step, and the next digit sets it back
        // to kHuge. However long the literal, it neither overflows nor falls back into a valid
        // range.
        value = value < kHuge ? value * 16 + hexDigit(text_[position_]) : kHuge;
        ++position_;
      }
    } else {
      // A leading 0 means octal, so 017 is 1 * 8 + 7 = 15. A minus sign is a Punct of its own,
      // which leaves the value of a Number never negative.
      const int base = c == '0' ? 8 : 10;
      while (position_ < text_.size() && isDigit(text_[position_])) {
        value = value < kHuge ? value * base + (text_[position_] - '0') : kHuge;
        ++position_;
      }
    }
    while (position_ < text_.size() && (text_[position_] == 'u' || text_[position_] == 'U' ||
                                        text_[position_] == 'l' || text_[position_] == 'L')) {
      ++position_;
    }
    token.kind = SourceToken::Kind::Number;
    token.value = value;
  } else if (c == '"' || c == '\'') {
    ++position_;
    while (position_ < text_.size() && text_[position_] != c && text_[position_] != '\n') {
      // An escape is passed as a pair, so an escaped quote does not end the literal. A backslash
      // at the very end steps past the text, which the min below brings back.
      position_ += text_[position_] == '\\' ? 2 : 1;
    }
    position_ = std::min(position_ + 1, text_.size());
    token.kind = SourceToken::Kind::Text;
  } else {
    // One character at a time: "==" comes out as two tokens, and Expression joins them again by
    // their positions.
    ++position_;
    token.kind = SourceToken::Kind::Punct;
  }
  atLineStart_ = false;
  token.text = text_.substr(start, position_ - start);
  return token;
}

namespace {

// The words of a directive after '#': "if", "(X)" ...
std::string_view directiveWord(std::string_view directive, std::string_view& rest) {
  std::size_t at = 1;
  while (at < directive.size() && (directive[at] == ' ' || directive[at] == '\t')) ++at;
  std::size_t end = at;
  while (end < directive.size() && isNameStart(directive[end])) ++end;
  rest = directive.substr(end);
  return directive.substr(at, end - at);
}

// An #if expression: numbers, macros (0 where not defined), defined(NAME) and defined NAME, the
// operators ! - + * / % < > <= >= == != && || and parentheses.
class Expression {
 public:
  // The line is that of the directive, since tokens_ counts from 1 within the condition alone. The
  // macros are the outer reader's, held by reference.
  Expression(std::string_view text, std::size_t line, const std::map<std::string, std::int64_t, std::less<>>& macros)
      : tokens_(text), line_(line), macros_(macros) {}

  // Each level reads its operands from the next tighter one: either, both, comparison, sum,
  // product, unary. For 1 + 2 * 3 > 6, sum gets 6 from product and gives 7, and comparison gives
  // 1. Tokens left over, as in "1 2", are refused.
  std::int64_t whole() {
    const std::int64_t value = either();
    if (tokens_.peek().kind != SourceToken::Kind::End) fail();
    return value;
  }

 private:
  [[noreturn]] void fail() const { expectedAt(line_, "an #if of numbers, macros and defined(NAME)"); }
  bool takePair(char a, char b) {
    if (!tokens_.peek().is(a)) return false;
    const SourceToken first = tokens_.next();
    // The two characters must touch in the source: "& &" is refused, as the second starts two
    // places after the first.
    if (tokens_.peek().is(b) && tokens_.peek().text.data() == first.text.data() + 1) {
      tokens_.next();
      return true;
    }
    fail();  // a lone '&' or '|' is no operator of these expressions
  }
  std::int64_t either() {
    std::int64_t value = both();
    while (tokens_.peek().is('|')) {
      takePair('|', '|');
      // The right side is read even when the left already decides the result; otherwise its tokens
      // would stay behind and whole would refuse them.
      const std::int64_t right = both();
      value = value || right;
    }
    return value;
  }
  std::int64_t both() {
    std::int64_t value = comparison();
    while (tokens_.peek().is('&')) {
      takePair('&', '&');
      const std::int64_t right = comparison();
      value = value && right;
    }
    return value;
  }
  std::int64_t comparison() {
    std::int64_t value = sum();
    for (;;) {
      const SourceToken& op = tokens_.peek();
      if (!(op.is('<') || op.is('>') || op.is('=') || op.is('!'))) return value;
      // op refers to the reader's peeked token, which the peek below overwrites, so its character
      // is copied first.
      const char c = op.text[0];
      const SourceToken first = tokens_.next();
      const bool equals = tokens_.peek().is('=') && tokens_.peek().text.data() == first.text.data() + 1;
      if (equals) tokens_.next();
      if ((c == '=' || c == '!') && !equals) fail();
      const std::int64_t right = sum();
      // Comparisons chain from the left: 3 > 2 > 1 becomes 1 > 1, which is 0.
      value = c == '<' ? (equals ? value <= right : value < right)
              : c == '>' ? (equals ? value >= right : value > right)
              : c == '=' ? value == right
                         : value != right;
    }
  }
  std::int64_t sum() {
    std::int64_t value = product();
    while (tokens_.peek().is('+') || tokens_.peek().is('-')) {
      const bool plus = tokens_.next().is('+');
      const std::int64_t right = product();
      value = plus ? value + right : value - right;
    }
    return value;
  }
  std::int64_t product() {
    std::int64_t value = unary();
    while (tokens_.peek().is('*') || tokens_.peek().is('/') || tokens_.peek().is('%')) {
      const char op = tokens_.next().text[0];
      const std::int64_t right = unary();
      if (op != '*' && right == 0) fail();
      value = op == '*' ? value * right : op == '/' ? value / right : value % right;
    }
    return value;
  }
  std::int64_t unary() {
    const SourceToken token = tokens_.next();
    if (token.is('!')) return !unary();
    if (token.is('-')) return -unary();
    if (token.is('(')) {
      const std::int64_t value = either();
      if (!tokens_.next().is(')')) fail();
      return value;
    }
    if (token.kind == SourceToken::Kind::Number) return token.value;
    if (token.kind == SourceToken::Kind::Name && token.text == "defined") {
      const bool parenthesised = tokens_.peek().is('(');
      if (parenthesised) tokens_.next();
      const SourceToken name = tokens_.next();
      if (name.kind != SourceToken::Kind::Name) fail();
      if (parenthesised && !tokens_.next().is(')')) fail();
      // Asks only whether the name is known, not for its value: after "#define A 0", defined(A) is
      // 1 while A alone is 0.
      return macros_.contains(name.text) ? 1 : 0;
    }
    // sizeof is kept out so that it does not pass as 0: it falls through to the name lookup, and
    // the '(' left behind it makes the expression fail.
    if (token.kind == SourceToken::Kind::Name && token.text != "sizeof" && tokens_.peek().is('(')) {
      // A function-like macro (LVGL's LV_VERSION_CHECK(8, 2, 0)), whose definition lies in a
      // header not read here: 0, with its arguments.
      tokens_.next();
      for (int depth = 1; depth > 0;) {
        const SourceToken inner = tokens_.next();
        if (inner.kind == SourceToken::Kind::End) fail();
        // Nested parentheses are matched by depth: the arguments of F((1), 2) take it through 1,
        // 2, 1 and 0. An expression that ends first is refused.
        depth += inner.is('(') ? 1 : inner.is(')') ? -1 : 0;
      }
      return 0;
    }
    if (token.kind == SourceToken::Kind::Name) {
      const auto found = macros_.find(token.text);
      return found == macros_.end() ? 0 : found->second;  // as a compiler takes an unknown name
    }
    fail();
  }

  SourceTokens tokens_;
  std::size_t line_;
  const std::map<std::string, std::int64_t, std::less<>>& macros_;
};

}  // namespace

std::int64_t SourceTokens::evaluate(std::string_view expression, std::size_t line) const {
  return Expression(expression, line, macros_).whole();
}

// True means the line was a conditional and is used up. A #define or #undef is recorded but still
// returns false, so scanTaken hands it out as a Directive token where its branch is taken.
bool SourceTokens::follow(const SourceToken& directive) {
  std::string_view rest;
  const std::string_view word = directiveWord(directive.text, rest);
  const bool isIf = word == "if" || word == "ifdef" || word == "ifndef";
  if (!isIf && word != "elif" && word != "else" && word != "endif") {
    if (word == "define" && taking()) {
      // "#define NAME 12" for the conditions after it; a name without a number counts as 1.
      SourceTokens tokens(rest);
      const SourceToken name = tokens.next();
      const SourceToken value = tokens.next();
      if (name.kind == SourceToken::Kind::Name) {
        macros_[std::string(name.text)] = value.kind == SourceToken::Kind::Number ? value.value : 1;
      }
    } else if (word == "undef" && taking()) {
      SourceTokens tokens(rest);
      const SourceToken name = tokens.next();
      if (name.kind == SourceToken::Kind::Name) macros_.erase(std::string(name.text));
    }
    return false;
  }
  // A lambda, so that the condition is read only where it matters: one in a skipped block, or in
  // an #elif after a taken branch, cannot raise an error.
  const auto condition = [&] {
    if (word == "ifdef" || word == "ifndef") {
      SourceTokens tokens(rest);
      const SourceToken name = tokens.next();
      if (name.kind != SourceToken::Kind::Name) expectedAt(directive.line, "a macro's name after #" + std::string(word));
      // With the name defined, #ifdef compares true with true and #ifndef true with false;
      // undefined, the results swap.
      return macros_.contains(name.text) == (word == "ifdef");
    }
    return evaluate(rest, directive.line) != 0;
  };
  if (isIf) {
    // Within a branch not taken nothing is taken, and the condition is not even read.
    const bool outer = taking();
    const bool taken = outer && condition();
    conditionals_.push_back({outer, taken, taken, false});
    return true;
  }
  if (conditionals_.empty()) expectedAt(directive.line, "an #if before #" + std::string(word));
  Conditional& block = conditionals_.back();
  if (word == "endif") {
    conditionals_.pop_back();
    return true;
  }
  if (block.inElse) expectedAt(directive.line, "#endif after #else");
  // current has to be set before taken, which it reads. With "#if 0, #elif 1, #else", the #elif
  // sets both, and the #else then finds taken set and is skipped. In a skipped outer branch
  // outerTaken keeps them all out.
  block.current = block.outerTaken && !block.taken && (word == "else" || condition());
  block.taken = block.taken || block.current;
  block.inElse = word == "else";
  return true;
}

SourceToken SourceTokens::scanTaken() {
  for (;;) {
    // Skipped branches are scanned too, which keeps nesting and line numbers right; an #endif
    // inside a comment there closes nothing.
    SourceToken token = scan();
    if (token.kind == SourceToken::Kind::End) {
      if (!conditionals_.empty()) expectedAt(token.line, "#endif");
      return token;
    }
    // follow comes before the taking() test because it changes the answer: the token after an
    // #else already belongs to the new branch.
    if (token.kind == SourceToken::Kind::Directive && follow(token)) continue;
    if (taking()) return token;
  }
}

SourceToken SourceTokens::next() {
  if (hasPeeked_) {
    hasPeeked_ = false;
    return peeked_;
  }
  return scanTaken();
}

// Looking ahead really advances the reader: line(), the macros and the open blocks may already be
// past the token last returned by next, so its own line is the one to report. The reference holds
// its token until a later peek scans another.
const SourceToken& SourceTokens::peek() {
  if (!hasPeeked_) {
    peeked_ = scanTaken();
    hasPeeked_ = true;
  }
  return peeked_;
}

}  // namespace core
