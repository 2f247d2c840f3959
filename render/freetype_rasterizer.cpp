#include "render/freetype_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_BDF_H

#include <algorithm>
#include <cstdio>
#include <array>
#include <cstdlib>
#include <map>
#include <memory_resource>
#include <strings.h>
#include <unordered_map>
#include <optional>
#include <tuple>
#include <vector>

#include "core/classic_encoding.h"
#include "core/error.h"
#include "render/font_error.h"
#include "render/font_file.h"
#include "render/font_lookup.h"
#include "render/mono_glyph.h"

namespace render {
namespace {

const char* errorText(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) \
  case v:                    \
    return s;
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERROR_END_LIST \
  default:                \
    return "unknown error"; \
    }
#include FT_ERRORS_H
}

struct LibraryDeleter {
  void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

using Glyph = MonoGlyph;

struct FaceEntry {
  FaceHandle face;
  int pixelsPerEm = -1;  // the size last set on the face
  bool fixed = false;     // a bitmap font: strikes of fixed sizes only
  bool byteCoded = false;  // its glyphs are found by the bytes of a code page
  std::optional<core::CodePageId> bytePage = std::nullopt;  // that page, when the font's charset names one of ours
};

// The page of a bitmap font's charset ("Microsoft-CP1251", "KOI8-R", "ISO8859-5"), if it is one.
std::optional<core::CodePageId> pageOfCharset(FT_Face face) {
  const char* encoding = nullptr;
  const char* registry = nullptr;
  if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) != 0 || !encoding || !registry) return std::nullopt;
  for (const core::CodePage& page : core::codePages()) {
    if (strcasecmp(registry, std::string(page.bdfRegistry).c_str()) == 0 &&
        strcasecmp(encoding, std::string(page.bdfEncoding).c_str()) == 0) {
      return page.id;
    }
  }
  return std::nullopt;
}

// The strike whose height is nearest to `pixels`.
int nearestStrike(FT_Face face, int pixels) {
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    if (std::abs(face->available_sizes[i].height - pixels) < std::abs(face->available_sizes[best].height - pixels)) best = i;
  }
  return best;
}

// One face at one size and style: its cell metrics and the glyphs rendered so far.
struct GlyphSet {
  bool measured = false;
  int ascent = 0;
  int descent = 0;
  // By code point, as they were first asked for; their nodes come from one pool, not an
  // allocation each (a set lives in place until the cache is cleared).
  std::pmr::monotonic_buffer_resource pool{64 * 1024};
  std::pmr::unordered_map<char32_t, Glyph> glyphs{&pool};
};

// Sizes and styles whose glyphs are kept at once; a refresh needs one.
constexpr std::size_t kMaxGlyphSets = 8;

// The shear fontconfig asks for when a family has no italic face.
constexpr double kSyntheticSlant = 0.2;

// A glyph of more pixels than this is far larger than any cell (at most 256 x 255 pixels,
// drawn at offsets -128 ... 128): only the part a cell can show is kept.
constexpr long kWholeGlyphPixels = 1L << 20;
// That part: pen columns -8 ... 255 (the byte left of the pen feeds a smeared bold column 0)
// and cell rows -128 ... 382.
constexpr int kClipLeft = -8;
constexpr int kClipWidth = 264;
constexpr int kClipTopRow = -128;
constexpr int kClipRows = 511;

// Adds up the ink of AA spans per row (coverage of half a pixel or more counts as ink, as the
// 1-bit rasterizer samples pixel centres); with `smear`, each run grows one pixel right.
struct SpanCounter {
  std::vector<int> rows;
  int topScanline = 0;
  bool smear = false;
  int runY = 0;
  int runStart = 0;
  int runEnd = -1;  // no run yet

  void flush() {
    if (runEnd < runStart) return;
    const int index = topScanline - runY;
    if (index >= 0 && index < static_cast<int>(rows.size())) rows[static_cast<std::size_t>(index)] += runEnd - runStart;
    runEnd = runStart - 1;
  }
  static void spans(int y, int count, const FT_Span* spans, void* user) {
    auto& counter = *static_cast<SpanCounter*>(user);
    for (int i = 0; i < count; ++i) {
      if (spans[i].coverage < 128) continue;
      const int start = spans[i].x;
      const int end = start + spans[i].len + (counter.smear ? 1 : 0);
      if (y == counter.runY && counter.runEnd >= counter.runStart && start <= counter.runEnd) {
        counter.runEnd = std::max(counter.runEnd, end);
        continue;
      }
      counter.flush();
      counter.runY = y, counter.runStart = start, counter.runEnd = end;
    }
  }
};

