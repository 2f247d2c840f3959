// lvgl: an LVGL font in its text form (lv_font_fmt_txt), as LVGL 8 and 9 build it. The glyphs'
// bitmaps, 1 bit per pixel, each its ink's box row after row, the leftmost pixel the highest
// bit, on a byte of its own; a description per glyph (where its bits start, its advance in
// sixteenths, its box and the box's offsets from the pen and the baseline); and character maps:
// runs of consecutive characters as ranges, the characters between them as sorted lists.
// Glyphs are keyed by Unicode: a code page's bytes become their characters.
//
// Read back: any 1-bit LVGL text-format font (this program's, lv_font_conv's), into the table
// as a bitmap font is.
#include "core/formats/lvgl_format.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "core/document/glyph_ink.h"
#include "core/document/glyph_width.h"
#include "core/formats/bdf_font.h"
#include "core/formats/bit_order.h"
#include "core/formats/bdf_format.h"
#include "core/formats/c_source_reading.h"
#include "core/formats/export_text.h"
#include "core/formats/source_tokens.h"
#include "core/text/decimal.h"
#include "core/text/error.h"

namespace core {
namespace {

// Consecutive characters from this many on get a range of their own: a range's description
// costs about what 12 entries of a list do.
constexpr std::size_t kRangeRun = 12;
// LVGL's plain glyph description holds a bitmap's start in 20 bits.
constexpr long kMaxBitmapBytes = long{1} << 20;

struct Glyph {
  int row = 0;
  char32_t code = 0;
  int width = 0, height = 0, left = 0, bottom = 0, advance = 0;
  long bitmapIndex = 0;
};

struct Cmap {
  char32_t start = 0;
  std::size_t length = 0;         // code points covered
  std::size_t firstGlyph = 0;     // index into the glyphs
  std::vector<std::uint16_t> list;  // sparse: code points from `start`; empty for a range
  bool sparse = false;
};

struct Laid {
  std::vector<Glyph> glyphs;
  std::vector<std::uint8_t> bitmap;
  std::vector<Cmap> cmaps;
  int lineHeight = 0, baseLine = 0;
  bool compressed = false;  // 2 bits a pixel, each line XOR the one above, run-length coded
};

// Bits written the highest first, as LVGL reads its compressed bitmaps.
class BitsHighFirst {
 public:
  explicit BitsHighFirst(std::vector<std::uint8_t>& out) : out_(out) {}
  void add(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ == 0) out_.push_back(0);
      out_.back() = static_cast<std::uint8_t>(out_.back() | (value >> i & 1u) << (7 - used_));
      used_ = (used_ + 1) & 7;
    }
  }

 private:
  std::vector<std::uint8_t>& out_;
  int used_ = 0;
};

// A glyph's pixels (0 or 3, 2 bits each), each line XOR the line above, coded as LVGL's
// decompressor reads them: a value; a second equal value starts a repeat, each further pixel
// of it a 1 bit and a 0 bit ending it; from the 12th pixel of a run on, a 6-bit count instead.
void compressGlyph(std::vector<std::uint8_t> pixels, int width, std::vector<std::uint8_t>& out) {
  for (std::size_t i = pixels.size(); i-- > static_cast<std::size_t>(width);) pixels[i] ^= pixels[i - static_cast<std::size_t>(width)];
  BitsHighFirst bits(out);
  for (std::size_t at = 0; at < pixels.size();) {
    const std::uint8_t p = pixels[at];
    std::size_t same = 1;
    while (at + same < pixels.size() && pixels[at + same] == p && same < 75) ++same;
    at += same;
    bits.add(p, 2);
    if (same == 1) continue;
    same -= 1;
    bits.add(p, 2);
    if (same <= 10) {
      for (std::size_t i = 0; i < same; ++i) bits.add(i + 1 < same ? 1 : 0, 1);
    } else {
      for (int i = 0; i < 11; ++i) bits.add(1, 1);
      bits.add(static_cast<unsigned>(same - 11), 6);
    }
  }
}

// The 32 bits in the opposite order.
std::uint32_t reversed(std::uint32_t bits) {
  return std::uint32_t{kBitsReversed[bits & 0xFF]} << 24 | std::uint32_t{kBitsReversed[bits >> 8 & 0xFF]} << 16 |
         std::uint32_t{kBitsReversed[bits >> 16 & 0xFF]} << 8 | kBitsReversed[bits >> 24];
}

