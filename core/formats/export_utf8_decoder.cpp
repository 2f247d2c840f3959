#include "core/formats/export_utf8_decoder.h"

#include <algorithm>
#include <vector>

#include "core/text/decimal.h"

namespace core {
namespace {

// The run of consecutive codes of the upper half that saves the most table: found by arithmetic
// when its characters follow one another (А ... я in Windows-1251, the whole half of
// ISO-8859-1), else by a byte table of a window of at most 64 characters (KOI8-R's Cyrillic);
// the rest of the half by searching a table of two bytes a code.
struct Run {
  int firstCode = 128;
  int length = 0;
  char32_t lowest = 0;   // the window's first character
  int span = 0;          // the window's width, at most 64
  bool arithmetic = false;

  int saving() const { return 2 * length - (arithmetic ? 0 : span); }
};

constexpr int kWindow = 64;

Run bestRun(const CodePage& page) {
  Run best;
  for (int first = 128; first < 256; ++first) {
    const auto firstByte = static_cast<std::uint8_t>(first);
    if (!page.has(firstByte)) continue;
    const char32_t start = page.toUnicode(firstByte);
    int length = 0;
    while (first + length < 256 && page.has(static_cast<std::uint8_t>(first + length)) &&
           page.toUnicode(static_cast<std::uint8_t>(first + length)) == start + static_cast<char32_t>(length)) {
      ++length;
    }
    const Run arithmetic{first, length, start, length, true};
    char32_t lowest = start, highest = start;
    length = 0;
    for (int code = first; code < 256; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      if (!page.has(byte)) break;
      const char32_t c = page.toUnicode(byte);
      if (std::max(highest, c) - std::min(lowest, c) >= kWindow) break;
      lowest = std::min(lowest, c), highest = std::max(highest, c);
      ++length;
    }
    const Run window{first, length, lowest, static_cast<int>(highest - lowest) + 1, false};
    for (const Run& run : {arithmetic, window}) {
      if (run.saving() > best.saving()) best = run;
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

// The comment over NAME_utf8_next, and NAME_utf8_decode, which every decoder has alike.
std::string nextComment(const std::string& macro) {
  return "/* The next code of the UTF-8 text at *cursor, which moves past what it read; -1 at its\n"
         "   terminating zero. Each maximal invalid subsequence gives one " + macro + "_REPLACEMENT. */\n";
}

// `out` holds codes of `outType`; `codeType` is what the functions return (a code, or -1).
std::string decodeFunction(const std::string& name, const std::string& outType = "uint8_t",
                           const std::string& codeType = "int") {
  return "/* Writes the codes of the UTF-8 string into out, at most out_size of them; returns how many. */\n"
         "static inline size_t " + name + "_utf8_decode(const char *utf8, " + outType + " *out, size_t out_size) {\n"
         "  " + outType + " *next = out;\n"
         "  " + codeType + " code;\n"
         "  while ((size_t)(next - out) < out_size && (code = " + name + "_utf8_next(&utf8)) >= 0) *next++ = (" + outType + ")code;\n"
         "  return (size_t)(next - out);\n"
         "}\n";
}

}  // namespace

std::string utf8DecoderSource(const std::string& name, const std::string& macro, const CodePage& page,
                              int replacement) {
  const Run run = bestRun(page);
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
  text += "/* The code of a character of the Basic Multilingual Plane beyond ASCII, or " + macro +
          "_REPLACEMENT when the page has none. */\n";
  text += "static inline int " + name + "_utf8_code(uint16_t c) {\n";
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
    // Walks the table and the codes it stands for together; the run's codes are skipped.
    const bool runInside = run.length > 0 && run.firstCode > 128 && run.firstCode + run.length < 256;
    const int first = run.length > 0 && run.firstCode == 128 ? 128 + run.length : 128;
    const int end = first + entries + (runInside ? run.length : 0);
    // On the AVR the same walk is written out: Z and one register beside the character, where
    // the compiler's own takes six more and has its caller save and restore what that displaces.
    // Only where `lpm Rd, Z+` exists: the oldest cores and the reduced tiny core lack it.
    text += "#if defined(__AVR__) && defined(__AVR_HAVE_LPMX__)\n  {\n    uint8_t code;\n";
    text += "    __asm__(\"ldi r30, lo8(%2)\\n\\tldi r31, hi8(%2)\\n\\tldi %0, " + toDecimal(first) + "\\n\"\n";
    text += "            \"1: lpm __tmp_reg__, Z+\\n\\tcp __tmp_reg__, %A1\\n\\t\"\n";
    text += "            \"lpm __tmp_reg__, Z+\\n\\tcpc __tmp_reg__, %B1\\n\\tbreq 2f\\n\\tinc %0\\n\\t\"\n";
    if (runInside) {
      text += "            \"cpi %0, " + toDecimal(run.firstCode) + "\\n\\tbrne 3f\\n\\tsubi %0, " +
              toDecimal(256 - run.length) + "\\n3: \"\n";
    }
    text += "            \"cpi %0, " + toDecimal(end % 256) + "\\n\\tbrne 1b\\n\\tldi %0, %3\\n2:\"\n";
    text += "            : \"=&d\"(code)\n            : \"r\"(c), \"i\"(" + name + "_utf8_upper), \"M\"(" + macro +
            "_REPLACEMENT)\n            : \"r30\", \"r31\");\n";
    text += "    return code;\n  }\n#else\n";
    text += "  {\n    const uint16_t *entry = " + name + "_utf8_upper;\n";
    text += "    uint8_t code = " + toDecimal(first) + ";\n    do {\n";
    text += "      if (" + macro + "_UTF8_READ(entry++) == c) return code;\n";
    if (runInside) {
      text += "      if (++code == " + toDecimal(run.firstCode) + ") code += " + toDecimal(run.length) + ";\n";
      text += "    } while (code != " + toDecimal(end % 256) + ");\n  }\n";
    } else {
      text += "    } while (++code != " + toDecimal(end % 256) + ");\n  }\n";
    }
    text += "#endif\n";
  }
  text += "  return " + macro + "_REPLACEMENT;\n}\n";
  text += nextComment(macro);
  // Each continuation byte is checked before it is taken, the first one against the lead's own
  // range (no overlong forms, surrogates or code points beyond U+10FFFF), so a maximal invalid
  // subsequence is left behind as one replacement. The lead, its three low bits set, counts the
  // continuation bytes in its top bits as it shifts, and its bit 2 is gone after the third (a
  // character beyond the BMP). Written for avr-gcc -Os: of the shapes tried, this one compiles
  // smallest; on the AVR the lead's range is chosen in a few instructions, not a branch tree.
  text += "static inline int " + name + "_utf8_next(const char **cursor) {\n"
          "  const unsigned char *p = (const unsigned char *)*cursor;\n"
          "  unsigned char lead = *p, low, high;\n"
          "  uint16_t c;\n"
          "  if (lead == 0) return -1;\n"
          "  *cursor = (const char *)++p;\n"
          "  if (lead < 0x80) return lead;\n"
          "  if (lead < 0xC2 || lead > 0xF4) return " + macro + "_REPLACEMENT;\n"
          "#if defined(__AVR__)\n"
          "  __asm__(\"ldi %0, 0x80\\n\\tldi %1, 0xBF\\n\\t\"\n"
          "          \"cpi %2, 0xE0\\n\\tbrne 1f\\n\\tldi %0, 0xA0\\n\"\n"
          "          \"1: cpi %2, 0xED\\n\\tbrne 1f\\n\\tldi %1, 0x9F\\n\"\n"
          "          \"1: cpi %2, 0xF0\\n\\tbrne 1f\\n\\tldi %0, 0x90\\n\"\n"
          "          \"1: cpi %2, 0xF4\\n\\tbrne 1f\\n\\tldi %1, 0x8F\\n1:\"\n"
          "          : \"=&d\"(low), \"=&d\"(high)\n"
          "          : \"d\"(lead));\n"
          "#else\n"
          "  low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;\n"
          "  high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;\n"
          "#endif\n"
          "  c = lead & 0x1F;\n"
          "  lead |= 0x07;\n"
          "  do {\n"
          "    const unsigned char b = *p++;\n"
          "    if (b < low || b > high) return " + macro + "_REPLACEMENT;\n"
          "    c = (uint16_t)(c << 6 | (b & 0x3F));\n"
          "    *cursor = (const char *)p;\n"
          "    low = 0x80, high = 0xBF;\n"
          "    lead = (unsigned char)(lead << 1);\n"
          "  } while (lead & 0x40);\n"
          "  /* beyond the BMP, where no code page has a character */\n"
          "  return lead & 0x04 ? " + name + "_utf8_code(c) : " + macro + "_REPLACEMENT;\n"
          "}\n";
  text += decodeFunction(name);
  return text;
}

std::string utf8SetDecoderSource(const std::string& name, const std::string& macro, std::u32string_view set,
                                 int firstCode, int replacement) {
  // Two bytes a character where the set stays in the Basic Multilingual Plane, else four.
  const bool wide = !set.empty() && set.back() > 0xFFFF;
  const std::string type = wide ? "uint32_t" : "uint16_t";
  std::string table;
  for (std::size_t i = 0; i < set.size(); ++i) {
    table += i % 8 == 0 ? "\n  " : " ";
    std::string digits;
    for (char32_t c = set[i]; digits.size() < 4 || c > 0; c >>= 4) digits.insert(digits.begin(), "0123456789ABCDEF"[c & 15]);
    table += "0x" + digits + ",";
  }
  const std::string count = toDecimal(static_cast<std::int64_t>(set.size()));
  // Codes past 255 (a set of more than 224 characters) are written as two bytes, past 65 535 as
  // four; past 32 767 they are returned as 32-bit numbers, since an AVR's int has 16 bits.
  const std::int64_t lastCode = firstCode + static_cast<std::int64_t>(set.size()) - 1;
  const std::string outType = lastCode > 65535 ? "uint32_t" : lastCode > 255 ? "uint16_t" : "uint8_t";
  const std::string codeType = lastCode > 32767 ? "int32_t" : "int";
  // '?', the default, is the set's own '?' where it has one, else its first glyph: code 63 may
  // be any character of a set.
  if (replacement == '?') {
    const auto question = std::lower_bound(set.begin(), set.end(), U'?');
    replacement = question != set.end() && *question == U'?' ? firstCode + static_cast<int>(question - set.begin()) : firstCode;
  }
  std::string text;
  text += "\n/* UTF-8 text to this font's codes (its " + count + " characters, codes " + toDecimal(firstCode) + " ... " +
          toDecimal(firstCode + static_cast<int>(set.size()) - 1) + "): " + name +
          "_utf8_decode(\"Grüße\", codes, " + (outType == "uint8_t" ? "sizeof codes" : "sizeof codes / sizeof *codes") +
          ") writes a string's codes,\n   " + name +
          "_utf8_next(&cursor) gives them one at a time; what the set lacks becomes " + macro + "_REPLACEMENT. */\n";
  text += "#include <stddef.h>\n";
  text += "#define " + macro + "_REPLACEMENT " + toDecimal(replacement) + "\n";
  text += "#if defined(__AVR__)\n#define " + macro + "_UTF8_READ(p) " + (wide ? "pgm_read_dword(p)" : "pgm_read_word(p)") +
          "\n#else\n#define " + macro + "_UTF8_READ(p) (*(p))\n#endif\n";
  text += "static const " + type + " " + name + "_utf8_set[" + count + "] PROGMEM = {" + table + "\n};\n";
  text += "/* The code of a character, or " + macro + "_REPLACEMENT where the set lacks it. */\n";
  text += "static inline " + codeType + " " + name + "_utf8_code(uint32_t c) {\n"
          "  size_t low = 0, high = " + count + ";\n"
          "  while (low < high) {\n"
          "    const size_t middle = (low + high) / 2;\n"
          "    const uint32_t at = " + macro + "_UTF8_READ(&" + name + "_utf8_set[middle]);\n"
          "    if (at == c) return " + toDecimal(firstCode) + " + (" + codeType + ")middle;\n"
          "    if (at < c) low = middle + 1; else high = middle;\n"
          "  }\n"
          "  return " + macro + "_REPLACEMENT;\n"
          "}\n";
  // Each continuation byte is checked before it is taken, the first against the lead's own range
  // (no overlong forms, surrogates or code points beyond U+10FFFF): a maximal invalid
  // subsequence is left behind as one replacement.
  text += nextComment(macro);
  text += "static inline " + codeType + " " + name + "_utf8_next(const char **cursor) {\n"
          "  const unsigned char *p = (const unsigned char *)*cursor;\n"
          "  const unsigned char lead = *p;\n"
          "  unsigned char low, high;\n"
          "  uint32_t c;\n"
          "  int more;\n"
          "  if (lead == 0) return -1;\n"
          "  *cursor = (const char *)++p;\n"
          "  if (lead < 0x80) return " + name + "_utf8_code(lead);\n"
          "  if (lead < 0xC2 || lead > 0xF4) return " + macro + "_REPLACEMENT;\n"
          "  low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;\n"
          "  high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;\n"
          "  more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;\n"
          "  c = lead & (0x3F >> more);\n"
          "  do {\n"
          "    const unsigned char b = *p;\n"
          "    if (b < low || b > high) return " + macro + "_REPLACEMENT;\n"
          "    c = c << 6 | (uint32_t)(b & 0x3F);\n"
          "    *cursor = (const char *)++p;\n"
          "    low = 0x80, high = 0xBF;\n"
          "  } while (--more);\n"
          "  return " + name + "_utf8_code(c);\n"
          "}\n";
  text += decodeFunction(name, outType, codeType);
  return text;
}

}  // namespace core