using FaceKey = std::pair<std::string, int>;
// A symbol font's glyphs follow the bytes of the page: the page is part of what a set holds.
using SetKey = std::tuple<std::string, int, int, bool, double, core::CodePageId>;

std::string firstCharacters(const std::string& utf8, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && characters++ == count) {
      return utf8.substr(0, i);
    }
  }
  return utf8;
}

}  // namespace

struct FreeTypeRasterizer::Impl {
  LibraryHandle library;
  int dpi;
  FontLookup* lookup;
  std::unique_ptr<FontLookup> ownLookup;
  std::map<FaceKey, FaceEntry> faces;
  std::map<SetKey, GlyphSet> sets;

  FaceEntry* face = nullptr;
  GlyphSet* set = nullptr;
  std::string fontDescription;  // names the font in messages
  bool embolden = false;
  double slant = 0.0;
  core::CodePageId codePage = core::CodePageId::Cp1251;  // of the request: a symbol font's bytes
  ResolvedFont resolved;
  std::optional<core::FontRequest> lastRequest;
  std::string pinnedFile;
  // The glyph asked for last (set and code), valid while its set is cached.
  const Glyph* lastGlyph = nullptr;
  const GlyphSet* lastSet = nullptr;
  char32_t lastCode = 0;

  Impl(int dpiValue, FontLookup* sharedLookup) : dpi(dpiValue), lookup(sharedLookup) {
    FT_Library raw = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&raw)) {
      throw FontError(std::string("Cannot start FreeType: ") + errorText(error));
    }
    library.reset(raw);
  }

  FontLookup& fontLookup() {
    if (!lookup) {
      ownLookup = std::make_unique<FontLookup>();
      lookup = ownLookup.get();
    }
    return *lookup;
  }

  FaceEntry& openFace(const std::string& file, int index) {
    const FaceKey key{file, index};
    if (auto found = faces.find(key); found != faces.end()) return found->second;
    checkFontFile(file, index);
    FT_Face raw = nullptr;
    if (const FT_Error error = FT_New_Face(library.get(), file.c_str(), index, &raw)) {
      throw FontError("Cannot open font file " + core::quotedText(file) + ": " + errorText(error));
    }
    FaceHandle handle(raw);
    FaceEntry entry{std::move(handle)};
    entry.fixed = !FT_IS_SCALABLE(raw);
    if (entry.fixed && raw->num_fixed_sizes <= 0) {
      throw FontError("Cannot use font file " + core::quotedText(file) + ": it is neither a scalable nor a bitmap font");
    }
    if (FT_Select_Charmap(raw, FT_ENCODING_UNICODE) != 0 && FT_Select_Charmap(raw, FT_ENCODING_MS_SYMBOL) != 0 &&
        raw->num_charmaps > 0) {
      // A bitmap font of a code page (Terminus's cp1251 files): no Unicode map, glyphs by byte.
      FT_Set_Charmap(raw, raw->charmaps[0]);
      entry.byteCoded = true;
      entry.bytePage = pageOfCharset(raw);
    }
    return faces.emplace(key, std::move(entry)).first->second;
  }

  int pixelsOf(const core::FontRequest& request) const {
    return request.pixels ? std::max(request.size, 0) : pixelsPerEm(request.size);
  }

  int pixelsPerEm(int size) const {
    const long long product = static_cast<long long>(std::max(size, 0)) * dpi;
    return static_cast<int>((product + 36) / 72);
  }

  void select(const std::string& file, int index, int requestedPpem, bool bold, double slantValue) {
    FaceEntry& entry = openFace(file, index);
    face = &entry;
    embolden = bold;
    // A strike has its own size, and no outline to slant.
    const int ppem = entry.fixed ? entry.face->available_sizes[nearestStrike(entry.face.get(), requestedPpem)].height
                                 : requestedPpem;
    slant = entry.fixed ? 0.0 : slantValue;
    const SetKey key{file, index, ppem, bold, slant, codePage};
    if (sets.size() >= kMaxGlyphSets && !sets.contains(key)) {
      // Stepping through sizes must not pile up glyphs: start the cache afresh.
      sets.clear();
      set = nullptr;
      lastGlyph = nullptr;
    }
    GlyphSet& chosen = sets[key];
    if (set != &chosen) {
      set = &chosen;
      if (!chosen.measured) {
        chosen.glyphs.reserve(256);  // a range's glyphs without growing the table as they come
        computeMetrics(chosen, ppem);
      }
    }
    resolved.pixelsPerEm = ppem;
    resolved.fixedSize = entry.fixed;
    resolved.ascent = chosen.ascent;
    resolved.descent = chosen.descent;
    resolved.family = entry.face->family_name ? entry.face->family_name : "";
    fontDescription = '"';
    fontDescription += core::quotedText(resolved.family);
    fontDescription += "\" (";
    fontDescription += core::quotedText(file);
    fontDescription += ')';
  }

  void setSize(int ppem) {
    if (face->pixelsPerEm == ppem) return;
    const FT_Error error = face->fixed ? FT_Select_Size(face->face.get(), nearestStrike(face->face.get(), ppem))
                                       : FT_Set_Pixel_Sizes(face->face.get(), 0, static_cast<FT_UInt>(ppem));
    if (error) {
      throw FontError("Cannot size font " + fontDescription + ": " + errorText(error));
    }
    face->pixelsPerEm = ppem;
  }

  // The cell as Windows sizes it: the OS/2 Windows ascent and descent, scaled and rounded;
  // the horizontal header's when both are 0.
  void computeMetrics(GlyphSet& target, int ppem) {
    target.measured = true;
    if (ppem <= 0) return;
    FT_Face f = face->face.get();
    if (face->fixed) {
      // A bitmap font's cell: its FONT_ASCENT and FONT_DESCENT, else the strike's metrics.
      setSize(ppem);
      BDF_PropertyRec ascent{}, descent{};
      if (FT_Get_BDF_Property(f, "FONT_ASCENT", &ascent) == 0 && FT_Get_BDF_Property(f, "FONT_DESCENT", &descent) == 0 &&
          ascent.type == BDF_PROPERTY_TYPE_INTEGER && descent.type == BDF_PROPERTY_TYPE_INTEGER) {
        target.ascent = static_cast<int>(ascent.u.integer);
        target.descent = static_cast<int>(descent.u.integer);
      } else {
        target.ascent = static_cast<int>(f->size->metrics.ascender >> 6);
        target.descent = static_cast<int>(-(f->size->metrics.descender >> 6));
      }
      target.ascent = std::clamp(target.ascent, 0, maxExtent(ppem));
      target.descent = std::clamp(target.descent, 0, maxExtent(ppem));
      return;
    }
    const FT_Long scale = FT_MulDiv(ppem, 1L << 16, f->units_per_EM ? f->units_per_EM : 2048);
    const auto pixels = [&](long units) { return static_cast<int>(FT_MulFix(units, scale)); };
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
      target.ascent = pixels(os2->usWinAscent);
      target.descent = pixels(std::abs(static_cast<FT_Short>(os2->usWinDescent)));
    } else {
      target.ascent = pixels(f->ascender);
      target.descent = pixels(-static_cast<long>(f->descender));
    }
    target.ascent = std::clamp(target.ascent, 0, maxExtent(ppem));
    target.descent = std::clamp(target.descent, 0, maxExtent(ppem));
  }

  // No real font's cell, advance or glyph comes near this many pixels; a damaged font's
  // claims are cut to it so that nothing drawn from it can grow without bound.
  static int maxExtent(int ppem) { return 8 * ppem + 64; }

  // A symbol font's cmap holds its characters at 0xF000 + the byte code of the page, as Windows
  // draws them, or at the byte code itself; any other font is looked up by Unicode.
  FT_UInt glyphIndex(char32_t character) const {
    if (character == core::kNoCharacter) return 0;
    FT_Face f = face->face.get();
    if (face->byteCoded) {
      // The font's own page, or the chosen one when its charset is none of ours.
      const auto byte = core::codePage(face->bytePage.value_or(codePage)).fromUnicode(character);
      return byte ? FT_Get_Char_Index(f, *byte) : 0;
    }
    if (f->charmap && f->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
      const auto byte = core::codePage(codePage).fromUnicode(character);
      if (!byte) return 0;
      if (const FT_UInt index = FT_Get_Char_Index(f, 0xF000u + *byte)) return index;
      return FT_Get_Char_Index(f, *byte);
    }
    return FT_Get_Char_Index(f, character);
  }

  // "U+0041": a character as messages name it.
  static std::string characterName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
  }

  Glyph render(char32_t code) {
    Glyph glyph;
    const int ppem = resolved.pixelsPerEm;
    if (ppem <= 0 || code == core::kNoCharacter) return glyph;  // no character: nothing drawn
    setSize(ppem);
    FT_Face f = face->face.get();
    const FT_UInt index = glyphIndex(code);
    const FT_Int32 flags = FT_LOAD_TARGET_MONO | (slant != 0.0 ? FT_LOAD_NO_BITMAP : 0);
    FT_Error error = FT_Load_Glyph(f, index, flags);
    if (error) error = FT_Load_Glyph(f, index, flags | FT_LOAD_NO_HINTING);
    if (error) {
      throw FontError("Cannot render character " + characterName(code) + " of font " +
                      fontDescription + ": " + errorText(error));
    }
    FT_GlyphSlot slot = f->glyph;
    glyph.advance = static_cast<int>(std::clamp<FT_Pos>((slot->advance.x + 63) >> 6, 0, maxExtent(ppem)));
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box{};
      FT_Outline_Get_CBox(&slot->outline, &box);
      const FT_Pos limit = FT_Pos{2} * maxExtent(ppem) * 64;
      if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) return glyph;  // no ink
    }
    if (slant != 0.0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(slant * 0x10000), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && isHuge(slot->outline)) {
      renderClipped(code, slot->outline, glyph);
      if (embolden) glyph.advance += 1;
      return glyph;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
      if (const FT_Error renderError = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) {
        throw FontError("Cannot render character " + characterName(code) + " of font " +
                        fontDescription + ": " + errorText(renderError));
      }
    }
    if (embolden) {
      // A one-pixel smear keeps the stems even in 1-bit output; the advance grows by a pixel.
      FT_GlyphSlot_Own_Bitmap(slot);
      FT_Bitmap_Embolden(library.get(), &slot->bitmap, 64, 0);
      glyph.advance += 1;
    }
    copyInk(slot, glyph);
    return glyph;
  }

  static bool isHuge(const FT_Outline& outline) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&outline, &box);
    return ((box.xMax - box.xMin) >> 6) * ((box.yMax - box.yMin) >> 6) > kWholeGlyphPixels;
  }

  // Renders only the part of a huge glyph that a cell can show, and counts the ink of every row
  // of the whole glyph from its outline, without a bitmap of its size.
  void renderClipped(char32_t code, FT_Outline& outline, Glyph& glyph) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&outline, &box);
    SpanCounter counter;
    counter.smear = embolden;
    counter.topScanline = static_cast<int>((box.yMax + 63) >> 6) - 1;
    counter.rows.assign(static_cast<std::size_t>(counter.topScanline - (box.yMin >> 6) + 1), 0);
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &SpanCounter::spans;
    params.user = &counter;
    params.clip_box = {-32000, -32000, 32000, 32000};  // spans hold 16-bit columns
    if (FT_Outline_Render(library.get(), &outline, &params) == 0) counter.flush();
    glyph.clipped = true;
    glyph.inkTop = counter.topScanline + 1;
    glyph.inkRows = std::move(counter.rows);

    const int bottom = set->ascent - (kClipTopRow + kClipRows);  // baseline-relative
    glyph.left = kClipLeft;
    glyph.top = set->ascent - kClipTopRow;
    glyph.width = kClipWidth;
    glyph.rows = kClipRows;
    glyph.pitch = kClipWidth / 8;
    glyph.bits.assign(static_cast<std::size_t>(glyph.pitch) * glyph.rows, 0);
    FT_Bitmap target{};
    target.rows = static_cast<unsigned>(kClipRows);
    target.width = static_cast<unsigned>(kClipWidth);
    target.pitch = glyph.pitch;
    target.buffer = glyph.bits.data();
    target.pixel_mode = FT_PIXEL_MODE_MONO;
    target.num_grays = 2;
    FT_Outline_Translate(&outline, -kClipLeft * 64, -bottom * 64);
    if (const FT_Error error = FT_Outline_Get_Bitmap(library.get(), &outline, &target)) {
      throw FontError("Cannot render character " + characterName(code) + " of font " +
                      fontDescription + ": " + errorText(error));
    }
    if (embolden) smearRight(glyph.bits, glyph.pitch, glyph.rows);
  }

  static void copyInk(FT_GlyphSlot slot, Glyph& glyph) {
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(std::min(bitmap.width, 1u << 14));
    glyph.rows = static_cast<int>(std::min(bitmap.rows, 1u << 14));
    glyph.pitch = (glyph.width + 7) / 8;
    glyph.bits.assign(static_cast<std::size_t>(glyph.pitch) * glyph.rows, 0);
    const int pitch = bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO && pitch == glyph.pitch) {
      // Rows as FreeType packs them, top first: one copy (a bitmap font's rows are a byte or two).
      std::copy_n(bitmap.buffer, glyph.bits.size(), glyph.bits.data());
      return;
    }
    for (int r = 0; r < glyph.rows; ++r) {
      const unsigned char* row =
          bitmap.buffer + static_cast<std::ptrdiff_t>(pitch >= 0 ? r : glyph.rows - 1 - r) *
                              std::abs(pitch);
      std::uint8_t* out = &glyph.bits[static_cast<std::size_t>(r) * glyph.pitch];
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        std::copy_n(row, glyph.pitch, out);
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (int c = 0; c < glyph.width; ++c) {
          if (row[c] == 255) out[c >> 3] |= static_cast<std::uint8_t>(0x80 >> (c & 7));  // full coverage only
        }
      }
    }
  }

  const Glyph& glyph(char32_t code) {
    // Capture measures a character and then draws it: the second ask needs no search.
    if (lastGlyph && lastSet == set && lastCode == code) return *lastGlyph;
    const auto found = set->glyphs.find(code);
    lastGlyph = found != set->glyphs.end() ? &found->second : &set->glyphs.emplace(code, render(code)).first->second;
    lastSet = set;
    lastCode = code;
    return *lastGlyph;
  }

  void requireFont() {
    if (!set) setFontRequest(core::FontRequest{});
  }

  void setFontRequest(const core::FontRequest& request) {
    if (lastRequest && *lastRequest == request) return;
    if (!pinnedFile.empty()) return setFileFont(pinnedFile, request);
    if (!request.file.empty()) return setFileFont(request.file, request);
    std::string name = firstCharacters(request.name, 31);
    if (name.empty() && lastRequest) name = resolved.requested;
    const FontMatch match = fontLookup().match(name, request.bold, request.italic);
    codePage = request.codePage;
    select(match.file, match.index, pixelsOf(request), match.embolden, match.slant);
    resolved.requested = name;
    resolved.substituted = match.substituted;
    lastRequest = request;
  }

  void setFileFont(const std::string& file, const core::FontRequest& request) {
    const FT_Long style = openFace(file, 0).face->style_flags;
    codePage = request.codePage;
    select(file, 0, pixelsOf(request), request.bold && !(style & FT_STYLE_FLAG_BOLD),
           request.italic && !(style & FT_STYLE_FLAG_ITALIC) ? kSyntheticSlant : 0.0);
    resolved.requested = resolved.family;
    resolved.substituted = false;
    lastRequest = request;
  }
};