Laid lay(const Document& document, const ExportOptions& options) {
  requireGlyphs(document, "lvgl");
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const int baseline = baselineRow(document, options);
  Laid laid;
  laid.lineHeight = settings.fontY;
  laid.baseLine = settings.fontY - baseline;
  laid.compressed = options.lvglCompress;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const char32_t character = characterOfRow(settings, row);
    if (character == kNoCharacter) continue;
    const auto refuse = [&](const std::string& what) {
      throw Error("The lvgl format " + what + ": glyph " + characterNote(settings, row) + " cannot be written");
    };
    Glyph glyph;
    glyph.row = row;
    glyph.code = character;
    glyph.advance = table.width(row);
    if (const auto box = inkBox(document, row)) {
      glyph.width = box->width, glyph.height = box->height, glyph.left = box->left;
      glyph.bottom = baseline - box->top - box->height;
    }
    // The plain glyph description: the advance in 12 bits of sixteenths, the box in bytes.
    if (glyph.advance < 0 || glyph.advance > 255) refuse("holds an advance in 0 ... 255");
    if (glyph.width > 255 || glyph.height > 255) refuse("holds a box up to 255 pixels each way");
    if (glyph.left > 127) refuse("holds a box's left offset in -128 ... 127 (a signed byte)");
    if (glyph.bottom < -128 || glyph.bottom > 127) refuse("holds a box's offset from the baseline in -128 ... 127 (a signed byte)");
    laid.glyphs.push_back(glyph);
  }
  std::sort(laid.glyphs.begin(), laid.glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
  // The bits of each glyph's box, the top row first, from a byte of its own.
  for (Glyph& glyph : laid.glyphs) {
    glyph.bitmapIndex = static_cast<long>(laid.bitmap.size());
    if (glyph.width == 0) continue;
    const int top = baseline - glyph.bottom - glyph.height;
    if (laid.compressed) {
      std::vector<std::uint8_t> pixels;
      pixels.reserve(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
      for (int y = top; y < top + glyph.height; ++y) {
        const RowMask mask = table.mask(glyph.row, y);
        for (int x = glyph.left; x < glyph.left + glyph.width; ++x) pixels.push_back(mask.pixel(x) ? 3 : 0);
      }
      compressGlyph(std::move(pixels), glyph.width, laid.bitmap);
      continue;
    }
    // Up to 32 columns at a time into a pending word, the leftmost the highest bit.
    std::uint64_t pending = 0;
    int used = 0;
    for (int y = top; y < top + glyph.height; ++y) {
      const RowMask mask = table.mask(glyph.row, y);
      for (int x = glyph.left; x < glyph.left + glyph.width; x += 32) {
        const int n = std::min(32, glyph.left + glyph.width - x);
        const auto columns = static_cast<std::uint32_t>(mask.bitsAt(x));
        const std::uint32_t leftmostHigh = reversed(columns) >> (32 - n);  // n columns, the first the highest
        pending = pending << n | leftmostHigh;
        used += n;
        for (; used >= 8; used -= 8) laid.bitmap.push_back(static_cast<std::uint8_t>(pending >> (used - 8)));
      }
    }
    if (used > 0) laid.bitmap.push_back(static_cast<std::uint8_t>(pending << (8 - used)));
    if (static_cast<long>(laid.bitmap.size()) > kMaxBitmapBytes) {
      throw Error("The lvgl format holds at most 1 MiB of bitmaps: the glyphs up to " + characterNote(settings, glyph.row) +
                  " take more");
    }
  }
  // LVGL's decompressor reads two bytes at a time, one past a glyph's last: a byte after the last.
  if (laid.compressed) laid.bitmap.push_back(0);
  // Ranges for runs of consecutive characters, sorted lists for what lies between them; none
  // spans more than 65 535 code points, as their 16-bit fields count.
  const std::vector<Glyph>& glyphs = laid.glyphs;
  Cmap* open = nullptr;  // the list being filled
  for (std::size_t i = 0; i < glyphs.size();) {
    std::size_t end = i + 1;
    while (end < glyphs.size() && glyphs[end].code == glyphs[end - 1].code + 1 && end - i < 65535) ++end;
    if (end - i >= kRangeRun) {
      laid.cmaps.push_back({glyphs[i].code, end - i, i, {}, false});
      open = nullptr;
    } else {
      for (std::size_t k = i; k < end; ++k) {
        if (!open || glyphs[k].code - open->start > 65534) {
          laid.cmaps.push_back({glyphs[k].code, 0, k, {}, true});
          open = &laid.cmaps.back();
        }
        open->list.push_back(static_cast<std::uint16_t>(glyphs[k].code - open->start));
        open->length = glyphs[k].code - open->start + 1;
      }
    }
    i = end;
  }
  return laid;
}

// " 0x0," ... " 0xff,": a byte of a bitmap as LVGL's converter writes it, after a blank.
struct ByteText {
  char text[8];
  std::size_t size;
};
constexpr std::array<ByteText, 256> kByteTexts = [] {
  std::array<ByteText, 256> texts{};
  constexpr char kDigits[] = "0123456789abcdef";
  for (unsigned b = 0; b < 256; ++b) {
    ByteText& t = texts[b];
    for (const char c : {' ', '0', 'x'}) t.text[t.size++] = c;
    if (b >= 16) t.text[t.size++] = kDigits[b >> 4];
    t.text[t.size++] = kDigits[b & 15];
    t.text[t.size++] = ',';
  }
  return texts;
}();

std::string codePointText(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::string writeLvgl(const Document& document, const ExportOptions& options) {
  const Laid laid = lay(document, options);
  const Settings& settings = document.settings();
  const std::string name = options.name.empty() ? defaultFontName(document, "") : options.name;
  std::string macro = name;
  for (char& c : macro) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::string text;
  text.reserve(laid.bitmap.size() * 6 + laid.glyphs.size() * 120 + 4096);
  text += "/* " + fontNote(document, options) + ". Written by rasterfont.\n";
  if (const std::string used = substitutionNote(document, options); !used.empty()) text += "   " + used + "\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "   " + cut + "\n";
  text += "   baseline at row " + toDecimal(settings.fontY - laid.baseLine) + "\n";
  text += std::string("   An LVGL font (lv_font_fmt_txt, ") + (laid.compressed ? "1-bit glyphs compressed as 2 bits a pixel" : "1 bit per pixel") +
          ") for LVGL 8 and 9, its glyphs keyed by Unicode:\n"
          "   LV_FONT_DECLARE(" + name + ") and lv_obj_set_style_text_font(label, &" + name + ", 0). */\n\n";
  text += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include \"lvgl/lvgl.h\"\n#endif\n\n";
  text += "#ifndef " + macro + "\n#define " + macro + " 1\n#endif\n\n#if " + macro + "\n\n";
  if (laid.compressed) {
    text += "#if !LV_USE_FONT_COMPRESSED\n#error \"this font's bitmaps are compressed: set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h\"\n#endif\n\n";
  }

  text += laid.compressed ? "/* The glyphs' bitmaps: each its box, compressed as LVGL decompresses it. */\n"
                          : "/* The glyphs' bitmaps: each its box, row after row, 1 bit a pixel, the leftmost the highest bit. */\n";
  text += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + name + "_glyph_bitmap[] = {\n";
  for (std::size_t g = 0; g < laid.glyphs.size(); ++g) {
    const Glyph& glyph = laid.glyphs[g];
    const long end = g + 1 < laid.glyphs.size() ? laid.glyphs[g + 1].bitmapIndex : static_cast<long>(laid.bitmap.size());
    if (end == glyph.bitmapIndex) continue;
    text += "    /* " + characterNote(settings, glyph.row) + " */";
    // Written in place (each entry copied whole, then the end moved on by its length): a byte
    // appended as a short string at a time took most of the time.
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(end - glyph.bitmapIndex) * 9 + 16);
    char* out = text.data() + start;
    for (long i = glyph.bitmapIndex; i < end; ++i) {
      const ByteText& t = kByteTexts[laid.bitmap[static_cast<std::size_t>(i)]];
      // Twelve a line, each line opened by four blanks where the entry's own blank would be.
      if ((i - glyph.bitmapIndex) % 12 == 0) {
        std::memcpy(out, "\n    ", 5);
        std::memcpy(out + 5, t.text + 1, sizeof t.text - 1);
        out += 5 + t.size - 1;
      } else {
        std::memcpy(out, t.text, sizeof t.text);
        out += t.size;
      }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    text += "\n";
  }
  if (laid.bitmap.empty()) text += "    0x0\n";
  text += "};\n\n";

  text += "/* Each glyph: where its bits start, its advance in 1/16 pixels, its box and the box's offsets\n"
          "   from the pen and up from the baseline. */\n";
  text += "static const lv_font_fmt_txt_glyph_dsc_t " + name + "_glyph_dsc[] = {\n";
  text += "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} /* id = 0 reserved */,\n";
  for (const Glyph& glyph : laid.glyphs) {
    text += "    {.bitmap_index = " + toDecimal(glyph.bitmapIndex) + ", .adv_w = " + toDecimal(glyph.advance * 16) +
            ", .box_w = " + toDecimal(glyph.width) + ", .box_h = " + toDecimal(glyph.height) + ", .ofs_x = " +
            toDecimal(glyph.left) + ", .ofs_y = " + toDecimal(glyph.bottom) + "} /* " + codePointText(glyph.code) + " */,\n";
  }
  text += "};\n\n";

  for (std::size_t k = 0; k < laid.cmaps.size(); ++k) {
    const Cmap& cmap = laid.cmaps[k];
    if (!cmap.sparse) continue;
    text += "static const uint16_t " + name + "_unicode_list_" + toDecimal(static_cast<std::int64_t>(k)) + "[] = {";
    for (std::size_t i = 0; i < cmap.list.size(); ++i) {
      char entry[16];
      std::snprintf(entry, sizeof entry, "%s0x%x,", i % 12 == 0 ? "\n    " : " ", static_cast<unsigned>(cmap.list[i]));
      text += entry;
    }
    text += "\n};\n\n";
  }
  text += "/* Characters to glyphs: ranges of consecutive characters, and sorted lists. */\n";
  text += "static const lv_font_fmt_txt_cmap_t " + name + "_cmaps[] = {\n";
  for (std::size_t k = 0; k < laid.cmaps.size(); ++k) {
    const Cmap& cmap = laid.cmaps[k];
    text += "    {.range_start = " + toDecimal(static_cast<std::int64_t>(cmap.start)) + ", .range_length = " +
            toDecimal(static_cast<std::int64_t>(cmap.length)) + ", .glyph_id_start = " +
            toDecimal(static_cast<std::int64_t>(cmap.firstGlyph + 1)) + ",\n     .unicode_list = " +
            (cmap.sparse ? name + "_unicode_list_" + toDecimal(static_cast<std::int64_t>(k)) : std::string("NULL")) +
            ", .glyph_id_ofs_list = NULL, .list_length = " + toDecimal(static_cast<std::int64_t>(cmap.list.size())) +
            ", .type = " + (cmap.sparse ? "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY" : "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY") + "},\n";
  }
  if (laid.cmaps.empty()) text += "    {.range_start = 0, .range_length = 0, .glyph_id_start = 0, .unicode_list = NULL}\n";
  text += "};\n\n";

  text += "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + name + "_cache;\n#endif\n\n";
  text += "#if LVGL_VERSION_MAJOR >= 8\nstatic const lv_font_fmt_txt_dsc_t " + name + "_dsc = {\n#else\nstatic lv_font_fmt_txt_dsc_t " +
          name + "_dsc = {\n#endif\n";
  text += "    .glyph_bitmap = " + name + "_glyph_bitmap,\n    .glyph_dsc = " + name + "_glyph_dsc,\n    .cmaps = " + name +
          "_cmaps,\n    .kern_dsc = NULL,\n    .kern_scale = 0,\n    .cmap_num = " +
          toDecimal(static_cast<std::int64_t>(laid.cmaps.size())) +
          (laid.compressed ? ",\n    .bpp = 2,\n    .kern_classes = 0,\n    .bitmap_format = 1,\n" : ",\n    .bpp = 1,\n    .kern_classes = 0,\n    .bitmap_format = 0,\n") +
          "#if LVGL_VERSION_MAJOR == 8\n    .cache = &" + name +
          "_cache\n#endif\n};\n\n";
  text += "#if LVGL_VERSION_MAJOR >= 8\nconst lv_font_t " + name + " = {\n#else\nlv_font_t " + name + " = {\n#endif\n";
  text += "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n"
          "    .line_height = " + toDecimal(laid.lineHeight) + ",  /* the cell's height */\n"
          "    .base_line = " + toDecimal(laid.baseLine) + ",  /* rows from the cell's bottom up to the baseline */\n"
          "#if !(LVGL_VERSION_MAJOR == 6 && LVGL_VERSION_MINOR == 0)\n    .subpx = LV_FONT_SUBPX_NONE,\n#endif\n"
          "#if LV_VERSION_CHECK(7, 4, 0) || LVGL_VERSION_MAJOR >= 8\n    .underline_position = 0,\n    .underline_thickness = 1,\n#endif\n"
          "    .dsc = &" + name + "_dsc,\n"
          "#if LV_VERSION_CHECK(8, 2, 0) || LVGL_VERSION_MAJOR >= 9\n    .fallback = NULL,\n#endif\n"
          "    .user_data = NULL,\n};\n\n#endif /* " + macro + " */\n";
  return text;
}

// As a name of the code, not in the header comment or a BDF font, nor inside a longer name: a
// font's name may hold any words.
bool isLvglText(std::string_view text) {
  return !isBdfText(text) && hasName(afterHeader(text), "lv_font_fmt_txt_dsc_t");
}

namespace {

// A value of a struct's field: a number, or a name (NULL, an array's, an enumerator's).
struct Value {
  std::int64_t number = 0;
  std::string_view name;
  std::size_t line = 0;
};
using Struct = std::map<std::string, Value, std::less<>>;

Value readValue(SourceTokens& tokens, SourceToken token, std::string_view what) {
  while (token.is('(')) {  // a cast: (const void *)name
    while (!token.is(')') && token.kind != SourceToken::Kind::End) token = tokens.next();
    token = tokens.next();
  }
  if (token.is('&')) token = tokens.next();
  Value value;
  value.line = token.line;
  if (token.kind == SourceToken::Kind::Number) {
    value.number = token.value;
  } else if (token.is('-') && tokens.peek().kind == SourceToken::Kind::Number) {
    value.number = -tokens.next().value;
  } else if (token.kind == SourceToken::Kind::Name) {
    value.name = token.text;
  } else {
    expectedAt(token.line, "a number or a name in " + std::string(what));
  }
  return value;
}

// The fields of one struct after its '{', by designator (.name = value) or in `order`.
Struct readStruct(SourceTokens& tokens, std::span<const std::string_view> order, std::string_view what) {
  Struct fields;
  std::size_t index = 0;
  for (;;) {
    SourceToken token = tokens.next();
    if (token.is('}')) return fields;
    if (token.is(',')) continue;
    if (token.kind == SourceToken::Kind::End || token.is('{')) expectedAt(token.line, "the fields of " + std::string(what));
    std::string field;
    if (token.is('.')) {
      const SourceToken name = tokens.next();
      if (name.kind != SourceToken::Kind::Name || !tokens.next().is('=')) expectedAt(name.line, ".FIELD = VALUE in " + std::string(what));
      field = std::string(name.text);
      token = tokens.next();
    } else {
      if (index >= order.size()) expectedAt(token.line, "at most " + toDecimal(static_cast<std::int64_t>(order.size())) + " fields in " + std::string(what));
      field = std::string(order[index]);
    }
    ++index;
    fields[field] = readValue(tokens, token, what);
  }
}

// A braced list of structs, or one struct; leaves the tokens after its closing brace.
std::vector<Struct> readStructs(SourceTokens& tokens, std::span<const std::string_view> order, std::string_view what) {
  const SourceToken open = tokens.next();
  if (!open.is('{')) expectedAt(open.line, "'{' opening " + std::string(what));
  if (!tokens.peek().is('{')) return {readStruct(tokens, order, what)};
  std::vector<Struct> structs;
  for (;;) {
    const SourceToken token = tokens.next();
    if (token.is('}')) return structs;
    if (token.is(',')) continue;
    if (!token.is('{')) expectedAt(token.line, "'{' opening each of " + std::string(what));
    structs.push_back(readStruct(tokens, order, what));
    if (structs.size() > 65536) expectedAt(token.line, "at most 65536 of " + std::string(what));
  }
}

std::int64_t numberOf(const Struct& fields, std::string_view field, std::int64_t otherwise = 0) {
  const auto found = fields.find(field);
  return found == fields.end() ? otherwise : found->second.number;
}
std::string_view nameOf(const Struct& fields, std::string_view field) {
  const auto found = fields.find(field);
  return found == fields.end() ? std::string_view() : found->second.name;
}

constexpr std::string_view kGlyphFields[] = {"bitmap_index", "adv_w", "box_w", "box_h", "ofs_x", "ofs_y"};
constexpr std::string_view kCmapFields[] = {"range_start", "range_length", "glyph_id_start", "unicode_list",
                                            "glyph_id_ofs_list", "list_length", "type"};
constexpr std::string_view kDscFields[] = {"glyph_bitmap", "glyph_dsc", "cmaps", "kern_dsc", "kern_scale",
                                           "cmap_num", "bpp", "kern_classes", "bitmap_format"};
constexpr std::string_view kFontFields[] = {"get_glyph_dsc", "get_glyph_bitmap", "line_height", "base_line"};

}  // namespace

namespace {

// Reads `bits` bits, the highest first, as LVGL does; none past the end of `bytes`.
std::optional<unsigned> bitsAt(const std::vector<std::int64_t>& bytes, std::size_t bit, int bits) {
  if ((bit + static_cast<std::size_t>(bits) + 7) / 8 > bytes.size()) return std::nullopt;
  unsigned value = 0;
  for (int i = 0; i < bits; ++i, ++bit) value = value << 1 | static_cast<unsigned>(bytes[bit / 8] >> (7 - bit % 8) & 1);
  return value;
}

// A plain glyph's pixels (bpp bits each, the highest first; with a stride each row on its own
// bytes); empty where the bitmap ends first.
std::vector<std::uint8_t> plainPixels(const std::vector<std::int64_t>& bitmap, std::size_t index, std::int64_t width,
                                      std::int64_t height, std::int64_t bpp, std::int64_t stride) {
  const std::int64_t rowBytes = stride > 0 ? ((width * bpp + 7) / 8 + stride - 1) / stride * stride : 0;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width * height));
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      const std::int64_t bit = stride > 0 ? y * rowBytes * 8 + x * bpp : (y * width + x) * bpp;
      const auto value = bitsAt(bitmap, index * 8 + static_cast<std::size_t>(bit), static_cast<int>(bpp));
      if (!value) return {};
      pixels.push_back(static_cast<std::uint8_t>(*value));
    }
  }
  return pixels;
}

