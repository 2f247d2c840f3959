// Keeping only the glyphs a firmware uses: the characters of a text (typed, or found in source
// files), every other glyph of the range left without width or ink, so that the formats that
// trim glyphs (gfx, bdf) spend no bitmap bytes on it.
#pragma once

#include <string>
#include <string_view>

#include "core/document/document.h"

namespace core {

// The characters of UTF-8 text, each once, in order of first appearance. Throws core::Error
// naming `source` and the byte offset where the text is no UTF-8 or holds a zero byte (binary).
std::u32string charactersOfUtf8(std::string_view utf8, std::string_view source);

// Leaves only the rows whose character is among `keep`: the others get width 0 and clear rows.
Edit keepOnlyEdit(const Document& document, std::u32string_view keep);

// The characters of `keep` that the document's code page lacks (they keep no glyph), in order.
std::u32string charactersOutsidePage(const Document& document, std::u32string_view keep);
// The characters of `keep` that the page has but whose codes the range leaves out, in order;
// control characters (a text's line ends and tabs) are not counted.
std::u32string charactersOutsideRange(const Document& document, std::u32string_view keep);

}  // namespace core
