/*
 * Fixes which texts count as integers, how a refusal is worded, and how numbers are written back.
 * Reading is lenient about signs, leading spaces and hexadecimal prefixes, while the canonical
 * check accepts just the spelling that writing produces. The closing test covers the escaping of
 * outside text in messages.
 */
#include "core/text/decimal.h"

#include <gtest/gtest.h>

#include "core/text/error.h"

namespace core {
namespace {

TEST(Decimal, ReadsTheAcceptedForms) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Hexadecimal is taken as a 32-bit pattern, so $FFFFFFFF is -1 and $80000000 is INT32_MIN, while
  // decimal text has to lie within the signed range.
  const Case cases[] = {
      {"0", 0},           {"42", 42},         {"-3", -3},
      {"+7", 7},          {"   12", 12},      {"007", 7},
      {"$1F", 31},        {"x1f", 31},        {"X10", 16},
      {"0x10", 16},       {"-$10", -16},      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},               {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},             {"  -0x7fffffff", -INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseInteger(c.text), c.value);
  }
}

TEST(Decimal, RejectsEverythingElseNamingTheText) {
  struct Case {
    std::string text;
    std::string quoted;  // as the message shows it: UTF-8, control characters escaped, whole
  };
  // Leading spaces pass but a trailing space or a tab does not, and "0X" is refused although "X"
  // and "0x" are prefixes. The explicit length 4 keeps the NUL bytes, and splitting that literal
  // stops "\0" from taking the 5 as another octal digit.
  const Case cases[] = {
      {"", ""}, {" ", " "}, {"-", "-"}, {"+", "+"}, {"12a", "12a"}, {"1 ", "1 "},
      {"$", "$"}, {"0x", "0x"}, {"$123456789", "$123456789"}, {"2147483648", "2147483648"},
      {"-2147483649", "-2147483649"}, {"99999999999999999999", "99999999999999999999"},
      {"1.5", "1.5"}, {"--1", "--1"}, {"0X10", "0X10"}, {"x-1", "x-1"}, {"1e3", "1e3"},
      {"1\t", "1\\x09"}, {"\t1", "\\x091"},
      {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},          // a terminal's escape sequence
      {std::string("6\0" "5\0", 4), "6\\x005\\x00"},        // UTF-16: the NUL cuts nothing
      {"a\\b\x7F\x98", "a\\\\b\\x7F\\x98"},
      {"\xC0\xC1", "АБ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_FALSE(tryParseInteger(c.text).has_value());
    try {
      parseInteger(c.text);
      ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), "'" + c.quoted + "' is not a valid integer value");
    }
  }
}

TEST(Decimal, WritesPlainDecimal) {
  EXPECT_EQ(toDecimal(0), "0");
  EXPECT_EQ(toDecimal(-128), "-128");
  // The magnitude of INT32_MIN does not fit in an std::int32_t, so writing it by negating first
  // would overflow.
  EXPECT_EQ(toDecimal(INT32_MIN), "-2147483648");
  EXPECT_EQ(toDecimal(INT32_MAX), "2147483647");
}

TEST(Decimal, CanonicalFormIsWhatWritingGives) {
  EXPECT_EQ(canonicalInteger("-17"), -17);
  EXPECT_EQ(canonicalInteger("0"), 0);
  // "-0", "007", "+1", " 1" and "$1" can all be read as numbers, but toDecimal() would write them
  // differently.
  for (const char* text : {"", "-0", "007", "+1", " 1", "$1", "2147483648"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(canonicalInteger(text).has_value());
  }
}

}  // namespace
}  // namespace core

// Outside text in a message: readable text stays, nothing reaches a terminal as a command.
TEST(QuotedText, KeepsUtf8AndEscapesControlsAndBrokenBytes) {
  struct Case {
    std::string in;
    std::string out;
    const char* why;
  };
  // Malformed sequences are escaped byte by byte. The "2J" literal stands apart because a hex
  // escape takes in all hex digits that follow, so "\x9b2J" would swallow the 2.
  const Case cases[] = {
      {"font.txt", "font.txt", "plain"},
      {"шрифт €", "шрифт €", "UTF-8 kept"},
      {"a\\b", "a\\\\b", "a backslash doubled"},
      {"\x1b[2J\a\x7f", "\\x1B[2J\\x07\\x7F", "C0 and DEL"},
      {"\xc2\x9b" "2J", "\\xC2\\x9B2J", "a C1 control (CSI) in UTF-8"},
      {"\x9b\xff", "\\x9B\\xFF", "bytes that are no UTF-8"},
      {"\xe2\x82", "\\xE2\\x82", "a truncated sequence"},
      {"\xc0\xaf", "\\xC0\\xAF", "an overlong '/'"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80", "a surrogate"},
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "beyond U+10FFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(core::quotedText(c.in), c.out);
  }
}
