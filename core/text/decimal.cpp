#include "core/text/decimal.h"

#include <charconv>
#include <limits>

#include "core/text/error.h"

namespace core {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint32_t> parseHex(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t pattern = 0;
  for (const char c : digits) {
    const int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    pattern = pattern << 4 | static_cast<std::uint32_t>(d);
  }
  return pattern;
}

std::optional<std::int64_t> parseDecimalMagnitude(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> tryParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::string_view rest = text.substr(i);

  std::string_view hex;
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    hex = rest.substr(1);
  } else if (rest.starts_with("0x")) {
    hex = rest.substr(2);
  } else {
    const auto magnitude = parseDecimalMagnitude(rest);
    if (!magnitude) return std::nullopt;
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  const auto pattern = parseHex(hex);
  if (!pattern) return std::nullopt;
  const std::uint32_t bits = negative ? 0u - *pattern : *pattern;
  return static_cast<std::int32_t>(bits);
}

void throwNotAnInteger(std::string_view text, bool cut) {
  throw Error(formatMessage("'%s' is not a valid integer value",
                            quotedContent(text) + (cut ? "\u2026" : "")));
}

std::int32_t parseInteger(std::string_view text) {
  if (const auto value = tryParseInteger(text)) return *value;
  throwNotAnInteger(text);
}

void appendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string toDecimal(std::int64_t value) {
  std::string text;
  appendInteger(text, value);
  return text;
}

std::optional<std::int32_t> canonicalInteger(std::string_view text) {
  if (text.empty() || text.size() > 11) return std::nullopt;
  const bool negative = text.front() == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || (digits.front() == '0' && (digits.size() > 1 || negative))) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace core
