// Reading BDF 2.1 fonts: this program's, and bitmap fonts of any source (X11's, u8g2's). Glyphs
// numbered by Unicode go through the code page; glyphs of a font whose charset is itself a
// code page keep their bytes, and the page becomes that one.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.h"
#include "core/font_reading.h"
#include "core/read_rows.h"
#include "core/source_tokens.h"
#include "core/text_cursor.h"

namespace core {
namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t");
    out.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return out;
}

std::int64_t number(std::string_view word, std::size_t line, std::string_view what) {
  TextCursor cursor(word);
  if (!cursor.startsInteger()) expectedAt(line, what);
  const std::int64_t value = cursor.integer(what);
  if (!cursor.atEnd()) expectedAt(line, what);
  return value;
}

std::string unquoted(std::string_view word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
  return std::string(word);
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// A pixel size as a name states it: up to four digits, else none.
std::optional<int> pixelSize(std::string_view text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

// The fields of an XLFD name, "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1": the
// family is field 2, the weight 3, the slant 4 and the pixel size 7. Empty for another name.
std::vector<std::string_view> xlfdFields(std::string_view name) {
  std::vector<std::string_view> fields;
  if (!name.starts_with('-')) return fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = name.find('-', start);
    fields.push_back(name.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (fields.size() != 15) fields.clear();
  return fields;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct BdfGlyph {
  std::int64_t encoding = -1;
  std::int64_t advance = -1;
  std::int64_t width = 0, height = 0, left = 0, bottom = 0;
  bool hasBox = false;
  std::vector<std::string_view> rows;  // hex, the top row first
  std::size_t line = 0;
};

}  // namespace

bool isBdfText(std::string_view text) {
  return text.starts_with("STARTFONT ");
}

OpenedFont readBdf(std::string_view source, const Settings& current) {
  OpenedFont opened;
  TextCursor text(source);
  std::optional<FontNote> note;
  std::optional<std::int64_t> noteBaseline;
  std::map<std::string, std::string, std::less<>> properties;
  std::string_view fontName;  // the FONT line's, an XLFD name as a rule
  std::int64_t boxWidth = 0, boxHeight = 0, boxLeft = 0, boxBottom = 0, fontAdvance = -1;
  std::vector<BdfGlyph> glyphs;
  BdfGlyph* glyph = nullptr;
  bool inProperties = false, inBitmap = false, ended = false;
  std::size_t line = 0;
  while (!text.atEnd() && !ended) {
    ++line;
    const std::string_view content = text.restOfLine();
    const std::vector<std::string_view> parts = words(content);
    if (parts.empty()) continue;
    const std::string_view keyword = parts.front();
    const auto field = [&](std::size_t i, std::string_view what) {
      if (i >= parts.size()) expectedAt(line, what);
      return number(parts[i], line, what);
    };
    if (inBitmap) {
      if (keyword == "ENDCHAR") {
        inBitmap = false, glyph = nullptr;
      } else {
        glyph->rows.push_back(keyword);
      }
      continue;
    }
    if (line == 1 && keyword != "STARTFONT") expectedAt(line, "STARTFONT");
    if (keyword == "COMMENT") {
      std::string_view comment = content.substr(std::min(content.size(), content.find("COMMENT") + 8));
      if (!note && comment.ends_with(". Written by rasterfont.")) {
        note = readFontNote(comment.substr(0, comment.size() - 24));
      }
      readCutNote(comment, opened.options);
      if (comment.starts_with("baseline at row ")) {
        const std::vector<std::string_view> row = words(comment.substr(16));
        if (row.empty()) expectedAt(line, "a row");
        noteBaseline = number(row.front(), line, "a row");
      }
    } else if (inProperties) {
      if (keyword == "ENDPROPERTIES") {
        inProperties = false;
      } else if (parts.size() >= 2) {
        const std::size_t value = content.find(parts[1]);
        properties[std::string(keyword)] = std::string(content.substr(value));
      }
    } else if (keyword == "STARTPROPERTIES") {
      inProperties = true;
    } else if (keyword == "FONT" && !glyph && parts.size() >= 2) {
      fontName = content.substr(content.find(parts[1]));
    } else if (keyword == "FONTBOUNDINGBOX") {
      boxWidth = field(1, "the box's width"), boxHeight = field(2, "the box's height");
      boxLeft = field(3, "the box's x offset"), boxBottom = field(4, "the box's y offset");
    } else if (keyword == "DWIDTH" && !glyph) {
      fontAdvance = field(1, "the advance");
    } else if (keyword == "STARTCHAR") {
      if (glyphs.size() >= 65536) expectedAt(line, "at most 65536 glyphs");
      glyphs.emplace_back();
      glyph = &glyphs.back();
      glyph->line = line;
    } else if (keyword == "ENDFONT") {
      ended = true;
    } else if (glyph) {
      if (keyword == "ENCODING") {
        glyph->encoding = field(1, "the glyph's encoding");
        if (glyph->encoding < 0 && parts.size() > 2) glyph->encoding = field(2, "the glyph's encoding");
      } else if (keyword == "DWIDTH") {
        glyph->advance = field(1, "the glyph's advance");
      } else if (keyword == "BBX") {
        glyph->width = field(1, "the box's width"), glyph->height = field(2, "the box's height");
        glyph->left = field(3, "the box's x offset"), glyph->bottom = field(4, "the box's y offset");
        glyph->hasBox = true;
        if (glyph->width < 0 || glyph->height < 0 || glyph->width > 4096 || glyph->height > 4096) {
          expectedAt(line, "a box of 0 ... 4096 pixels each way");
        }
      } else if (keyword == "BITMAP") {
        inBitmap = true;
      }
    }
  }
  if (!ended) expectedAt(line, "ENDFONT");

  // How glyphs are numbered: by Unicode, or by the bytes of a code page.
  const auto property = [&](std::string_view name) -> std::string {
    const auto found = properties.find(name);
    return found == properties.end() ? std::string() : unquoted(found->second);
  };
  const auto integerProperty = [&](std::string_view name) -> std::optional<std::int64_t> {
    const auto found = properties.find(name);
    if (found == properties.end()) return std::nullopt;
    TextCursor cursor(found->second);
    if (!cursor.startsInteger()) return std::nullopt;
    return cursor.integer("a number");
  };
  Settings settings = current;
  if (note) {
    applyFontNote(*note, settings);
  } else {
    // Another source's font: its family, pixel size and style, from its properties or else from
    // the fields of its XLFD name, so that it is not taken for the font the settings had.
    const std::vector<std::string_view> xlfd = xlfdFields(fontName);
    const auto named = [&](std::string_view key, std::size_t field) {
      std::string value = property(key);
      return value.empty() && !xlfd.empty() ? std::string(xlfd[field]) : value;
    };
    const std::string family = named("FAMILY_NAME", 2);
    const std::optional<int> pixels = pixelSize(named("PIXEL_SIZE", 7));
    if (!family.empty() && pixels) {
      setNamedFont(settings, family, *pixels, true);
      settings.bold = upperCase(named("WEIGHT_NAME", 3)).find("BOLD") != std::string::npos;
      const std::string slant = upperCase(named("SLANT", 4));
      settings.italic = slant == "I" || slant == "O";
    }
  }
  const std::string registry = upperCase(property("CHARSET_REGISTRY"));
  const std::string encoding = upperCase(property("CHARSET_ENCODING"));
  const bool unicode = registry == "ISO10646";
  if (!unicode) {
    bool known = false;
    for (const CodePage& page : codePages()) {
      if (registry == page.bdfRegistry && encoding == page.bdfEncoding) settings.codePage = page.id, known = true;
    }
    if (!known && !registry.empty()) {
      opened.notes.push_back({ReadNote::Kind::UnknownCharset, {}, 0, 0, 0, 0, registry + "-" + encoding,
                              std::string(codePage(settings.codePage).caption)});
    }
    opened.options.bdfEncoding = BdfEncoding::CodePage;
  }
  const CodePage& page = codePage(settings.codePage);
  const auto codeOf = [&](std::int64_t number) -> std::optional<int> {
    if (unicode) {
      if (number < 0 || number > 0x10FFFF) return std::nullopt;
      const auto code = page.fromUnicode(static_cast<char32_t>(number));
      if (!code) return std::nullopt;
      return *code;
    }
    if (number < 0 || number > 255) return std::nullopt;
    return static_cast<int>(number);
  };

  const std::int64_t ascent = integerProperty("FONT_ASCENT").value_or(boxHeight + boxBottom);
  const std::int64_t descent = integerProperty("FONT_DESCENT").value_or(-boxBottom);
  std::vector<const BdfGlyph*> byCode(256, nullptr);
  std::int64_t lowest = 256, highest = -1, columns = 8, outside = 0;
  for (const BdfGlyph& g : glyphs) {
    const auto code = codeOf(g.encoding);
    if (!code) {
      ++outside;
      continue;
    }
    if (byCode[static_cast<std::size_t>(*code)]) continue;  // the first of a code counts
    byCode[static_cast<std::size_t>(*code)] = &g;
    lowest = std::min<std::int64_t>(lowest, *code), highest = std::max<std::int64_t>(highest, *code);
    const std::int64_t width = g.hasBox ? g.width : boxWidth, left = g.hasBox ? g.left : boxLeft;
    columns = std::max({columns, g.advance >= 0 ? g.advance : fontAdvance, left + width});
  }
  if (highest < 0) expectedAt(line, "a glyph of a code in " + std::string(page.caption));
  if (outside > 0) {
    opened.notes.push_back({ReadNote::Kind::NoCode, {}, 0, 0, 0, static_cast<int>(outside), {}, std::string(page.caption)});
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
    const std::int64_t width = g->hasBox ? g->width : boxWidth, boxRows = g->hasBox ? g->height : boxHeight;
    const std::int64_t left = g->hasBox ? g->left : boxLeft, bottom = g->hasBox ? g->bottom : boxBottom;
    const std::int64_t top = baseline - bottom - boxRows;
    if (static_cast<std::int64_t>(g->rows.size()) < boxRows) expectedAt(g->line, "a BITMAP row for every row of the box");
    bool lost = false;
    for (std::int64_t y = 0; y < boxRows; ++y) {
      const std::string_view hex = g->rows[static_cast<std::size_t>(y)];
      if (static_cast<std::int64_t>(hex.size()) * 4 < width) expectedAt(g->line, "BITMAP rows as wide as the box");
      for (std::int64_t x = 0; x < width; ++x) {
        const int digit = hexValue(hex[static_cast<std::size_t>(x / 4)]);
        if (digit < 0) expectedAt(g->line, "hexadecimal BITMAP rows");
        if (!(digit >> (3 - x % 4) & 1)) continue;
        const std::int64_t r = top + y, c = left + x;
        if (r < 0 || r >= height || c < 0 || c >= fontXMax) {
          lost = true;
          continue;
        }
        rows[static_cast<std::size_t>(r)].setPixel(static_cast<int>(c), true);
      }
    }
    if (lost) cut.push_back(code);
    addGlyphCells(opened.edit, row, g->advance >= 0 ? g->advance : std::max<std::int64_t>(fontAdvance, 0), rows);
  }
  if (!cut.empty()) {
    opened.notes.push_back({ReadNote::Kind::CutGlyphs, cut, static_cast<int>(height), static_cast<int>(fontXMax), 0, 0, {}, {}});
  }
  return opened;
}

}  // namespace core
