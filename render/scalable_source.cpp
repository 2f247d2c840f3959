// The source of a scalable font: glyphs from outlines at any size, hinted for 1-bit output, the
// cell from the font's Windows metrics.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/font/text_rasterizer.h"
#include "render/font_error.h"
#include "render/font_source.h"
#include "render/freetype_face.h"
#include "render/outline_runs.h"

namespace render {
namespace {

// A glyph of more pixels than this is far larger than any cell (at most 256 x 255 pixels,
// drawn at offsets -128 ... 128): only the part a cell can show is kept.
constexpr long kWholeGlyphPixels = 1L << 20;
// That part: pen columns -8 ... 255 (the byte left of the pen feeds a smeared bold column 0)
// and cell rows -128 ... 382.
constexpr int kClipLeft = -8;
constexpr int kClipWidth = 264;
constexpr int kClipTopRow = -128;
constexpr int kClipRows = 511;

// Adds up the ink of runs per row: from an outline swept at pixel centres, or from AA spans
// (where coverage of half a pixel or more counts as ink, as the 1-bit rasterizer samples pixel
// centres); with `smear`, each run grows one pixel right. With `visit`, each run is handed on
// instead.
struct SpanCounter {
  std::vector<int> rows;
  const SourceRunVisitor* visit = nullptr;
  int topScanline = 0;
  bool smear = false;
  int runY = 0;
  int runStart = 0;
  int runEnd = -1;  // no run yet

  void flush() {
    if (runEnd < runStart) return;
    const int index = topScanline - runY;
    if (visit) {
      (*visit)(runY + 1, {runStart, runEnd - 1});
    } else if (index >= 0 && index < static_cast<int>(rows.size())) {
      rows[static_cast<std::size_t>(index)] += runEnd - runStart;
    }
    runEnd = runStart - 1;
  }
  // Pixels [start, end) of scanline y are ink.
  void add(int y, int start, int end) {
    // Columns within ±32000, as the anti-aliased sweep clips them: no cell comes near the rest.
    start = std::clamp(start, -32000, 32000), end = std::clamp(end + (smear ? 1 : 0), -32000, 32000);
    if (y == runY && runEnd >= runStart && start <= runEnd) {
      runEnd = std::max(runEnd, end);
      return;
    }
    flush();
    runY = y, runStart = start, runEnd = end;
  }
  static void spans(int y, int count, const FT_Span* spans, void* user) {
    auto& counter = *static_cast<SpanCounter*>(user);
    for (int i = 0; i < count; ++i) {
      if (spans[i].coverage >= 128) counter.add(y, spans[i].x, spans[i].x + spans[i].len);
    }
  }
  static void run(void* user, int y, int first, int last) { static_cast<SpanCounter*>(user)->add(y, first, last + 1); }
};

bool isHuge(const FT_Outline& outline) {
  FT_BBox box{};
  FT_Outline_Get_CBox(&outline, &box);
  return ((box.xMax - box.xMin) >> 6) * ((box.yMax - box.yMin) >> 6) > kWholeGlyphPixels;
}

class ScalableSource final : public FontSource {
 public:
  ScalableSource(FT_Library library, FaceHandle face, const std::string& file)
      : library_(library), face_(std::move(face)), description_(fontDescription(face_.get(), file)) {
    if (FT_Select_Charmap(face_.get(), FT_ENCODING_UNICODE) != 0) FT_Select_Charmap(face_.get(), FT_ENCODING_MS_SYMBOL);
  }

  bool fixedSize() const override { return false; }
  int sizeFor(int pixelsPerEm) const override { return pixelsPerEm; }
  bool slants() const override { return true; }

  // The cell as Windows sizes it: the OS/2 Windows ascent and descent, scaled and rounded;
  // the horizontal header's when both are 0. Scaled in 26.6 as FreeType scales its own metrics,
  // then rounded: a scale rounded to whole pixels first would take 15.5 pixels for 15.
  SourceMetrics metrics(int ppem) override {
    SourceMetrics metrics;
    if (ppem <= 0) return metrics;
    FT_Face f = face_.get();
    const FT_Long scale = FT_DivFix(static_cast<FT_Long>(ppem) * 64, f->units_per_EM ? f->units_per_EM : 2048);
    const auto pixels = [&](long units) { return static_cast<int>((FT_MulFix(units, scale) + 32) >> 6); };
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
      metrics.ascent = pixels(os2->usWinAscent);
      metrics.descent = pixels(std::abs(static_cast<FT_Short>(os2->usWinDescent)));
    } else {
      metrics.ascent = pixels(f->ascender);
      metrics.descent = pixels(-static_cast<long>(f->descender));
    }
    metrics.ascent = std::clamp(metrics.ascent, 0, maxExtent(ppem));
    metrics.descent = std::clamp(metrics.descent, 0, maxExtent(ppem));
    return metrics;
  }

  bool hasGlyph(char32_t character, core::CodePageId page) const override { return glyphIndex(character, page) != 0; }

  MonoGlyph render(char32_t code, const SourceStyle& style, int ascent) override {
    MonoGlyph glyph;
    FT_GlyphSlot slot = load(code, style, glyph.advance);
    if (!slot) return glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && isHuge(slot->outline)) {
      renderClipped(code, slot->outline, glyph, style.embolden, ascent);
      if (style.embolden) glyph.advance += 1;
      return glyph;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
      if (const FT_Error renderError = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) fail(code, renderError);
    }
    if (style.embolden) emboldenSlot(library_, slot, glyph);
    copyGlyphInk(slot, glyph);
    return glyph;
  }

