#include "core/source_tokens.h"

#include "core/decimal.h"
#include "core/error.h"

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
  token.line = line_;
  if (position_ >= text_.size()) return token;
  const std::size_t start = position_;
  const char c = text_[position_];
  if (c == '#' && atLineStart_) {
    // The whole line, continued lines included; a comment in it is left in its text.
    while (position_ < text_.size() && text_[position_] != '\n') {
      if (text_[position_] == '\\' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') ++line_, ++position_;
      ++position_;
    }
    token.kind = SourceToken::Kind::Directive;
  } else if (isNameStart(c)) {
    while (position_ < text_.size() && (isNameStart(text_[position_]) || isDigit(text_[position_]))) ++position_;
    token.kind = SourceToken::Kind::Name;
  } else if (isDigit(c)) {
    std::int64_t value = 0;
    if (c == '0' && position_ + 1 < text_.size() && (text_[position_ + 1] == 'x' || text_[position_ + 1] == 'X')) {
      position_ += 2;
      while (position_ < text_.size() && hexDigit(text_[position_]) >= 0) {
        value = value < kHuge ? value * 16 + hexDigit(text_[position_]) : kHuge;
        ++position_;
      }
    } else {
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
      position_ += text_[position_] == '\\' ? 2 : 1;
    }
    position_ = std::min(position_ + 1, text_.size());
    token.kind = SourceToken::Kind::Text;
  } else {
    ++position_;
    token.kind = SourceToken::Kind::Punct;
  }
  atLineStart_ = false;
  token.text = text_.substr(start, position_ - start);
  return token;
}

SourceToken SourceTokens::next() {
  if (hasPeeked_) {
    hasPeeked_ = false;
    return peeked_;
  }
  return scan();
}

const SourceToken& SourceTokens::peek() {
  if (!hasPeeked_) {
    peeked_ = scan();
    hasPeeked_ = true;
  }
  return peeked_;
}

}  // namespace core