// A compressed glyph's pixels (2 bits each) as LVGL decompresses them, each line XOR the one
// above where `prefiltered`; empty where the bitmap ends first.
std::vector<std::uint8_t> compressedPixels(const std::vector<std::int64_t>& bitmap, std::size_t index, std::int64_t width,
                                           std::int64_t height, bool prefiltered) {
  enum class State { Single, Repeated, Counter } state = State::Single;
  std::size_t at = index * 8;
  unsigned previous = 0, count = 0;
  bool failed = false;
  const auto read = [&](int bits) {
    const auto value = bitsAt(bitmap, at, bits);
    if (!value) failed = true;
    at += static_cast<std::size_t>(bits);
    return value.value_or(0);
  };
  const auto next = [&]() -> unsigned {
    unsigned value = 0;
    if (state == State::Single) {
      value = read(2);
      if (at != index * 8 + 2 && value == previous) count = 0, state = State::Repeated;
      previous = value;
    } else if (state == State::Repeated) {
      const unsigned bit = read(1);
      ++count;
      if (bit == 1) {
        value = previous;
        if (count == 11) {
          count = read(6);
          if (count != 0) {
            state = State::Counter;
          } else {
            value = previous = read(2);
            state = State::Single;
          }
        }
      } else {
        value = previous = read(2);
        state = State::Single;
      }
    } else {
      value = previous;
      if (--count == 0) value = previous = read(2), state = State::Single;
    }
    return value;
  };
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
  for (std::size_t i = 0; i < pixels.size() && !failed; ++i) {
    pixels[i] = static_cast<std::uint8_t>(next());
    if (prefiltered && i >= static_cast<std::size_t>(width)) pixels[i] ^= pixels[i - static_cast<std::size_t>(width)];
  }
  if (failed) return {};
  return pixels;
}

}  // namespace

