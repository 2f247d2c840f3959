// What a font costs in the flash of the device, format by format: the bytes each glyph takes
// and the bytes of the whole font, as the export's arrays hold them (for BDF, its bitmap bytes).
#pragma once

#include <string>
#include <vector>

#include "core/formats/export_format.h"

namespace core {

class Document;

struct FlashBudget {
  std::vector<long> glyphs;  // bytes of each character row, from row 1
  long total = 0;            // the font's arrays and structures together
};

// The document must be in normal form.
FlashBudget flashBudget(const Document& document, const ExportFormat& format, const ExportOptions& options);

// For the formats' budgets: fixed arrays, `glyphBytes` for every glyph used or not and `total`
// for the font; or the glyphs trimmed to their ink box (none for an empty glyph), each as
// `glyphBytes` says, with `fontBytes` for the font's own structures.
FlashBudget sameForEveryGlyph(const Document& document, long glyphBytes, long total);
struct InkBox;
FlashBudget inkedGlyphsBudget(const Document& document, long fontBytes, long (*glyphBytes)(const InkBox* box));

// "flash bytes in gfx: 2688 (glyphs 1977 ...); largest glyphs: 87 'W' 34, ...": what --stats
// prints for a format.
std::string flashBudgetText(const Document& document, const ExportFormat& format, const ExportOptions& options);

}  // namespace core
