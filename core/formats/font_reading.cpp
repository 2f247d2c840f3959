/*
 * Tells a font file's format from its text, runs that format's reader and returns the edit
 * together with notes on what the table could not hold. `openFontText` is the way in, with
 * `formatOfText` choosing the reader. The header helpers serve the readers: `readFontNote` turns a
 * comment into a `FontNote`, and a reader such as `readGfx` lays it over the current settings with
 * `applyFontNote` before it sets its own values. `noteText` later words each note for the user.
 */
#include "core/formats/font_reading.h"
#include "core/formats/table_file_format.h"

#include <algorithm>
#include <charconv>

#include "core/document/glyph_set.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/formats/table_file.h"
#include "core/formats/table_file_format.h"

namespace core {
namespace {

// The whole text must be one number that fits an int: "12a", an empty text and an overflow all
// give nullopt.
std::optional<int> numberAt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Shortens the caller's view in place when it matches, so a chain of calls must go from the last
// word backwards.
bool consumeSuffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

// The inverse of commentText: "\xHH" back to its byte, "/ *" and "* /" back to "/*" and "*/".
std::string uncommented(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      int value = 0;
      // Both digits must be consumed: "\x41" becomes 'A', while "\x4g" stops one short and keeps
      // its backslash as plain text.
      if (std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16).ptr == text.data() + i + 4) {
        plain += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    plain += c;
    if ((c == '/' || c == '*') && i + 2 < text.size() && text[i + 1] == ' ' && text[i + 2] == (c == '/' ? '*' : '/')) {
      ++i;  // the blank that broke "/*" or "*/"
    }
  }
  return plain;
}

}  // namespace

// Cuts the text at the last ", codes " and takes each half apart; a piece that is missing or no
// number makes the whole note nullopt, so a caller never gets a half-filled one. `glyphSet` is
// left empty here, for the caller to fill from its own line.
std::optional<FontNote> readFontNote(std::string_view text) {
  // From the right: the name may hold anything, the rest is the program's own words.
  const std::size_t codes = text.rfind(", codes ");
  if (codes == std::string_view::npos) return std::nullopt;
  std::string_view head = text.substr(0, codes);
  std::string_view tail = text.substr(codes + 8);
  FontNote note;
  // Italic comes off before bold because it stands last in "12 pt bold italic".
  note.italic = consumeSuffix(head, " italic");
  note.bold = consumeSuffix(head, " bold");
  if (consumeSuffix(head, " px")) {
    note.pixels = true;
  } else if (!consumeSuffix(head, " pt")) {
    return std::nullopt;
  }
  // The size follows the last blank, so a name with blanks or digits of its own stays whole.
  const std::size_t blank = head.rfind(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const auto size = numberAt(head.substr(blank + 1));
  if (!size) return std::nullopt;
  note.size = *size;
  note.fontName = uncommented(head.substr(0, blank));

  const std::size_t dots = tail.find(" ... "), of = tail.find(" of ");
  // The order is checked too, since the length of the last code below is counted from `dots` to
  // `of`.
  if (dots == std::string_view::npos || of == std::string_view::npos || of < dots) return std::nullopt;
  const auto first = numberAt(tail.substr(0, dots));
  const auto last = numberAt(tail.substr(dots + 5, of - dots - 5));
  if (!first || !last) return std::nullopt;
  note.first = *first, note.last = *last;
  tail.remove_prefix(of + 4);
  const std::size_t comma = tail.find(", ");
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view caption = tail.substr(0, comma);
  // Without this flag an unknown caption would pass as Cp1251, the default of `FontNote`.
  bool known = false;
  for (const CodePage& page : codePages()) {
    if (page.caption == caption) note.page = page.id, known = true;
  }
  if (caption == codePage(CodePageId::Unicode).caption) note.page = CodePageId::Unicode, known = true;
  if (!known) return std::nullopt;
  tail.remove_prefix(comma + 2);
  const std::size_t rows = tail.find(" rows, ");
  if (rows == std::string_view::npos) return std::nullopt;
  const auto fontY = numberAt(tail.substr(0, rows));
  std::string_view columnsText = tail.substr(rows + 7);
  // What follows " columns" is ignored, such as the full stop that ends the sentence.
  const std::size_t end = columnsText.find(" columns");
  if (!fontY || end == std::string_view::npos) return std::nullopt;
  const auto columns = numberAt(columnsText.substr(0, end));
  if (!columns) return std::nullopt;
  note.rows = *fontY, note.columns = *columns;
  return note;
}

// Changes only what the note covers. A Unicode note whose set is empty or larger than
// `kMaxSetGlyphs` leaves page and set as they were.
void applyFontNote(const FontNote& note, Settings& settings) {
  setNamedFont(settings, note.fontName, note.size, note.pixels);
  settings.bold = note.bold;
  settings.italic = note.italic;
  settings.fontY.set(note.rows);
  settings.fontXMax.set(note.columns);
  // A set whose characters the comment does not name reads as the page it was.
  if (note.page != CodePageId::Unicode) {
    setCodePage(settings, note.page);
    settings.glyphSet.clear();
  } else if (!note.glyphSet.empty() && note.glyphSet.size() <= kMaxSetGlyphs) {
    setGlyphSet(settings, note.glyphSet);
  }
  // The range comes after the page and the set, so the note's own codes are the ones that stand.
  settings.asciiStart.set(note.first);
  settings.asciiEnd.set(note.last);
}

// Collects numbers until a "by the cell" or "by their width" says which list they belong to. In
// "95 124 by the cell and 106 by their width." the first list gets 95 and 124, the second 106;
// words in between are skipped. Without the opening phrase `options` stays untouched.
void readCutNote(std::string_view text, ExportOptions& options) {
  const std::size_t start = text.find("Capture cut glyphs ");
  if (start == std::string_view::npos) return;
  text.remove_prefix(start + 19);
  std::vector<int> codes;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    // The last word has no blank after it: npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (const auto code = numberAt(word)) {
      codes.push_back(*code);
    } else if (word == "by" && text.starts_with("the cell")) {
      // A moved-from vector has no specified content, so it is cleared before it collects the next
      // list.
      options.cutByCell = std::move(codes), codes.clear();
    } else if (word == "by" && text.starts_with("their width")) {
      options.cutByWidth = std::move(codes), codes.clear();
    }
  }
}