OpenedFont readLvgl(std::string_view text, const Settings& current) {
  std::vector<std::int64_t> bitmap;
  std::map<std::string, std::vector<std::int64_t>, std::less<>> lists;  // the unicode and offset lists, by name
  std::vector<Struct> glyphs, cmaps;
  std::optional<Struct> dsc, font;
  std::string name;
  std::size_t fontLine = 0;
  SourceTokens tokens(text);
  forEachInitializer(
      tokens,
      [&](const Declaration& declaration, SourceTokens& source) {
        const std::string_view declared = declaration.words.empty() ? std::string_view() : declaration.words.back();
        if (declaration.has("lv_font_fmt_txt_glyph_dsc_t")) {
          glyphs = readStructs(source, kGlyphFields, "the glyph descriptions");
        } else if (declaration.has("lv_font_fmt_txt_cmap_t")) {
          cmaps = readStructs(source, kCmapFields, "the character maps");
        } else if (declaration.has("lv_font_fmt_txt_dsc_t") && !dsc) {
          dsc = readStructs(source, kDscFields, "the font's description").front();
        } else if (declaration.has("lv_font_t") && !font) {
          font = readStructs(source, kFontFields, "the font").front();
          name = std::string(declared);
          fontLine = declaration.line;
        } else if (declared.ends_with("glyph_bitmap") && bitmap.empty()) {
          readNumbers(source, bitmap, "the glyph bitmap");
        } else if (declaration.has("uint16_t") || declaration.has("uint8_t")) {
          readNumbers(source, lists[std::string(declared)], "a character map's list", 65536);
        } else {
          skipInitializer(source);
        }
      },
      [](const SourceToken&) {});
  if (!font || !dsc) expectedAt(tokens.line(), "an LVGL font: a lv_font_fmt_txt_dsc_t and the lv_font_t that names it");
  const auto fail = [&](const std::string& what) { expectedAt(fontLine, "an LVGL font " + name + " " + what); };
  const std::int64_t bpp = numberOf(*dsc, "bpp", 1);
  // 1 bit a pixel, or 2 without shades (as --lvgl-compress writes them): what a table holds.
  if (bpp != 1 && bpp != 2) fail("of 1 bit per pixel, not " + toDecimal(bpp) + ": this program reads 1-bit fonts");
  const std::int64_t bitmapFormat = numberOf(*dsc, "bitmap_format");
  if (bitmapFormat < 0 || bitmapFormat > 2) fail("whose bitmap_format is 0, 1 or 2");
  if (bitmapFormat != 0 && bpp == 1) fail("of plain bitmaps: a compressed one is of 2 bits per pixel or more");
  const std::int64_t stride = numberOf(*dsc, "stride");
  const std::int64_t cmapCount = numberOf(*dsc, "cmap_num", static_cast<std::int64_t>(cmaps.size()));
  if (cmapCount < 0 || cmapCount > static_cast<std::int64_t>(cmaps.size())) fail("whose cmap_num counts its character maps");
  if (glyphs.empty()) fail("whose glyph descriptions begin with the reserved id 0");
  const std::int64_t lineHeight = numberOf(*font, "line_height"), baseLine = numberOf(*font, "base_line");
  if (lineHeight < 0 || lineHeight > 255 || baseLine < -255 || baseLine > 255) fail("whose line_height is 0 ... 255 and base_line within it");

  // Every character of every map with its glyph, as LVGL finds them: the first map that spans a
  // character decides.
  std::vector<std::pair<char32_t, std::size_t>> characters;
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  for (std::int64_t k = 0; k < cmapCount; ++k) {
    const Struct& cmap = cmaps[static_cast<std::size_t>(k)];
    const std::int64_t start = numberOf(cmap, "range_start"), length = numberOf(cmap, "range_length");
    const std::int64_t first = numberOf(cmap, "glyph_id_start"), count = numberOf(cmap, "list_length");
    const std::string_view type = nameOf(cmap, "type");
    const std::string mapName = "character map " + toDecimal(k);
    if (start < 0 || start > 0x10FFFF || length < 0 || length > 65535 || first < 0) fail("whose " + mapName + " has a range of code points");
    const auto list = [&](std::string_view field) -> const std::vector<std::int64_t>& {
      const auto found = lists.find(nameOf(cmap, field));
      if (found == lists.end() || static_cast<std::int64_t>(found->second.size()) < count) {
        fail("whose " + mapName + " has its " + std::string(field) + " of list_length entries");
      }
      return found->second;
    };
    const bool sparse = type == "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY" || type == "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL";
    const bool full = type == "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL" || type == "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL";
    if (!sparse && !full && type != "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY") fail("whose " + mapName + " has a type LVGL knows");
    const auto add = [&](std::int64_t offset, std::int64_t glyph) {
      const std::int64_t code = start + offset;
      if (glyph >= static_cast<std::int64_t>(glyphs.size()) || glyph < 1) fail("whose " + mapName + " leads to glyphs it describes");
      // A character an earlier map spans is found there, never here.
      for (const auto& [from, to] : spans) {
        if (code >= from && code < to) return;
      }
      characters.emplace_back(static_cast<char32_t>(code), static_cast<std::size_t>(glyph));
    };
    if (sparse) {
      const std::vector<std::int64_t>& codes = list("unicode_list");
      for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t offset = codes[static_cast<std::size_t>(i)];
        // LVGL finds a character by binary search: the list must rise.
        if (offset < 0 || offset >= length || (i > 0 && offset <= codes[static_cast<std::size_t>(i - 1)])) {
          fail("whose " + mapName + " lists rising code points within its range");
        }
        add(offset, first + (full ? list("glyph_id_ofs_list")[static_cast<std::size_t>(i)] : i));
      }
    } else {
      for (std::int64_t offset = 0; offset < length; ++offset) {
        if (full) {
          const std::vector<std::int64_t>& ids = list("glyph_id_ofs_list");
          if (offset >= static_cast<std::int64_t>(ids.size())) fail("whose " + mapName + " has an offset for each code point");
          // An offset of 0 past the first code point is a character the font lacks.
          if (ids[static_cast<std::size_t>(offset)] == 0 && offset > 0) continue;
          add(offset, first + ids[static_cast<std::size_t>(offset)]);
        } else {
          add(offset, first + offset);
        }
      }
    }
    spans.emplace_back(start, start + length);
  }

  // The glyphs as a BDF font keyed by Unicode, its cell the line's height.
  std::vector<PixelGlyph> decoded;
  decoded.reserve(characters.size());
  for (const auto& [code, id] : characters) {
    const Struct& g = glyphs[id];
    const std::int64_t index = numberOf(g, "bitmap_index"), advance = numberOf(g, "adv_w");
    const std::int64_t width = numberOf(g, "box_w"), height = numberOf(g, "box_h");
    const std::string glyphName = "glyph " + toDecimal(static_cast<std::int64_t>(id));
    if (width < 0 || width > 255 || height < 0 || height > 255 || advance < 0 || advance > 0xFFFF) {
      fail("whose " + glyphName + " has a box of 0 ... 255 pixels each way and an advance");
    }
    if (index < 0 || index > static_cast<std::int64_t>(bitmap.size())) fail("whose " + glyphName + "'s bitmap lies within the glyph bitmap");
    PixelGlyph& glyph = decoded.emplace_back();
    glyph.pixels = bitmapFormat == 0 ? plainPixels(bitmap, static_cast<std::size_t>(index), width, height, bpp, stride)
                                     : compressedPixels(bitmap, static_cast<std::size_t>(index), width, height, bitmapFormat == 1);
    if (glyph.pixels.empty() && width * height > 0) fail("whose " + glyphName + "'s bitmap lies within the glyph bitmap");
    const std::uint8_t full = static_cast<std::uint8_t>((1 << bpp) - 1);
    if (std::any_of(glyph.pixels.begin(), glyph.pixels.end(), [&](std::uint8_t p) { return p != 0 && p != full; })) {
      fail("of 1 bit per pixel, not " + toDecimal(bpp) + ": " + glyphName + " has shades of grey, which a table does not hold");
    }
    glyph.code = code;
    glyph.advance = (advance + 8) >> 4;
    glyph.width = static_cast<int>(width), glyph.height = static_cast<int>(height);
    glyph.left = numberOf(g, "ofs_x"), glyph.bottom = numberOf(g, "ofs_y");
  }
  if (decoded.empty()) fail("with a character");
  OpenedFont opened = openPixelGlyphs(decoded, lineHeight - baseLine, baseLine, headerLines(text), {}, fontLine, current);
  opened.options.name = name;
  opened.options.bdfEncoding = BdfEncoding::Unicode;
  opened.options.lvglCompress = bitmapFormat != 0;
  return opened;
}