FreeTypeRasterizer::FreeTypeRasterizer(int dpi, FontLookup* lookup)
    : impl_(std::make_unique<Impl>(dpi, lookup)) {}

FreeTypeRasterizer::~FreeTypeRasterizer() = default;

void FreeTypeRasterizer::setFont(const core::FontRequest& request) { impl_->setFontRequest(request); }

void FreeTypeRasterizer::useFontFile(const std::string& path) {
  impl_->openFace(path, 0);
  impl_->pinnedFile = path;
  impl_->lastRequest.reset();
  impl_->setFontRequest(core::FontRequest{});
}

int FreeTypeRasterizer::textWidth(std::u32string_view text) {
  impl_->requireFont();
  int width = 0;
  for (const char32_t c : text) width += impl_->glyph(c).advance;
  return width;
}

int FreeTypeRasterizer::textHeight(std::u32string_view) {
  impl_->requireFont();
  return impl_->set->ascent + impl_->set->descent;
}

void FreeTypeRasterizer::textOut(core::Image& image, int x, int y, std::u32string_view text, core::Shade brush) {
  impl_->requireFont();
  image.fill(x, y, x + textWidth(text), y + textHeight(text), brush);
  const int baseline = y + impl_->set->ascent;
  int pen = x;
  for (const char32_t c : text) {
    const Glyph& g = impl_->glyph(c);
    // Only the part of the glyph that falls inside the image is visited.
    const int left = pen + g.left;
    const int top = baseline - g.top;
    const int firstColumn = std::max(0, -left);
    const int endColumn = std::min(g.width, image.width() - left);
    const int firstRow = std::max(0, -top);
    const int endRow = std::min(g.rows, image.height() - top);
    for (int r = firstRow; r < endRow; ++r) {
      core::Shade* row = image.row(top + r);
      for (int col = firstColumn; col < endColumn; ++col) {
        if (g.ink(r, col)) row[left + col] = core::kBlack;
      }
    }
    pen += g.advance;
  }
}

