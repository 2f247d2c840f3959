/*
 * Turns the text of a BDF font into a BdfFont and answers questions about it. parseBdf takes the
 * source line by line, splits each line into words and lets the first word, together with whether
 * a glyph, the properties or a bitmap is open, decide where the line goes. Glyph rows, comments
 * and the font's name stay views into the source, so that text must outlive the font; properties
 * are copies. The pixel lookups index rows without checking their size and rely on the check that
 * ends parseBdf. Family, size, weight and slant come from a property first, then from the XLFD
 * name.
 */
#include "core/formats/bdf_font.h"

#include "core/formats/source_tokens.h"
#include "core/text/text_cursor.h"

namespace core {
namespace {

// Splits at runs of blanks and tabs, so no word is ever empty and a blank line gives an empty
// list. The words are views into the line.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t");
    out.push_back(line.substr(0, end));
    // The last word has no end to find, and removing npos characters would be undefined, hence the
    // line's own size.
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return out;
}

// A decimal number of at most twelve digits, with an optional minus, or a failure on `line`.
std::int64_t number(std::string_view word, std::size_t line, std::string_view what) {
  const bool negative = word.starts_with('-');
  if (negative) word.remove_prefix(1);
  // Twelve digits keep the sum below far within 64 bits. A lone minus is empty by now and fails
  // too.
  if (word.empty() || word.size() > 12 || word.find_first_not_of("0123456789") != std::string_view::npos) {
    expectedAt(line, what);
  }
  std::int64_t value = 0;
  for (const char c : word) value = value * 10 + (c - '0');
  return negative ? -value : value;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isHexRow(std::string_view word) {
  for (const char c : word) {
    if (hexValue(c) < 0) return false;
  }
  return !word.empty();
}

// Takes off one enclosing pair only. A value of two bare quotes becomes empty, which family() and
// its like treat as missing.
std::string unquoted(std::string_view word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
  return std::string(word);
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// The fields of an XLFD name, "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1": the
// family is field 2, the weight 3, the slant 4 and the pixel size 7. Empty for another name.
std::vector<std::string_view> xlfdFields(std::string_view name) {
  std::vector<std::string_view> fields;
  if (!name.starts_with('-')) return fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = name.find('-', start);
    // Without a further dash, end - start is still larger than what is left, and substr stops at
    // the end of the name.
    fields.push_back(name.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The leading dash makes field 0 empty, so fourteen dashes give 15 fields. A dash inside a
  // family would shift all later fields, so such a name is dropped whole; callers may index any
  // field once the list is not empty.
  if (fields.size() != 15) fields.clear();
  return fields;
}

}  // namespace

std::string BdfFont::property(std::string_view key) const {
  const auto found = properties.find(key);
  return found == properties.end() ? std::string() : unquoted(found->second);
}

// Without a value here, openBdfFont derives ascent and descent from the font's box.
std::optional<std::int64_t> BdfFont::integerProperty(std::string_view key) const {
  const auto found = properties.find(key);
  if (found == properties.end()) return std::nullopt;
  TextCursor cursor(found->second);
  if (!cursor.startsInteger()) return std::nullopt;
  try {
    return cursor.integer("a number");
  } catch (const std::exception&) {
    return std::nullopt;  // a property of no sense is no property
  }
}

bool BdfFont::pixel(const BdfGlyph& glyph, std::int64_t x, std::int64_t y) const {
  if (x < 0 || y < 0 || x >= width(glyph) || y >= height(glyph)) return false;
  // Pixel x = 5 is in digit 1, shifted right by 3 - 1 = 2: a digit 4 (0100) has ink there.
  return (fourPixels(glyph, x / 4, y) >> (3 - x % 4) & 1) != 0;
}

unsigned BdfFont::fourPixels(const BdfGlyph& glyph, std::int64_t i, std::int64_t y) const {
  return static_cast<unsigned>(hexValue(glyph.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(i)]));
}

std::string BdfFont::family() const {
  std::string value = property("FAMILY_NAME");
  const auto xlfd = xlfdFields(name);
  return value.empty() && !xlfd.empty() ? std::string(xlfd[2]) : value;
}

std::optional<int> BdfFont::pixelSize() const {
  std::string text = property("PIXEL_SIZE");
  const auto xlfd = xlfdFields(name);
  if (text.empty() && !xlfd.empty()) text = std::string(xlfd[7]);
  // A pixel size as a name states it: up to four digits, else none.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // Four digits at most, so stoi cannot overflow.
  return std::stoi(text);
}

bool BdfFont::bold() const {
  std::string weight = property("WEIGHT_NAME");
  const auto xlfd = xlfdFields(name);
  if (weight.empty() && !xlfd.empty()) weight = std::string(xlfd[3]);
  // Part of the word is enough: "DemiBold" counts as bold.
  return upperCase(weight).find("BOLD") != std::string::npos;
}

bool BdfFont::italic() const {
  std::string slant = property("SLANT");
  const auto xlfd = xlfdFields(name);
  if (slant.empty() && !xlfd.empty()) slant = std::string(xlfd[4]);
  slant = upperCase(slant);
  // The whole value must match, so a reverse slant such as "RI" is not italic.
  return slant == "I" || slant == "O";
}

BdfFont parseBdf(std::string_view source) {
  BdfFont font;
  TextCursor text(source);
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
    if (line == 1 && keyword != "STARTFONT") expectedAt(line, "STARTFONT");
    // Comes before every other keyword, so even a COMMENT between bitmap rows is refused.
    if (inBitmap) {
      if (keyword == "ENDCHAR") {
        inBitmap = false, glyph = nullptr;
        continue;
      }
      // A keyword where a row should be: the glyph never ended, and would swallow what follows.
      if (!isHexRow(keyword)) expectedAt(line, "ENDCHAR");
      glyph->rows.push_back(keyword);
      continue;
    }
    // Tested ahead of the properties, so comments among them are kept as well. Keywords that no
    // branch below names, such as CHARS and SWIDTH, are passed over, and the count CHARS states is
    // never compared.
    if (keyword == "COMMENT") {
      // Skips the keyword and one separator; further blanks belong to the text. A bare COMMENT has
      // 7 characters, so the bound of 8 is cut to 7 and the text is empty.
      font.comments.push_back({line, content.substr(std::min(content.size(), content.find("COMMENT") + 8))});
    } else if (inProperties) {
      if (keyword == "ENDPROPERTIES") {
        inProperties = false;
      } else if (parts.size() >= 2) {
        // Takes the rest of the line, not one word, so a quoted value keeps its blanks. A repeated
        // key keeps its last value.
        font.properties[std::string(keyword)] = std::string(content.substr(content.find(parts[1])));
      }
    } else if (keyword == "STARTPROPERTIES") {
      inProperties = true;
    } else if (keyword == "FONT" && !glyph && parts.size() >= 2) {
      font.name = content.substr(content.find(parts[1]));
    } else if (keyword == "FONTBOUNDINGBOX") {
      font.boxWidth = field(1, "the box's width"), font.boxHeight = field(2, "the box's height");
      font.boxLeft = field(3, "the box's x offset"), font.boxBottom = field(4, "the box's y offset");
      if (font.boxWidth < 0 || font.boxHeight < 0 || font.boxWidth > 4096 || font.boxHeight > 4096) {
        expectedAt(line, "a box of 0 ... 4096 pixels each way");
      }
    } else if (keyword == "DWIDTH" && !glyph) {
      font.advance = field(1, "the advance");
    } else if (keyword == "STARTCHAR") {
      if (glyph) expectedAt(line, "ENDCHAR");  // the glyph before has none
      if (font.glyphs.size() >= 65536) expectedAt(line, "at most 65536 glyphs");
      // Growing the vector may move earlier glyphs, but no pointer to one is still in use: the
      // check above refuses a glyph left open.
      glyph = &font.glyphs.emplace_back();
      glyph->line = line;
    } else if (keyword == "ENDFONT") {
      if (glyph) expectedAt(line, "ENDCHAR");
      ended = true;
    } else if (glyph) {
      if (keyword == "ENCODING") {
        glyph->encoding = field(1, "the glyph's encoding");
        // "ENCODING -1 200" gives 200; a lone -1 stays and openBdfFont counts the glyph as one
        // without a code.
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
      } else if (keyword == "ENDCHAR") {
        glyph = nullptr;  // a glyph without a bitmap: no ink
      }
    }
  }
  // The end of the text ends a font that has no ENDFONT, as u8g2's converter takes it; not a glyph.
  if (glyph) expectedAt(line, "ENDCHAR");
  font.lines = line;
  for (const BdfGlyph& g : font.glyphs) {
    // A glyph without a BBX is measured by the font's box. Surplus rows are allowed.
    if (static_cast<std::int64_t>(g.rows.size()) < font.height(g)) expectedAt(g.line, "a BITMAP row for every row of the box");
    for (std::int64_t y = 0; y < font.height(g); ++y) {
      // A digit holds four pixels: a box 9 wide needs 3 digits, as 2 cover only 8.
      if (static_cast<std::int64_t>(g.rows[static_cast<std::size_t>(y)].size()) * 4 < font.width(g)) {
        expectedAt(g.line, "BITMAP rows as wide as the box");
      }
    }
  }
  return font;
}

}  // namespace core