FlashBudget lvglBudget(const Document& document, const ExportOptions& options) {
  // On a 32-bit target: 8 bytes a glyph description (one more reserved), 20 a character map
  // and 2 an entry of its list, and the font's two structures, about 64 bytes.
  const Laid laid = lay(document, options);
  FlashBudget budget;
  budget.glyphs.assign(static_cast<std::size_t>(document.settings().characterCount()), 0);
  long lists = 0;
  for (const Cmap& cmap : laid.cmaps) lists += 20 + 2 * static_cast<long>(cmap.list.size());
  for (std::size_t g = 0; g < laid.glyphs.size(); ++g) {
    const long end = g + 1 < laid.glyphs.size() ? laid.glyphs[g + 1].bitmapIndex : static_cast<long>(laid.bitmap.size());
    budget.glyphs[static_cast<std::size_t>(laid.glyphs[g].row - 1)] = 8 + end - laid.glyphs[g].bitmapIndex;
  }
  budget.total = static_cast<long>(laid.bitmap.size()) + 8 * static_cast<long>(laid.glyphs.size() + 1) + lists + 64;
  return budget;
}

}  // namespace core

namespace core {
namespace {
const ExportOption* const kLvglOptions[] = {&kNameOption, &kBaselineOption, &kLvglCompressOption};
}  // namespace

ExportFormat lvglFormat() {
  return {"lvgl", "LVGL", ".c", &writeLvgl, kLvglOptions, &isLvglText, &readLvgl, nullptr, &lvglBudget};
}

}  // namespace core
