// Reading C headers back: the c format (defines and two arrays) and Adafruit GFX fonts, this
// program's and those of other converters (any names, comments and line layout, decimal or hex,
// offsets of 32 bits).
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/formats/bit_order.h"
#include "core/text/decimal.h"
#include "core/formats/font_reading.h"
#include "core/document/glyph_ink.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"

namespace core {
namespace {

// Words that stand in a declaration before or after the declared name, never as it.
bool isDeclarationWord(std::string_view word) {
  static constexpr std::array<std::string_view, 22> kWords = {
      "static",  "const",    "constexpr", "extern",  "volatile", "unsigned", "signed",  "char",
      "short",   "int",      "long",      "uint8_t", "int8_t",   "uint16_t", "int16_t", "uint32_t",
      "int32_t", "GFXglyph", "GFXfont",   "struct",  "PROGMEM",  "__attribute__"};
  return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

struct Declaration {
  std::vector<std::string_view> words;  // the names before '='
  std::size_t line = 0;
  bool has(std::string_view word) const { return std::find(words.begin(), words.end(), word) != words.end(); }
  std::string_view name() const {
    for (const std::string_view word : words) {
      if (!isDeclarationWord(word)) return word;
    }
    return {};
  }
};

// Every declaration with an initializer, in order: `visit` is called after its '=' and must
// read the initializer. Preprocessor lines go to `directive`.
template <typename Visit, typename Directive>
void forEachInitializer(SourceTokens& tokens, Visit visit, Directive directive) {
  Declaration declaration;
  int depth = 0;  // braces outside any initializer: a struct's body
  for (;;) {
    const SourceToken token = tokens.next();
    switch (token.kind) {
      case SourceToken::Kind::End: return;
      case SourceToken::Kind::Directive:
        directive(token);
        declaration.words.clear();
        break;
      case SourceToken::Kind::Name:
        if (declaration.words.empty()) declaration.line = token.line;
        declaration.words.push_back(token.text);
        break;
      default:
        if (token.is('=') && depth == 0) {
          visit(declaration, tokens);
          declaration.words.clear();
        } else if (token.is('{')) {
          ++depth;
        } else if (token.is('}')) {
          depth = std::max(depth - 1, 0);
          declaration.words.clear();
        } else if (token.is(';')) {
          declaration.words.clear();
        }
    }
  }
}

// More numbers than any font of the formats holds: a GFX font has at most 65536 glyphs of six
// numbers, and no font's bitmap comes near eight million bytes.
constexpr std::size_t kMaxArrayNumbers = std::size_t{8} << 20;

// The numbers of a braced initializer in order, nested braces flattened; leaves the tokens
// after its closing brace. More than `most` numbers fail, before they take the memory.
void readNumbers(SourceTokens& tokens, std::vector<std::int64_t>& out, std::string_view what,
                 std::size_t most = kMaxArrayNumbers) {
  SourceToken token = tokens.next();
  if (!token.is('{')) expectedAt(token.line, "'{' opening " + std::string(what));
  int depth = 1;
  while (depth > 0) {
    token = tokens.next();
    if (token.is('{')) {
      ++depth;
    } else if (token.is('}')) {
      --depth;
    } else if (token.is(',')) {
    } else if (token.kind == SourceToken::Kind::Number) {
      out.push_back(token.value);
    } else if (token.is('-') && tokens.peek().kind == SourceToken::Kind::Number) {
      out.push_back(-tokens.next().value);
    } else {
      expectedAt(token.line, "a number in " + std::string(what));
    }
    if (out.size() > most) expectedAt(token.line, "at most " + toDecimal(static_cast<std::int64_t>(most)) + " numbers in " + std::string(what));
  }
}

void skipInitializer(SourceTokens& tokens) {
  int depth = 0;
  for (;;) {
    const SourceToken& token = tokens.peek();
    if (token.kind == SourceToken::Kind::End) return;
    if (depth == 0 && (token.is(';') || token.is(','))) return;
    if (token.is('{') || token.is('(')) ++depth;
    if (token.is('}') || token.is(')')) --depth;
    tokens.next();
  }
}

// "#define NAME VALUE": the name and the value's number, when it is one.
std::optional<std::pair<std::string, std::int64_t>> defineOf(std::string_view directive) {
  if (!directive.starts_with('#')) return std::nullopt;
  SourceTokens tokens(directive.substr(1));
  if (tokens.next().text != "define") return std::nullopt;
  const SourceToken name = tokens.next();
  const SourceToken value = tokens.next();
  if (name.kind != SourceToken::Kind::Name || value.kind != SourceToken::Kind::Number) return std::nullopt;
  return std::pair{std::string(name.text), value.value};
}

// The lines of the header comment that opens a file, without the comment's marks.
std::vector<std::string_view> headerLines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (!text.starts_with("/* ")) return lines;
  const std::size_t end = text.find("*/");
  std::string_view comment = text.substr(3, end == std::string_view::npos ? text.size() : end - 3);
  while (!comment.empty()) {
    const std::size_t lineEnd = comment.find('\n');
    std::string_view line = comment.substr(0, lineEnd);
    // Later lines are indented; the first holds the font's name from its first character on.
    while (!lines.empty() && line.starts_with(' ')) line.remove_prefix(1);
    lines.push_back(line);
    if (lineEnd == std::string_view::npos) break;
    comment.remove_prefix(lineEnd + 1);
  }
  return lines;
}

// The font, cut codes and baseline that this program's header comment records.
struct Header {
  std::optional<FontNote> note;
  std::optional<int> baseline;
};
Header readHeader(std::string_view text, ExportOptions& options) {
  Header header;
  const std::vector<std::string_view> lines = headerLines(text);
  if (lines.empty()) return header;
  std::string_view first = lines.front();
  if (first.ends_with('.')) first.remove_suffix(1);
  header.note = readFontNote(first);
  // The font's own line says nothing more: a family named like the notes below is a name.
  for (std::size_t i = header.note ? 1 : 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    readCutNote(line, options);
    const std::size_t at = line.find("baseline at row ");
    if (at != std::string_view::npos) {
      std::string_view number = line.substr(at + 16);
      number = number.substr(0, number.find_first_not_of("-0123456789"));
      if (const auto row = tryParseInteger(number)) header.baseline = *row;
    }
  }
  return header;
}

// The text after the header comment, whose font name may hold any words: where code is.
std::string_view afterHeader(std::string_view text) {
  if (!text.starts_with("/*")) return text;
  const std::size_t end = text.find("*/");
  return end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
}

void requireValue(bool ok, std::size_t line, std::string_view what) {
  if (!ok) expectedAt(line, what);
}

}  // namespace

bool isCText(std::string_view text) {
  if (!text.starts_with("/* ")) return false;
  const std::string_view code = afterHeader(text);
  return code.find("_BYTES_PER_ROW ") != std::string_view::npos && code.find("_LAYOUT ") != std::string_view::npos &&
         code.find("_bitmap[") != std::string_view::npos;
}

bool isGfxText(std::string_view text) {
  if (isBdfText(text)) return false;  // whose font name may mention anything
  const std::string_view code = afterHeader(text);
  return code.find("GFXglyph") != std::string_view::npos && code.find("GFXfont") != std::string_view::npos;
}

OpenedFont readC(std::string_view text, const Settings& current) {
  OpenedFont opened;
  const Header header = readHeader(text, opened.options);
  std::map<std::string, std::int64_t, std::less<>> defines;
  std::map<std::string, std::size_t, std::less<>> defineLines;
  std::string name;
  std::vector<std::int64_t> widths, bytes;
  std::size_t widthsLine = 0, bitmapLine = 0;
  SourceTokens tokens(text);
  forEachInitializer(
      tokens,
      [&](const Declaration& declaration, SourceTokens& source) {
        const std::string_view declared = declaration.name();
        if (declared.ends_with("_widths") && name.empty()) {
          name = declared.substr(0, declared.size() - 7);
          widthsLine = declaration.line;
          readNumbers(source, widths, "the widths");
        } else if (!name.empty() && declared == name + "_bitmap") {
          bitmapLine = declaration.line;
          readNumbers(source, bytes, "the bitmap");
        } else {
          skipInitializer(source);
        }
      },
      [&](const SourceToken& directive) {
        if (auto define = defineOf(directive.text)) {
          defineLines[define->first] = directive.line;
          defines.insert(std::move(*define));
        }
      });
  requireValue(!name.empty(), tokens.line(), "the array NAME_widths");
  requireValue(bitmapLine > 0, tokens.line(), "the array " + name + "_bitmap");
  std::string macro = name;
  for (char& c : macro) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const auto define = [&](std::string_view what) {
    const auto found = defines.find(macro + "_" + std::string(what));
    requireValue(found != defines.end(), widthsLine, "#define " + macro + "_" + std::string(what));
    return found->second;
  };
  const std::int64_t first = define("FIRST"), count = define("COUNT"), height = define("HEIGHT");
  const std::int64_t columns = define("COLUMNS"), layout = define("LAYOUT"), rowBytes = define("BYTES_PER_ROW");
  checkShape(count, height, widthsLine);
  requireValue(first >= 0 && first <= 255, widthsLine, macro + "_FIRST in 0 ... 255");
  requireValue(columns >= 8 && columns <= 256 && rowBytes == columns / 8, widthsLine,
               macro + "_COLUMNS in 8 ... 256 and " + macro + "_BYTES_PER_ROW its eighth");
  requireValue(layout >= 0 && layout <= 2, widthsLine, macro + "_LAYOUT 0, 1 or 2");
  requireValue(widths.size() == static_cast<std::size_t>(count), widthsLine, macro + "_COUNT widths");
  checkWidths(widths, columns > 255 ? 65535 : 255, widthsLine);  // uint8_t, or uint16_t for 256 columns
  const bool paged = layout == static_cast<int>(Layout::Pages);
  const std::int64_t pages = (height + 7) / 8;
  const std::size_t perGlyph = static_cast<std::size_t>(paged ? pages * columns : height * rowBytes);
  requireValue(bytes.size() == perGlyph * static_cast<std::size_t>(count), bitmapLine,
               "a byte for every row of " + macro + "_COUNT glyphs");

  Settings settings = current;
  if (header.note) applyFontNote(*header.note, settings);
  settings.asciiStart.set(first);
  settings.asciiEnd.set(first + count - 1);
  settings.fontY.set(height);
  settings.fontXMax.set(header.note && header.note->columns / 8 == rowBytes ? header.note->columns : columns);
  opened.edit.settings = settings;
  opened.options.name = name;
  opened.options.layout = static_cast<Layout>(layout);
  opened.options.utf8Decoder = afterHeader(text).find(name + "_utf8_decode(") != std::string_view::npos;
  if (const auto replacement = defines.find(macro + "_REPLACEMENT"); replacement != defines.end()) {
    // A code the decoder hands out: one of the font's bytes, or the decoder written again would not build.
    requireValue(replacement->second >= 0 && replacement->second <= 255, defineLines[replacement->first],
                 macro + "_REPLACEMENT in 0 ... 255");
    opened.options.replacement = static_cast<int>(replacement->second);
  }
  opened.edit.cells.reserve(static_cast<std::size_t>(count * (height + 1)));
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  for (std::int64_t glyph = 0; glyph < count; ++glyph) {
    const std::int64_t* at = bytes.data() + glyph * static_cast<std::int64_t>(perGlyph);
    if (paged) {
      std::fill(rows.begin(), rows.end(), RowMask());
      for (std::int64_t p = 0; p < pages; ++p) {
        for (std::int64_t x = 0; x < columns; ++x) {
          const std::int64_t byte = at[p * columns + x];
          for (int b = 0; b < 8 && 8 * p + b < height; ++b) {
            if (byte >> b & 1) rows[static_cast<std::size_t>(8 * p + b)].setPixel(static_cast<int>(x), true);
          }
        }
      }
    } else {
      std::array<std::int64_t, RowMask::kBytes> row{};
      for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t j = 0; j < rowBytes; ++j) {
          const std::int64_t byte = at[y * rowBytes + j] & 0xFF;
          row[static_cast<std::size_t>(j)] = layout == static_cast<int>(Layout::RowsMsb) ? leftmostHigh(static_cast<int>(byte)) : byte;
        }
        rows[static_cast<std::size_t>(y)] = rowOfBytes(std::span(row).first(static_cast<std::size_t>(rowBytes)), false);
      }
    }
    addGlyphCells(opened.edit, static_cast<int>(glyph + 1), widths[static_cast<std::size_t>(glyph)], rows);
  }
  return opened;
}

