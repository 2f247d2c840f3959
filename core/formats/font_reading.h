// Opening a font file of any format this program writes, and GFX fonts of other tools: the
// format is told from the content, its reader gives the edit that loads it into the table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "core/formats/export_format.h"

namespace core {

// What of a file the table could not hold, for the user to be told.
struct ReadNote {
  enum class Kind {
    CutGlyphs,       // glyphs whose box does not fit the cell: `codes`, the cell `rows` x `columns`
    CodesAbove255,   // a GFX font's codes 256 ... `last`, which no table holds
    NoCode,          // `count` glyphs of a font numbered by Unicode that the code page lacks
    OtherFonts,      // `count` fonts in the file; only the first, `name`, was read
    UnknownCharset,  // a charset `name` that is no code page here: its codes taken as `page`
    RowsAbove255,    // a table file's pixel rows 256 ... `last` of each glyph, which no table holds
    ColumnsAbove256,  // a table file's columns 257 ... `last` of each pixel row, likewise
    CodesTwice,       // `codes` a font gives two glyphs or more: the last is taken
  };
  Kind kind;
  std::vector<int> codes;
  int rows = 0, columns = 0, last = 0, count = 0;
  std::string name;
  std::string page;
};
// The note in English, as the command line says it.
std::string noteText(const ReadNote& note);

// A file opened: which format it is, the edit that loads it over the current settings (an
// empty one for a table file too short to read), the options it was written with, and what of
// it the table could not hold.
struct OpenedFont {
  const ExportFormat* format = nullptr;
  Edit edit;
  ExportOptions options;
  std::vector<ReadNote> notes;
};

// The format of a text: the first whose reader recognises it; the table file when none does.
const ExportFormat& formatOfText(std::string_view text);

// Reads `text` as its format. A text that breaks its format throws core::Error naming
// `fileName` and the line ("font.h, line 12: expected a number"); the table file keeps its own
// messages ("'12a' is not a valid integer value").
// `fontName`, where given, picks a font of a file that holds several (u8g2's); others ignore it.
OpenedFont openFontText(std::string_view text, const Settings& current, std::string_view fileName,
                        std::string_view fontName = {});

// What the header comment of c, avr-asm, gfx and bdf says of the table (see fontNote):
// "Liberation Sans 12 pt bold, codes 32 ... 255 of Windows-1251, 12 rows, 8 columns".
struct FontNote {
  std::string fontName;
  int size = 0;
  bool pixels = false;
  bool bold = false;
  bool italic = false;
  int first = 0;
  int last = 0;
  CodePageId page = CodePageId::Cp1251;
  int rows = 0;
  int columns = 0;
  std::u32string glyphSet;  // a Unicode set's characters, from its own line of the comment
};
std::optional<FontNote> readFontNote(std::string_view text);
// The note's font, size, style, code page, range, FONT_Y and FONT_X_MAX.
void applyFontNote(const FontNote& note, Settings& settings);
// The codes a "Capture cut glyphs 95 124 by the cell and 106 by their width." line names.
void readCutNote(std::string_view text, ExportOptions& options);

}  // namespace core