  void visitWholeInk(char32_t code, const SourceStyle& style, const SourceRunVisitor& visit) override {
    int advance = 0;
    FT_GlyphSlot slot = load(code, style, advance);
    if (slot && slot->format == FT_GLYPH_FORMAT_OUTLINE) countInk(slot->outline, style.embolden, &visit);
  }

  std::string family() const override { return face_->family_name ? face_->family_name : ""; }
  std::string styleName() const override { return face_->style_name ? face_->style_name : ""; }
  long styleFlags() const override { return face_->style_flags; }

 private:
  [[noreturn]] void fail(char32_t code, FT_Error error) const {
    throw renderFailure(code, description_, error);
  }

  void setSize(int ppem) {
    if (size_ == ppem) return;
    if (const FT_Error error = FT_Set_Pixel_Sizes(face_.get(), 0, static_cast<FT_UInt>(ppem))) {
      throw sizeFailure(description_, error);
    }
    size_ = ppem;
  }

  // A symbol font's cmap holds its characters at 0xF000 + the byte code of the page, as Windows
  // draws them, or at the byte code itself; any other font is looked up by Unicode.
  FT_UInt glyphIndex(char32_t character, core::CodePageId page) const {
    if (character == core::kNoCharacter) return 0;
    FT_Face f = face_.get();
    if (f->charmap && f->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
      const auto byte = core::codePage(page).fromUnicode(character);
      if (!byte) return 0;
      if (const FT_UInt index = FT_Get_Char_Index(f, 0xF000u + *byte)) return index;
      return FT_Get_Char_Index(f, *byte);
    }
    return FT_Get_Char_Index(f, character);
  }

  // Loads the glyph into the face's slot as `render` draws it, its advance into `advance`;
  // nullptr when there is nothing to draw.
  FT_GlyphSlot load(char32_t code, const SourceStyle& style, int& advance) {
    const int ppem = style.pixelsPerEm;
    if (ppem <= 0 || code == core::kNoCharacter) return nullptr;  // no character: nothing drawn
    setSize(ppem);
    FT_Face f = face_.get();
    const FT_UInt index = glyphIndex(code, style.codePage);
    const FT_Int32 flags = FT_LOAD_TARGET_MONO | (style.slant != 0.0 ? FT_LOAD_NO_BITMAP : 0);
    FT_Error error = FT_Load_Glyph(f, index, flags);
    if (error) error = FT_Load_Glyph(f, index, flags | FT_LOAD_NO_HINTING);
    if (error) fail(code, error);
    FT_GlyphSlot slot = f->glyph;
    advance = static_cast<int>(std::clamp<FT_Pos>((slot->advance.x + 63) >> 6, 0, maxExtent(ppem)));
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box{};
      FT_Outline_Get_CBox(&slot->outline, &box);
      const FT_Pos limit = FT_Pos{2} * maxExtent(ppem) * 64;
      if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) return nullptr;  // no ink
    }
    if (style.slant != 0.0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(style.slant * 0x10000), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    return slot;
  }

  // The ink of every row of the outline, without a bitmap of its size; with `visit`, its runs
  // handed on instead.
  SpanCounter countInk(FT_Outline& outline, bool embolden, const SourceRunVisitor* visit) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&outline, &box);
    SpanCounter counter;
    counter.smear = embolden;
    counter.topScanline = static_cast<int>((box.yMax + 63) >> 6) - 1;
    if (!visit) counter.rows.assign(static_cast<std::size_t>(counter.topScanline - (box.yMin >> 6) + 1), 0);
    counter.visit = visit;
    // Swept at pixel centres where the outline allows (it is several times faster than the
    // anti-aliased sweep FreeType makes, and samples as its 1-bit rasterizer does).
    if (sweeper_.sweep(outline, &SpanCounter::run, &counter)) {
      counter.flush();
    } else {
      FT_Raster_Params params{};
      params.source = &outline;
      params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
      params.gray_spans = &SpanCounter::spans;
      params.user = &counter;
      params.clip_box = {-32000, -32000, 32000, 32000};  // spans hold 16-bit columns
      if (FT_Outline_Render(library_, &outline, &params) == 0) counter.flush();
    }
    return counter;
  }

  // Renders only the part of a huge glyph that a cell can show, and counts the ink of every row
  // of the whole glyph.
  void renderClipped(char32_t code, FT_Outline& outline, MonoGlyph& glyph, bool embolden, int ascent) {
    SpanCounter counter = countInk(outline, embolden, nullptr);
    glyph.clipped = true;
    glyph.inkTop = counter.topScanline + 1;
    glyph.inkRows = std::move(counter.rows);

    const int bottom = ascent - (kClipTopRow + kClipRows);  // baseline-relative
    glyph.left = kClipLeft;
    glyph.top = ascent - kClipTopRow;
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
    if (const FT_Error error = FT_Outline_Get_Bitmap(library_, &outline, &target)) fail(code, error);
    if (embolden) smearRight(glyph.bits, glyph.pitch, glyph.rows);
  }

  FT_Library library_;
  FaceHandle face_;
  std::string description_;
  int size_ = -1;  // the size last set on the face
  OutlineSweeper sweeper_;
};

}  // namespace

std::unique_ptr<FontSource> scalableSource(FT_Library library, FaceHandle face, const std::string& file) {
  return std::make_unique<ScalableSource>(library, std::move(face), file);
}

}  // namespace render
