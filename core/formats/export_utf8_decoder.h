// The UTF-8 bridge of the `c` and `gfx` headers: small C functions (C99 and C++, no heap, no
// table larger than the page's upper half) that turn UTF-8 text into the font's codes.
#pragma once

#include <string>

#include "core/text/code_page.h"

namespace core {

// The functions NAME_utf8_next and NAME_utf8_decode and the define NAME_REPLACEMENT for `page`,
// as a header holds them. `macro` is NAME in capitals. Each maximal invalid subsequence of the
// input (a stray continuation byte, a truncated or overlong sequence, a surrogate) and each
// character outside the page becomes one `replacement`.
std::string utf8DecoderSource(const std::string& name, const std::string& macro, const CodePage& page,
                              int replacement);

// The same for a glyph set: `set` in code point order, its characters' codes from `firstCode`.
// Every character, ASCII too, is looked up in a sorted table (binary search, in flash on the
// AVR): its code is firstCode plus its place.
std::string utf8SetDecoderSource(const std::string& name, const std::string& macro, std::u32string_view set,
                                 int firstCode, int replacement);

}  // namespace core
