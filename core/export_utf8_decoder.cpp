#include "core/export_utf8_decoder.h"

#include "core/decimal.h"

namespace core {
namespace {

// The longest run of the upper half whose characters follow one another (Cyrillic А ... я in
// Windows-1251): found by arithmetic, the rest by a table.
struct Run {
  int firstCode = 128;
  char32_t firstCharacter = 0;
  int length = 0;
};

Run longestRun(const CodePage& page) {
  Run best;
  for (int code = 128; code < 256;) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (!page.has(byte)) {
      ++code;
      continue;
    }
    int length = 1;
    while (code + length < 256 && page.has(static_cast<std::uint8_t>(code + length)) &&
           page.toUnicode(static_cast<std::uint8_t>(code + length)) == page.toUnicode(byte) + static_cast<char32_t>(length)) {
      ++length;
    }
    if (length > best.length) best = {code, page.toUnicode(byte), length};
    code += length;
  }
  return best;
}

std::string hex4(char32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[value >> shift & 15];
  return text;
}

}  // namespace

std::string utf8DecoderSource(const std::string& name, const std::string& macro, const CodePage& page,
                              int replacement) {
  const Run run = longestRun(page);
  std::string table;
  int entries = 0;
  for (int code = 128; code < 256; ++code) {
    if (code >= run.firstCode && code < run.firstCode + run.length) continue;
    const auto byte = static_cast<std::uint8_t>(code);
    table += entries % 8 == 0 ? "\n  " : " ";
    table += hex4(page.has(byte) ? page.toUnicode(byte) : 0) + ",";
    ++entries;
  }
  const std::string caption(page.caption);
  std::string text;
  text += "\n/* UTF-8 text to this font's codes (" + caption + "): " + name +
          "_utf8_decode(\"Привет\", codes, sizeof codes) writes a string's codes,\n   " + name +
          "_utf8_next(&cursor) gives them one at a time; what the page lacks becomes " + macro +
          "_REPLACEMENT. */\n";
  text += "#include <stddef.h>\n";
  text += "#define " + macro + "_REPLACEMENT " + toDecimal(replacement) + "\n";
  text += "#if defined(__AVR__)\n#define " + macro + "_UTF8_READ(p) pgm_read_word(p)\n#else\n#define " + macro +
          "_UTF8_READ(p) (*(p))\n#endif\n";
  if (entries > 0) {
    text += "static const uint16_t " + name + "_utf8_upper[" + toDecimal(entries) + "] PROGMEM = {" + table + "\n};\n";
  }
  text += "/* The code of a character of the Basic Multilingual Plane, or -1 when the page has none. */\n";
  text += "static inline int " + name + "_utf8_code(uint16_t c) {\n";
  text += "  if (c < 0x80) return (int)c;\n";
  if (run.length > 0) {
    text += "  if ((uint16_t)(c - " + hex4(run.firstCharacter) + ") < " + toDecimal(run.length) + ") return " +
            toDecimal(run.firstCode) + " + (int)(c - " + hex4(run.firstCharacter) + ");\n";
  }
  if (entries > 0) {
    text += "  for (uint8_t i = 0; i < " + toDecimal(entries) + "; ++i) {\n";
    text += "    if (" + macro + "_UTF8_READ(&" + name + "_utf8_upper[i]) == c) return 128 + i" +
            (run.length > 0 && run.firstCode + run.length < 256
                 ? " + (i >= " + toDecimal(run.firstCode - 128) + " ? " + toDecimal(run.length) + " : 0)"
                 : "") +
            ";\n  }\n";
  }
  text += "  return -1;\n}\n";
  text += "/* The next code of the UTF-8 text at *cursor, which moves past what it read; -1 at its\n"
          "   terminating zero. Each maximal invalid subsequence gives one " + macro + "_REPLACEMENT. */\n";
  text += "static inline int " + name + "_utf8_next(const char **cursor) {\n"
          "  const unsigned char *p = (const unsigned char *)*cursor;\n"
          "  const unsigned char lead = *p;\n"
          "  unsigned char more, low = 0x80, high = 0xBF;\n"
          "  uint16_t c;\n"
          "  if (lead == 0) return -1;\n"
          "  *cursor = (const char *)++p;\n"
          "  if (lead < 0x80) return lead;\n"
          "  if (lead < 0xC2 || lead > 0xF4) return " + macro + "_REPLACEMENT;\n"
          "  if (lead < 0xE0) {\n"
          "    more = 1, c = lead & 0x1F;\n"
          "  } else if (lead < 0xF0) {\n"
          "    more = 2, c = lead & 0x0F;\n"
          "    if (lead == 0xE0) low = 0xA0;\n"
          "    if (lead == 0xED) high = 0x9F; /* no surrogates */\n"
          "  } else {\n"
          "    more = 3, c = 0; /* beyond the BMP, where no code page has a character */\n"
          "    if (lead == 0xF0) low = 0x90;\n"
          "    if (lead == 0xF4) high = 0x8F;\n"
          "  }\n"
          "  for (; more; --more, ++p, low = 0x80, high = 0xBF) {\n"
          "    if (*p < low || *p > high) break;\n"
          "    c = (uint16_t)(c << 6 | (*p & 0x3F));\n"
          "  }\n"
          "  *cursor = (const char *)p;\n"
          "  if (more || lead >= 0xF0) return " + macro + "_REPLACEMENT;\n"
          "  {\n"
          "    const int code = " + name + "_utf8_code(c);\n"
          "    return code < 0 ? " + macro + "_REPLACEMENT : code;\n"
          "  }\n"
          "}\n";
  text += "/* Writes the codes of the UTF-8 string into out, at most out_size of them; returns how many. */\n";
  text += "static inline size_t " + name + "_utf8_decode(const char *utf8, uint8_t *out, size_t out_size) {\n"
          "  size_t n = 0;\n"
          "  int code;\n"
          "  while (n < out_size && (code = " + name + "_utf8_next(&utf8)) >= 0) out[n++] = (uint8_t)code;\n"
          "  return n;\n"
          "}\n";
  return text;
}

}  // namespace core
