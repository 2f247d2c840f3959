/*
 * Compares the code page tables with the system's iconv, one byte at a time, and checks that
 * characters map back to the codes they came from. One helper turns a byte into a code point or an
 * empty optional, and the table tests hold that result against the page's own answer. The last
 * test converts whole strings between Windows-1251 and UTF-8, including a character the page
 * lacks.
 */
#include "core/formats/classic_encoding.h"
#include "core/text/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace core {
namespace {

// glibc's converter is the reference for every code but 0x98, which it leaves unmapped.
std::optional<char32_t> iconvDecode(iconv_t cd, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char32_t out[2] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  return out[0];
}

TEST(Cp1251, TableMatchesIconvAndRoundTrips) {
  // Naming the byte order keeps iconv from writing a byte order mark ahead of the character, which
  // would land in out[0].
  const iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto byte = static_cast<std::uint8_t>(code);
    if (code == 0x98) {
      EXPECT_EQ(toUnicode(byte), U'\u0098');
    } else {
      // An empty optional equals no character, so a byte that iconv refuses fails here too.
      EXPECT_EQ(iconvDecode(cd, byte), toUnicode(byte));
    }
    EXPECT_EQ(fromUnicode(toUnicode(byte)), byte);
  }
  iconv_close(cd);
}

// Every page's table against glibc's converter, all 256 codes: where glibc has no character
// neither has the page (Windows-1251's 0x98 aside, kept as Windows has it), and each character
// comes back to its code.
TEST(CodePages, TablesMatchIconv) {
  struct Case {
    CodePageId id;
    const char* iconvName;
  };
  const Case cases[] = {
      {CodePageId::Cp1251, "CP1251"},          {CodePageId::Cp1250, "CP1250"},
      {CodePageId::Cp1252, "CP1252"},          {CodePageId::Cp866, "CP866"},
      {CodePageId::Koi8R, "KOI8-R"},           {CodePageId::Koi8U, "KOI8-U"},
      {CodePageId::Iso8859_1, "ISO-8859-1"},   {CodePageId::Iso8859_2, "ISO-8859-2"},
      {CodePageId::Iso8859_5, "ISO-8859-5"},   {CodePageId::Iso8859_15, "ISO-8859-15"},
      {CodePageId::Cp437, "CP437"},
  };
  // A page added to codePages() without a case here fails at this point instead of going untested.
  ASSERT_EQ(std::size(cases), codePages().size());
  for (const Case& c : cases) {
    const CodePage& page = codePage(c.id);
    SCOPED_TRACE(std::string(page.name));
    // Comparing addresses shows that lookup by name and by id reach the same object.
    EXPECT_EQ(findCodePage(page.name), &page);
    const iconv_t cd = iconv_open("UTF-32LE", c.iconvName);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(code);
      const auto byte = static_cast<std::uint8_t>(code);
      const auto expected = iconvDecode(cd, byte);
      if (c.id == CodePageId::Cp1251 && code == 0x98) {
        EXPECT_EQ(page.toUnicode(byte), U'\u0098');
      } else {
        EXPECT_EQ(page.has(byte), expected.has_value());
        if (expected) {
          EXPECT_EQ(page.toUnicode(byte), *expected);
        }
      }
      if (page.has(byte)) {
        EXPECT_EQ(page.fromUnicode(page.toUnicode(byte)), byte);
      }
    }
    iconv_close(cd);
  }
  EXPECT_EQ(findCodePage("koi8r"), nullptr);
}

TEST(Cp1251, ConvertsTextBothWays) {
  const std::string bytes = "A\xC0\xFF\xA8\xB9\x88";
  EXPECT_EQ(cp1251ToUtf8(bytes), "A\u0410\u044F\u0401\u2116\u20AC");
  EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(bytes)), bytes);
  // U+0105 takes two bytes in UTF-8 but yields a single '?', so replacement goes by character, not
  // by byte.
  EXPECT_EQ(utf8ToCp1251("x\u0105y"), "x?y");
  EXPECT_EQ(u8"ВИД"_cp1251, "\xC2\xC8\xC4");
}

}  // namespace
}  // namespace core
