// Decimal integer text: the way every number in the table and in table files is read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Reads a signed 32-bit integer: leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x", "X" or "0x" (at most 8, taken as the 32-bit pattern).
std::optional<std::int32_t> tryParseInteger(std::string_view text);

// As tryParseInteger; throws core::Error "'<text>' is not a valid integer value" on failure.
std::int32_t parseInteger(std::string_view text);

// Throws the conversion failure quoting `text` (see quotedContent); `cut` marks a text that was
// cut short for the message.
[[noreturn]] void throwNotAnInteger(std::string_view text, bool cut = false);

// Appends `value` in decimal: no leading zeros, no plus sign.
void appendInteger(std::string& out, std::int64_t value);
std::string toDecimal(std::int64_t value);

// True when `text` is exactly how appendInteger writes some 32-bit value.
std::optional<std::int32_t> canonicalInteger(std::string_view text);

}  // namespace core