std::string noteText(const ReadNote& note) {
  std::string codes;
  // Each code brings its own leading blank, so the list can follow a colon directly.
  for (const int code : note.codes) codes += " " + toDecimal(code);
  switch (note.kind) {
    case ReadNote::Kind::CutGlyphs:
      return "glyphs whose box does not fit the cell of " + toDecimal(note.rows) + " rows and " + toDecimal(note.columns) +
             " columns, cut:" + codes;
    case ReadNote::Kind::CodesAbove255:
      return "codes 256 ... " + toDecimal(note.last) + " were left out: a table holds codes up to 255";
    case ReadNote::Kind::NoCode:
      return "glyphs with no code in " + note.page + ", left out: " + toDecimal(note.count);
    case ReadNote::Kind::OtherFonts:
      // Here `page` holds the name of a font that was not read, not a code page; `readGfx` leaves
      // it empty and gets the wording below.
      if (!note.page.empty()) return "the file holds " + toDecimal(note.count) + " fonts; " + note.name + " was read, not " + note.page;
      return "the file holds " + toDecimal(note.count) + " fonts; only the first, " + note.name + ", was read";
    case ReadNote::Kind::UnknownCharset:
      return "charset " + note.name + " is no code page of this program: its codes are taken as " + note.page;
    case ReadNote::Kind::RowsAbove255:
      return "pixel rows 256 ... " + toDecimal(note.last) + " of each glyph were left out: a table holds 255 rows";
    case ReadNote::Kind::ColumnsAbove256:
      return "columns 257 ... " + toDecimal(note.last) + " of each pixel row were left out: a table holds 256 columns";
    case ReadNote::Kind::CodesTwice:
      return "codes with more than one glyph, the last taken:" + codes;
  }
  return {};
}

// Glyphs of a file whose first code and count run past 255 (a define edited by hand) have no
// row in the table: said, as a GFX font's codes above 255 are, where the reader did not say it.
void noteGlyphsAbove255(OpenedFont& opened) {
  if (!opened.edit.settings) return;
  for (const ReadNote& note : opened.notes) {
    if (note.kind == ReadNote::Kind::CodesAbove255) return;
  }
  // Stays 0 when the edit has no cells, and then no note is added.
  int lastRow = 0;
  for (const CellEdit& cell : opened.edit.cells) lastRow = std::max(lastRow, cell.row);
  const Settings& settings = *opened.edit.settings;
  if (lastRow <= settings.characterCount()) return;
  // Row 1 is the first code, so with a first code of 32 a last row of 230 stands for code 32 + 230
  // - 1 = 261.
  opened.notes.push_back({ReadNote::Kind::CodesAbove255, {}, 0, 0, settings.asciiStart + lastRow - 1, 0, {}, {}});
}


// The first match wins, so the order of `exportFormats` matters where two formats could claim one
// text. A format without a `recognises` function is passed over, and the table file is the answer
// when nothing matches.
const ExportFormat& formatOfText(std::string_view text) {
  for (const ExportFormat& format : exportFormats()) {
    if (format.recognises && format.recognises(text)) return format;
  }
  return tableFileFormat();
}

OpenedFont openFontText(std::string_view text, const Settings& current, std::string_view fileName, std::string_view fontName) {
  const ExportFormat& format = formatOfText(text);
  // Compared by address, which relies on `tableFileFormat` returning the same object each time.
  // This branch stays outside the try, so its errors go out without the file name.
  if (&format == &tableFileFormat()) {
    OpenedFont opened = readTableFile(text, current);
    opened.format = &format;
    return opened;
  }
  try {
    // A format without `readNamed`, such as gfx, falls back to its plain reader and the requested
    // name has no effect.
    OpenedFont opened = !fontName.empty() && format.readNamed ? format.readNamed(text, current, fontName) : format.read(text, current);
    opened.format = &format;
    noteGlyphsAbove255(opened);
    // Only `core::Error` gets the file name put in front; other exceptions, such as a failed
    // allocation, pass through unchanged.
    return opened;
  } catch (const Error& error) {
    throw Error(quotedText(fileName) + ", " + error.what());
  }
}

}  // namespace core