std::vector<int> FreeTypeRasterizer::inkPerRow(std::u32string_view text) {
  impl_->requireFont();
  std::vector<PlacedGlyph> placed;
  placed.reserve(text.size());
  int pen = 0;
  for (const char32_t c : text) {
    const Glyph& g = impl_->glyph(c);
    placed.push_back({&g, pen, impl_->set->ascent});
    pen += g.advance;
  }
  return lineInkPerRow(placed, pen, textHeight(text));
}

void FreeTypeRasterizer::textRows(std::u32string_view text, int x, int y, int columns,
                                  std::span<core::RowMask> rows) {
  impl_->requireFont();
  std::fill(rows.begin(), rows.end(), core::RowMask());
  int pen = x;
  for (const char32_t c : text) {
    const Glyph& g = impl_->glyph(c);
    addToRows({&g, pen, y + impl_->set->ascent}, 0, columns, rows);
    pen += g.advance;
  }
}

core::GlyphInk FreeTypeRasterizer::glyphInk(char32_t character) {
  impl_->requireFont();
  const Glyph& g = impl_->glyph(character);
  core::GlyphInk ink{g.left, impl_->set->ascent - g.top, std::vector<core::RowMask>(static_cast<std::size_t>(g.rows))};
  addToRows({&g, -g.left, impl_->set->ascent}, ink.top, core::RowMask::kBits, ink.rows);
  return ink;
}

