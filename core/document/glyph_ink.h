// What the formats for display libraries need of a glyph: its ink's box, the baseline, and how
// a character is named in a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/document/document.h"
#include "core/formats/export_format.h"

namespace core {

// The formats for display libraries hold at least one character of at least one pixel row;
// throws core::Error naming the format otherwise.
void requireGlyphs(const Document& document, std::string_view format);

// The smallest rectangle of the glyph's cell (FONT_X_MAX x FONT_Y) holding all its ink.
struct InkBox {
  int left;
  int top;
  int width;
  int height;
};
// Nothing for a glyph without ink.
std::optional<InkBox> inkBox(const Document& document, int row);

// The same box gathered from rows a writer already holds: each pixel row, cut to FONT_X_MAX,
// added top to bottom.
class InkBoxScan {
 public:
  void add(int pixelRow, const RowMask& row) {
    if (!row.any()) return;
    if (top_ < 0) top_ = pixelRow;
    bottom_ = pixelRow;
    columns_ = columns_ | row;
  }
  std::optional<InkBox> box() const;

 private:
  RowMask columns_;  // every column that has ink in some row
  int top_ = -1;
  int bottom_ = -1;
};

// Rows from the cell's top to the baseline: --baseline, else the font's ascent plus the
// vertical offset when the font is known, else FONT_Y (the bottom of the cell).
int baselineRow(const Document& document, const ExportOptions& options);

// UTF-8 text made safe inside a comment of C and of assemblers: control characters (and a
// backslash) as \xHH, and "/*" and "*/" broken as "/ *" and "* /".
std::string commentText(std::string_view utf8);

// Outside text (a font's family) as comments and name fields hold it: at most
// kMaxOutsideText characters, the last of a longer text replaced by "…", so that no line
// outgrows what assemblers and X11's tools read.
inline constexpr std::size_t kMaxOutsideText = 128;
std::string shortened(std::string_view utf8);

// A character as a comment names it: "65 'A'", or "192 U+0410" outside printable ASCII.
std::string characterNote(const Settings& settings, int row);

// "Liberation Sans 12 pt, codes 32 ... 255 of Windows-1251, 12 rows, 8 columns": the header
// comment of the formats for display libraries, safe inside a comment; the family named is the
// one that drew the glyphs where another stood in for the one the settings name.
std::string fontNote(const Document& document, const ExportOptions& options);
// "Arial is not installed: Liberation Sans drew the glyphs.", for a line of the header comment;
// empty when the family named drew them.
std::string substitutionNote(const Document& document, const ExportOptions& options);

// "Capture cut glyphs 95 124 by the cell and 106 by their width": the codes the options
// name, for a line of the header comment; empty when none was cut or nothing is known.
std::string cutNote(const ExportOptions& options);

}  // namespace core
