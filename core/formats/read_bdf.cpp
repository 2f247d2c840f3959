// Reading BDF 2.1 fonts into the table: this program's, and bitmap fonts of any source (X11's,
// u8g2's). Glyphs numbered by Unicode, or by the bytes of another charset, go through the code
// page by their characters; glyphs of a font whose charset is itself a code page keep their
// bytes, and the page becomes that one.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/bdf_font.h"
#include "core/text/decimal.h"
#include "core/font/font_charset.h"
#include "core/formats/font_reading.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"
#include "core/text/text_cursor.h"

namespace core {

bool isBdfText(std::string_view text) {
  return text.starts_with("STARTFONT ");
}

OpenedFont readBdf(std::string_view source, const Settings& current) {
  OpenedFont opened;
  const BdfFont font = parseBdf(source);
  std::optional<FontNote> note;
  std::optional<std::int64_t> noteBaseline;
  for (const auto& [line, comment] : font.comments) {
    if (!note && comment.ends_with(". Written by rasterfont.")) {
      // The font's own line says nothing more: a family named like the notes below is a name.
      if ((note = readFontNote(comment.substr(0, comment.size() - 24)))) continue;
    }
    readCutNote(comment, opened.options);
    if (comment.starts_with("baseline at row ")) {
      std::string_view row = comment.substr(16);
      row = row.substr(0, std::min(row.find(' '), row.size()));
      const auto value = tryParseInteger(std::string(row));
      if (!value) expectedAt(line, "a row");
      noteBaseline = *value;
    }
  }

  Settings settings = current;
  if (note) {
    applyFontNote(*note, settings);
  } else {
    // Another source's font: its family, pixel size and style, so that it is not taken for the
    // font the settings had.
    const std::string family = font.family();
    const std::optional<int> pixels = font.pixelSize();
    if (!family.empty() && pixels) {
      setNamedFont(settings, family, *pixels, true);
      settings.bold = font.bold();
      settings.italic = font.italic();
    }
  }
  // How glyphs are numbered: by Unicode, by the bytes of a code page of this program's (which
  // becomes the table's), by the bytes of another charset (placed by their characters), or by
  // codes of no known characters (taken as they are, and said).
  const FontCharset charset = bdfCharset(font.property("CHARSET_REGISTRY"), font.property("CHARSET_ENCODING"));
  bool ownPage = false;
  if (charset.kind != FontCharset::Kind::Unicode) {
    for (const CodePage& page : codePages()) {
      if (charset.name == std::string(page.bdfRegistry) + "-" + std::string(page.bdfEncoding)) {
        settings.codePage = page.id, ownPage = true;
      }
    }
    if (charset.kind == FontCharset::Kind::AsCodes && !charset.name.empty()) {
      opened.notes.push_back({ReadNote::Kind::UnknownCharset, {}, 0, 0, 0, 0, charset.name,
                              std::string(codePage(settings.codePage).caption)});
    }
    opened.options.bdfEncoding = BdfEncoding::CodePage;
  }
  const CodePage& page = codePage(settings.codePage);
  const auto codeOf = [&](std::int64_t number) -> std::optional<int> {
    if (charset.kind == FontCharset::Kind::Unicode || (charset.kind == FontCharset::Kind::Bytes && !ownPage)) {
      char32_t character = 0;
      if (charset.kind == FontCharset::Kind::Unicode) {
        if (number < 0 || number > 0x10FFFF) return std::nullopt;
        character = static_cast<char32_t>(number);
      } else {
        if (number < 0 || number > 255 || (number != 0 && charset.characters[static_cast<std::size_t>(number)] == 0)) {
          return std::nullopt;
        }
        character = charset.characters[static_cast<std::size_t>(number)];
      }
      const auto code = page.fromUnicode(character);
      if (!code) return std::nullopt;
      return *code;
    }
    if (number < 0 || number > 255) return std::nullopt;
    return static_cast<int>(number);
  };

  const std::int64_t ascent = font.integerProperty("FONT_ASCENT").value_or(font.boxHeight + font.boxBottom);
  const std::int64_t descent = font.integerProperty("FONT_DESCENT").value_or(-font.boxBottom);
  // A code given twice takes its last glyph, as FreeType (and so a render of the same file) does.
  std::vector<const BdfGlyph*> byCode(256, nullptr);
  std::vector<int> twice;
  std::int64_t lowest = 256, highest = -1, columns = 8, outside = 0;
  for (const BdfGlyph& g : font.glyphs) {
    const auto code = codeOf(g.encoding);
    if (!code) {
      ++outside;
      continue;
    }
    if (byCode[static_cast<std::size_t>(*code)]) twice.push_back(*code);
    byCode[static_cast<std::size_t>(*code)] = &g;
    lowest = std::min<std::int64_t>(lowest, *code), highest = std::max<std::int64_t>(highest, *code);
  }
  for (const BdfGlyph* g : byCode) {
    if (g) columns = std::max({columns, g->advance >= 0 ? g->advance : font.advance, font.left(*g) + font.width(*g)});
  }
  if (highest < 0) expectedAt(font.lines, "a glyph of a code in " + std::string(page.caption));
  if (outside > 0) {
    opened.notes.push_back({ReadNote::Kind::NoCode, {}, 0, 0, 0, static_cast<int>(outside), {}, std::string(page.caption)});
  }
  if (!twice.empty()) {
    std::sort(twice.begin(), twice.end());
    twice.erase(std::unique(twice.begin(), twice.end()), twice.end());
    opened.notes.push_back({ReadNote::Kind::CodesTwice, twice, 0, 0, 0, 0, {}, {}});
  }
  const bool own = note.has_value();
  const std::int64_t baseline = noteBaseline.value_or(ascent);
  const std::int64_t height = own ? settings.fontY.value() : ascent + descent;
  const std::int64_t fontXMax = own ? settings.fontXMax.value() : std::min<std::int64_t>((columns + 7) / 8 * 8, 256);
  checkShape(1, height, 1);
  if (!own) {
    settings.asciiStart.set(lowest);
    settings.asciiEnd.set(highest);
  }
  settings.fontY.set(height);
  settings.fontXMax.set(fontXMax);
  opened.edit.settings = settings;
  opened.options.baseline = static_cast<int>(baseline);

  std::vector<int> cut;
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  const int count = settings.characterCount();
  opened.edit.cells.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(height + 1));
  for (int row = 1; row <= count; ++row) {
    const int code = settings.codeOfRow(row);
    const BdfGlyph* g = byCode[static_cast<std::size_t>(code)];
    std::fill(rows.begin(), rows.end(), RowMask());
    if (!g) {
      addGlyphCells(opened.edit, row, 0, rows);
      continue;
    }
    const std::int64_t top = baseline - font.bottom(*g) - font.height(*g);
    bool lost = false;
    for (std::int64_t y = 0; y < font.height(*g); ++y) {
      for (std::int64_t x = 0; x < font.width(*g); ++x) {
        if (!font.pixel(*g, x, y)) continue;
        const std::int64_t r = top + y, c = font.left(*g) + x;
        if (r < 0 || r >= height || c < 0 || c >= fontXMax) {
          lost = true;
          continue;
        }
        rows[static_cast<std::size_t>(r)].setPixel(static_cast<int>(c), true);
      }
    }
    if (lost) cut.push_back(code);
    addGlyphCells(opened.edit, row, font.advanceOf(*g), rows);
  }
  if (!cut.empty()) {
    opened.notes.push_back({ReadNote::Kind::CutGlyphs, cut, static_cast<int>(height), static_cast<int>(fontXMax), 0, 0, {}, {}});
  }
  return opened;
}

}  // namespace core
