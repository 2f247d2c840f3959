/*
 * Reduces any run of characters to one canonical form, a sorted string of distinct code points,
 * and fits the settings' code range to it. glyphSetOf makes that order, and both the run search in
 * glyphSetText and the binary search in codeOfCharacter depend on it. setGlyphSet checks its
 * limits before it assigns anything, so a refused set leaves the settings as they were. As text a
 * set makes a round trip: glyphSetNote writes what readGlyphSetNote parses through codePointRange.
 */
#include "core/document/glyph_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/text/decimal.h"
#include "core/text/error.h"

namespace core {

// Sorting comes before unique, which only drops equal neighbours: "BAB" with a line end becomes
// "AB".
std::u32string glyphSetOf(std::u32string_view characters) {
  std::u32string set(characters);
  std::erase_if(set, [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  return set;
}

void setGlyphSet(Settings& settings, std::u32string_view characters) {
  std::u32string set = glyphSetOf(characters);
  if (set.empty()) throw Error("The glyph set is empty: name its characters (--chars, --chars-from, --range U+XXXX-U+YYYY)");
  if (set.size() > kMaxSetGlyphs) {
    throw Error("A glyph set of " + toDecimal(static_cast<std::int64_t>(set.size())) + " characters: a set holds at most " +
                toDecimal(static_cast<std::int64_t>(kMaxSetGlyphs)));
  }
  requireSetTableSize(settings, set.size());
  settings.codePage = CodePageId::Unicode;
  settings.asciiStart.set(kFirstSetCode);
  // The end takes the rule of sets before its value, since a set may run past a page's last code.
  // Three characters give 32 + 3 - 1 = 34.
  settings.asciiEnd = SpinValue(rules::kSetEnd);
  settings.asciiEnd.set(kFirstSetCode + static_cast<int>(set.size()) - 1);
  settings.glyphSet = std::move(set);
}

void requireSetTableSize(const Settings& settings, std::size_t glyphs) {
  // A pixel row takes whole bytes, so 9 columns need (9 + 7) / 8 = 2, and 1000 glyphs of 16 rows
  // hold 32 000 bytes. The product is taken in 64 bits because the largest sets pass 32.
  const std::int64_t rowBytes = (std::int64_t{settings.fontXMax} + 7) / 8;
  const std::int64_t bytes = static_cast<std::int64_t>(glyphs) * settings.fontY * rowBytes;
  if (bytes <= kMaxSetTableBytes) return;
  throw Error("A glyph set of " + toDecimal(static_cast<std::int64_t>(glyphs)) + " characters at " + toDecimal(settings.fontXMax) +
              " x " + toDecimal(settings.fontY) + " pixels holds " + toDecimal(bytes >> 20) +
              " MiB of pixels: a set's table holds at most 256 MiB");
}

void setCodePage(Settings& settings, CodePageId page) {
  // Only the step from a set to a page swaps the end's rule; between two pages the range stays
  // untouched.
  if (settings.codePage == CodePageId::Unicode && page != CodePageId::Unicode) {
    SpinValue end(rules::kAsciiEnd);
    end.set(settings.asciiEnd);
    settings.asciiEnd = end;
  }
  settings.codePage = page;
}

std::u32string codePointRange(std::string_view text) {
  const auto refuse = [&](const std::string& why) -> std::u32string {
    throw Error("'" + std::string(text) + "' " + why);
  };
  const auto codeOf = [&](std::string_view part) -> char32_t {
    // One to six digits after "U+" keep c below 2^24, so the sum cannot overflow before the limit
    // is tested.
    if (part.size() < 3 || part.size() > 8 || (part[0] != 'U' && part[0] != 'u') || part[1] != '+') {
      refuse("is not U+XXXX or U+XXXX-U+YYYY");
    }
    std::uint32_t c = 0;
    for (const char digit : part.substr(2)) {
      const int d = digit >= '0' && digit <= '9' ? digit - '0'
                    : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                    : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                    : -1;
      if (d < 0) refuse("is not U+XXXX or U+XXXX-U+YYYY");
      c = c * 16 + static_cast<std::uint32_t>(d);
    }
    if (c > 0x10FFFF) refuse("reaches beyond U+10FFFF, the last code point");
    return c;
  };
  // Without a dash, find returns npos and substr takes the whole text, so "U+00B0" is a range of
  // one.
  const std::size_t dash = text.find('-');
  const char32_t first = codeOf(text.substr(0, dash));
  const char32_t last = dash == std::string_view::npos ? first : codeOf(text.substr(dash + 1));
  if (last < first) refuse("is an empty range");
  // Tests for overlap, not just the ends: U+D000-U+E000 is refused although both ends are
  // characters.
  if (first <= 0xDFFF && last >= 0xD800) refuse("holds surrogates (U+D800 ... U+DFFF), which are no characters");
  std::u32string characters;
  for (char32_t c = first; c <= last; ++c) characters += c;
  return characters;
}

std::string glyphSetText(std::u32string_view set) {
  const auto code = [](char32_t c) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(c));
    return std::string(digits);
  };
  std::string text;
  // Each pass takes one run of neighbouring code points: 41, 42, 43, 61 (hex) become
  // "U+0041-U+0043 U+0061".
  for (std::size_t i = 0; i < set.size();) {
    std::size_t end = i + 1;
    while (end < set.size() && set[end] == set[end - 1] + 1) ++end;
    text += (text.empty() ? "" : " ") + code(set[i]);
    if (end - i > 1) text += "-" + code(set[end - 1]);
    i = end;
  }
  return text;
}

std::string glyphSetNote(std::u32string_view set) { return "Glyph set: " + glyphSetText(set) + "."; }

std::optional<std::u32string> readGlyphSetNote(std::string_view line) {
  constexpr std::string_view kStart = "Glyph set: ";
  if (!line.starts_with(kStart) || !line.ends_with('.')) return std::nullopt;
  // The length cannot go below zero: the prefix ends in a blank and the line in a dot, so the two
  // never share a character.
  line = line.substr(kStart.size(), line.size() - kStart.size() - 1);
  std::u32string characters;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    // A malformed part, or the empty one between two blanks, means that the line is no such note,
    // which is an answer and not an error.
    try {
      characters += codePointRange(line.substr(0, blank));
    } catch (const Error&) {
      return std::nullopt;
    }
    // Counted before duplicates go, so a line that repeats wide ranges stops growing the string
    // early.
    if (characters.size() > 0x10FFFF) return std::nullopt;
    line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
  }
  return glyphSetOf(characters);
}

}  // namespace core