OpenedFont readGfx(std::string_view text, const Settings& current) {
  OpenedFont opened;
  const Header header = readHeader(text, opened.options);
  std::map<std::string, std::vector<std::int64_t>, std::less<>> byteArrays;
  std::map<std::string, std::pair<std::vector<std::int64_t>, std::size_t>, std::less<>> glyphArrays;
  struct Font {
    std::string name, bitmap, glyphs;
    std::int64_t first = 0, last = 0, yAdvance = 0;
    std::size_t line = 0;
  };
  std::vector<Font> fonts;
  std::map<std::string, std::int64_t, std::less<>> defines;
  std::map<std::string, std::size_t, std::less<>> defineLines;
  SourceTokens tokens(text);
  forEachInitializer(
      tokens,
      [&](const Declaration& declaration, SourceTokens& source) {
        const std::string name(declaration.name());
        if (declaration.has("GFXfont")) {
          // {(uint8_t *)Bitmaps, (GFXglyph *)Glyphs, first, last, yAdvance}
          Font font{name, {}, {}, 0, 0, 0, declaration.line};
          SourceToken token = source.next();
          if (!token.is('{')) expectedAt(token.line, "'{' opening the GFXfont");
          std::vector<std::int64_t> numbers;
          int item = 0, depth = 1;
          while (depth > 0) {
            token = source.next();
            if (token.kind == SourceToken::Kind::End) expectedAt(token.line, "'}' closing the GFXfont");
            if (token.is('(')) ++depth;
            if (token.is(')')) --depth;
            if (token.is('}')) --depth;
            if (token.is(',') && depth == 1) ++item;
            if (token.kind == SourceToken::Kind::Name && item == 0) font.bitmap = token.text;
            if (token.kind == SourceToken::Kind::Name && item == 1) font.glyphs = token.text;
            if (token.kind == SourceToken::Kind::Number && item >= 2) numbers.push_back(token.value);
            // A minus belongs to its number: "-65" is no first code, not 65.
            if (token.is('-') && item >= 2 && source.peek().kind == SourceToken::Kind::Number) {
              numbers.push_back(-source.next().value);
            }
          }
          if (numbers.size() != 3) expectedAt(font.line, "first, last and yAdvance in the GFXfont");
          font.first = numbers[0], font.last = numbers[1], font.yAdvance = numbers[2];
          fonts.push_back(font);
        } else if (declaration.has("GFXglyph")) {
          auto& glyphs = glyphArrays[name];
          glyphs.second = declaration.line;
          readNumbers(source, glyphs.first, "the GFXglyph array", 6 * 65536);
        } else if (source.peek().is('{')) {
          readNumbers(source, byteArrays[name], "the bitmap");
        } else {
          skipInitializer(source);
        }
      },
      [&](const SourceToken& directive) {
        if (auto define = defineOf(directive.text)) {
          defineLines[define->first] = directive.line;
          defines.insert(std::move(*define));
        }
      });
  requireValue(!fonts.empty(), tokens.line(), "a GFXfont");
  const Font& font = fonts.front();
  if (fonts.size() > 1) {
    opened.notes.push_back({ReadNote::Kind::OtherFonts, {}, 0, 0, 0, static_cast<int>(fonts.size()), font.name, {}});
  }
  const auto bitmapFound = byteArrays.find(font.bitmap);
  const auto glyphsFound = glyphArrays.find(font.glyphs);
  requireValue(bitmapFound != byteArrays.end(), font.line, "the bitmap array " + font.bitmap);
  requireValue(glyphsFound != glyphArrays.end(), font.line, "the GFXglyph array " + font.glyphs);
  const std::vector<std::int64_t>& bitmap = bitmapFound->second;
  const std::vector<std::int64_t>& fields = glyphsFound->second.first;
  const std::size_t glyphsLine = glyphsFound->second.second;
  // Converters write a glyph a line, from the line after the array's declaration.
  const auto glyphLine = [&](std::int64_t k) { return glyphsLine + 1 + static_cast<std::size_t>(k); };
  requireValue(font.first >= 0 && font.first <= 255, font.line, "a first code in 0 ... 255");
  requireValue(font.last >= font.first && font.last <= 65535, font.line, "a last code not below the first, at most 65535");
  requireValue(fields.size() % 6 == 0 && fields.size() / 6 == static_cast<std::size_t>(font.last - font.first + 1),
               glyphsLine, "six numbers for every code from first to last");
  const std::int64_t last = std::min<std::int64_t>(font.last, 255);
  const std::int64_t count = last - font.first + 1;
  if (font.last > 255) {
    opened.notes.push_back({ReadNote::Kind::CodesAbove255, {}, 0, 0, static_cast<int>(std::min<std::int64_t>(font.last, 1 << 30)), 0, {}, {}});
  }
  requireValue(font.yAdvance >= 0 && font.yAdvance <= 255, font.line, "a yAdvance of 0 ... 255");

  // The cell: this program's header says it; for another converter's font, yAdvance rows with
  // the tallest glyph's top on the first, and columns for the widest advance or box.
  Settings settings = current;
  if (header.note) applyFontNote(*header.note, settings);
  std::int64_t ascent = 0, columns = 8;
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t* glyph = fields.data() + 6 * k;
    // GFXglyph holds these in bytes: a box or offset beyond them is no font of the library's.
    requireValue(glyph[1] >= 0 && glyph[1] <= 255 && glyph[2] >= 0 && glyph[2] <= 255, glyphLine(k),
                 "a glyph box of 0 ... 255 pixels each way");
    requireValue(glyph[3] >= 0 && glyph[3] <= 255, glyphLine(k), "an xAdvance of 0 ... 255");
    requireValue(glyph[4] >= -128 && glyph[4] <= 127 && glyph[5] >= -128 && glyph[5] <= 127, glyphLine(k),
                 "offsets of -128 ... 127");
    if (glyph[1] > 0 && glyph[2] > 0) ascent = std::max(ascent, -glyph[5]);
    // A box left of the pen (italic fonts) is moved into the cell: it needs its width from column 0.
    columns = std::max({columns, glyph[3], std::max<std::int64_t>(glyph[4], 0) + glyph[1]});
  }
  const bool own = header.note && header.baseline;
  const std::int64_t baseline = own ? *header.baseline : ascent;
  const std::int64_t height = own ? settings.fontY.value() : font.yAdvance;
  const std::int64_t fontXMax = own ? settings.fontXMax.value() : std::min<std::int64_t>((columns + 7) / 8 * 8, 256);
  settings.asciiStart.set(font.first);
  settings.asciiEnd.set(last);
  settings.fontY.set(height);
  settings.fontXMax.set(fontXMax);
  opened.edit.settings = settings;
  opened.options.name = font.name;
  if (own) opened.options.baseline = static_cast<int>(baseline);
  const std::string_view code = afterHeader(text);
  opened.options.gfxTypes = code.find("typedef struct") != std::string_view::npos;
  opened.options.utf8Decoder = code.find(font.name + "_utf8_decode(") != std::string_view::npos;
  if (const auto replacement = defines.find(font.name + "_REPLACEMENT"); replacement != defines.end()) {
    requireValue(replacement->second >= 0 && replacement->second <= 255, defineLines[replacement->first],
                 font.name + "_REPLACEMENT in 0 ... 255");
    opened.options.replacement = static_cast<int>(replacement->second);
  }

  std::vector<int> cut;
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  opened.edit.cells.reserve(static_cast<std::size_t>(count * (height + 1)));
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t* glyph = fields.data() + 6 * k;
    const std::int64_t offset = glyph[0], width = glyph[1], boxHeight = glyph[2];
    const std::int64_t top = baseline + glyph[5];
    std::int64_t left = glyph[4];
    requireValue(offset >= 0 && width >= 0 && boxHeight >= 0 && width <= 4096 && boxHeight <= 4096 &&
                     offset + (width * boxHeight + 7) / 8 <= static_cast<std::int64_t>(bitmap.size()),
                 glyphLine(k), "a glyph box within the bitmap");
    std::fill(rows.begin(), rows.end(), RowMask());
    bool lost = false;
    // The box's bits run on from row to row, the first pixel in the high bit: eight at a time
    // into the row, reversed to put the leftmost pixel in bit 0.
    const std::int64_t firstBit = offset * 8;
    const auto bitsAt = [&](std::int64_t bit, int length) {
      const auto index = static_cast<std::size_t>(bit / 8);
      const int shift = static_cast<int>(bit % 8);
      unsigned value = static_cast<unsigned>(bitmap[index] & 0xFF) << shift;
      if (shift + length > 8) value |= static_cast<unsigned>(bitmap[index + 1] & 0xFF) >> (8 - shift);
      return static_cast<std::uint8_t>(value & (0xFF00u >> length));
    };
    // Ink left of the pen, which no cell column holds, is kept by moving the glyph right as far
    // as it needs, where its ink then still ends within the cell; only what that cannot keep is
    // cut.
    std::int64_t firstInk = width, lastInk = -1;
    for (std::int64_t bit = 0; bit < width * boxHeight; ++bit) {
      if (!(bitmap[static_cast<std::size_t>(offset + bit / 8)] >> (7 - bit % 8) & 1)) continue;
      firstInk = std::min(firstInk, bit % width), lastInk = std::max(lastInk, bit % width);
    }
    if (lastInk >= 0 && left + firstInk < 0 && lastInk - firstInk < fontXMax) left = -firstInk;
    for (std::int64_t y = 0; y < boxHeight; ++y) {
      const std::int64_t row = top + y;
      const bool inCell = row >= 0 && row < height;
      for (std::int64_t x = 0; x < width; x += 8) {
        const int length = static_cast<int>(std::min<std::int64_t>(8, width - x));
        const std::uint8_t bits = bitsAt(firstBit + y * width + x, length);
        if (bits == 0) continue;
        const std::int64_t column = left + x;
        if (inCell && column >= 0 && column + 8 <= fontXMax) {
          rows[static_cast<std::size_t>(row)].orByte(static_cast<int>(column), static_cast<std::uint8_t>(leftmostHigh(bits)));
          continue;
        }
        for (int b = 0; b < length; ++b) {
          if (!(bits >> (7 - b) & 1)) continue;
          if (!inCell || column + b < 0 || column + b >= fontXMax) {
            lost = true;
          } else {
            rows[static_cast<std::size_t>(row)].setPixel(static_cast<int>(column + b), true);
          }
        }
      }
    }
    if (lost) cut.push_back(static_cast<int>(font.first + k));
    addGlyphCells(opened.edit, static_cast<int>(k + 1), glyph[3], rows);
  }
  if (!cut.empty()) {
    opened.notes.push_back({ReadNote::Kind::CutGlyphs, cut, static_cast<int>(height), static_cast<int>(fontXMax), 0, 0, {}, {}});
  }
  return opened;
}

}  // namespace core
