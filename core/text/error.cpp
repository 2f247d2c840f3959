/*
 * Builds the text of error messages: one function fills a pattern, two make foreign text
 * printable. Both quoting functions walk their input once, copy what may be shown and spell out
 * the rest. Single-byte Windows-1251 is converted in runs, while UTF-8 is checked sequence by
 * sequence.
 */
#include "core/text/error.h"

#include "core/formats/classic_encoding.h"

namespace core {

std::string formatMessage(std::string_view pattern, std::string_view argument) {
  std::string message(pattern);
  // The argument is not searched again, so a "%s" inside it stays as it is; a pattern without "%s"
  // comes back unchanged.
  if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, argument);
  return message;
}

std::string quotedContent(std::string_view cp1251) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted;
  quoted.reserve(cp1251.size());
  std::size_t plain = 0;  // the start of the run of ordinary characters not yet converted
  const auto flush = [&](std::size_t end) {
    quoted += cp1251ToUtf8(cp1251.substr(plain, end - plain));
  };
  for (std::size_t i = 0; i < cp1251.size(); ++i) {
    const auto c = static_cast<unsigned char>(cp1251[i]);
    // 0x98 is the one byte Windows-1251 leaves unassigned, so it is escaped along with the
    // controls.
    const bool control = c < 0x20 || c == 0x7F || c == 0x98;
    if (!control && c != '\\') continue;
    flush(i);
    plain = i + 1;
    if (c == '\\') {
      quoted += "\\\\";
    } else {
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 15];
    }
  }
  // The loop flushes only ahead of an escaped byte, so the run after the last one is still
  // waiting.
  flush(cp1251.size());
  return quoted;
}

std::string quotedText(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted;
  quoted.reserve(utf8.size());
  const auto escape = [&](unsigned char c) {
    quoted += "\\x";
    quoted += kHex[c >> 4];
    quoted += kHex[c & 15];
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (c == '\\') {
        quoted += "\\\\";
      } else if (c < 0x20 || c == 0x7F) {
        escape(c);
      } else {
        quoted += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // The length of a well-formed sequence starting here, or 0.
    std::size_t length = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences need no range check
    // below.
    if (c >= 0xC2 && c <= 0xDF) length = 2, code = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) length = 3, code = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) length = 4, code = c & 0x07;
    bool valid = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    // Refuses overlong forms, surrogates and codes past Unicode's end: E0 80 80 gives 0, F4 90 80
    // 80 gives 0x110000.
    valid = valid && !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
            !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
    if (!valid) {
      // Only the first byte is given up and the next is examined afresh: E2 41 becomes \xE2A.
      escape(c);
      ++i;
    } else if (code >= 0x80 && code <= 0x9F) {  // C1 controls: CSI, OSC and the like
      for (std::size_t k = 0; k < length; ++k) escape(static_cast<unsigned char>(utf8[i + k]));
      i += length;
    } else {
      quoted.append(utf8.substr(i, length));
      i += length;
    }
  }
  return quoted;
}

}  // namespace core
