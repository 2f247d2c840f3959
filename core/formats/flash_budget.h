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

// "flash bytes in gfx: 2688 (glyphs 1977 ...); largest glyphs: 87 'W' 34, ...": what --stats
// prints for a format.
std::string flashBudgetText(const Document& document, const ExportFormat& format, const ExportOptions& options);

}  // namespace core
