/*
 * Holds the Windows-1251 table against the system's iconv for all 256 codes, then converts whole
 * strings to UTF-8 and back. The helper decodes one byte to a code point, or to an empty optional
 * when iconv refuses it.
 */
#include "core/cp1251.h"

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
  // The converter must be little-endian without a byte order mark, since the helper reads the
  // first four output bytes as one char32_t.
  const iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto byte = static_cast<std::uint8_t>(code);
    if (code == 0x98) {
      EXPECT_EQ(toUnicode(byte), U'\u0098');
    } else {
      EXPECT_EQ(iconvDecode(cd, byte), toUnicode(byte));
    }
    // Code 0x98 has to survive the round trip as well, though iconv has no character for it.
    EXPECT_EQ(fromUnicode(toUnicode(byte)), byte);
  }
  iconv_close(cd);
}

TEST(Cp1251, ConvertsTextBothWays) {
  const std::string bytes = "A\xC0\xFF\xA8\xB9\x88";
  EXPECT_EQ(cp1251ToUtf8(bytes), "A\u0410\u044F\u0401\u2116\u20AC");
  EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(bytes)), bytes);
  EXPECT_EQ(utf8ToCp1251("x\u0105y"), "x?y");
  EXPECT_EQ(u8"ВИД"_cp1251, "\xC2\xC8\xC4");
}

}  // namespace
}  // namespace core