core::GlyphInkSpans FreeTypeRasterizer::glyphInkSpans(char32_t character) {
  impl_->requireFont();
  const Glyph& g = impl_->glyph(character);
  core::GlyphInkSpans spans{impl_->set->ascent - g.top, {}};
  spans.rows.reserve(static_cast<std::size_t>(g.rows));
  for (const auto& [first, last] : inkSpans(g)) {
    spans.rows.push_back(first > last ? core::InkSpan{0, -1} : core::InkSpan{g.left + first, g.left + last});
  }
  return spans;
}

int FreeTypeRasterizer::missingGlyphs(std::u32string_view text) {
  impl_->requireFont();
  int missing = 0;
  for (const char32_t c : text) {
    // Controls (C0, DEL, C1) and codes without a character are expected to draw nothing.
    const bool printable = c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != core::kNoCharacter;
    if (printable && impl_->glyphIndex(c) == 0) ++missing;
  }
  return missing;
}

std::string missingGlyphsNotice(const ResolvedFont& font, int missing, int total) {
  if (missing <= 0) return {};
  return "font \"" + core::quotedText(font.family) + "\" has no glyph for " + std::to_string(missing) + " of " +
         std::to_string(total) + " codes";
}

std::string substitutionNotice(const ResolvedFont& font) {
  if (!font.substituted) return {};
  return "font \"" + core::quotedText(font.requested) + "\" not installed; using \"" +
         core::quotedText(font.family) + "\"";
}

const ResolvedFont& FreeTypeRasterizer::font() const { return impl_->resolved; }

}  // namespace render
