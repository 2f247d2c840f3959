#include "core/export_utf8_decoder.h"

#include <algorithm>
#include <vector>

#include "core/decimal.h"

namespace core {
namespace {

// The longest run of consecutive codes of the upper half whose characters lie within 64 of one
// another: Cyrillic in most pages. Found by arithmetic when its characters follow one another
// too (А ... я in Windows-1251), else by a byte table of its window (KOI8-R's order); the rest
// of the half by searching a table.
struct Run {
  int firstCode = 128;
  int length = 0;
  char32_t lowest = 0;   // the window's first character
  int span = 0;          // the window's width, at most 64
  bool arithmetic = false;
};

constexpr int kWindow = 64;

Run longestRun(const CodePage& page) {
  Run best;
  for (int first = 128; first < 256; ++first) {
    char32_t lowest = 0, highest = 0;
    bool arithmetic = true;
    int length = 0;
    for (int code = first; code < 256; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      if (!page.has(byte)) break;
      const char32_t c = page.toUnicode(byte);
      const char32_t low = length ? std::min(lowest, c) : c, high = length ? std::max(highest, c) : c;
      if (high - low >= kWindow) break;
      arithmetic = arithmetic && c == page.toUnicode(static_cast<std::uint8_t>(first)) + static_cast<char32_t>(length);
      lowest = low, highest = high;
      ++length;
    }
    if (length > best.length || (length == best.length && length > 0 && arithmetic && !best.arithmetic)) {
      best = {first, length, lowest, static_cast<int>(highest - lowest) + 1, arithmetic};
    }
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
  text += "#if defined(__AVR__)\n#define " + macro + "_UTF8_READ(p) pgm_read_word(p)\n#define " + macro +
          "_UTF8_READ_BYTE(p) pgm_read_byte(p)\n#else\n#define " + macro + "_UTF8_READ(p) (*(p))\n#define " + macro +
          "_UTF8_READ_BYTE(p) (*(p))\n#endif\n";
  if (run.length > 0 && !run.arithmetic) {
    std::vector<int> window(static_cast<std::size_t>(run.span), 0);
    for (int code = run.firstCode; code < run.firstCode + run.length; ++code) {
      window[page.toUnicode(static_cast<std::uint8_t>(code)) - run.lowest] = code;
    }
    text += "static const uint8_t " + name + "_utf8_window[" + toDecimal(run.span) + "] PROGMEM = {";
    for (std::size_t i = 0; i < window.size(); ++i) text += (i % 16 == 0 ? "\n  " : " ") + toDecimal(window[i]) + ",";
    text += "\n};\n";
  }
  if (entries > 0) {
    text += "static const uint16_t " + name + "_utf8_upper[" + toDecimal(entries) + "] PROGMEM = {" + table + "\n};\n";
  }
  text += "/* The code of a character of the Basic Multilingual Plane, or -1 when the page has none. */\n";
  text += "static inline int " + name + "_utf8_code(uint16_t c) {\n";
  text += "  if (c < 0x80) return (int)c;\n";
  if (run.length > 0 && run.arithmetic) {
    text += "  if ((uint16_t)(c - " + hex4(run.lowest) + ") < " + toDecimal(run.length) + ") return " +
            toDecimal(run.firstCode) + " + (int)(c - " + hex4(run.lowest) + ");\n";
  } else if (run.length > 0) {
    text += "  if ((uint16_t)(c - " + hex4(run.lowest) + ") < " + toDecimal(run.span) + ") {\n";
    text += "    const uint8_t code = " + macro + "_UTF8_READ_BYTE(&" + name + "_utf8_window[c - " + hex4(run.lowest) +
            "]);\n";
    text += "    if (code) return code;\n  }\n";
  }
  if (entries > 0) {
    text += "  for (uint8_t i = 0; i < " + toDecimal(entries) + "; ++i) {\n";
    // The table skips the run's codes: those after it sit `run.length` further on.
    std::string code = "128 + i";
    if (run.length > 0 && run.firstCode == 128) {
      code = toDecimal(128 + run.length) + " + i";
    } else if (run.length > 0 && run.firstCode + run.length < 256) {
      code += " + (i >= " + toDecimal(run.firstCode - 128) + " ? " + toDecimal(run.length) + " : 0)";
    }
    text += "    if (" + macro + "_UTF8_READ(&" + name + "_utf8_upper[i]) == c) return " + code + ";\n  }\n";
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
