// The source of a bitmap font (PCF, BDF, gzipped or not): glyphs from its strikes, each at its
// own size, the cell from its FONT_ASCENT and FONT_DESCENT. A font whose charset is a code page
// (Terminus's cp1251 files) has no Unicode map: its glyphs are found by that page's bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <strings.h>

#include "core/text_rasterizer.h"
#include "render/font_error.h"
#include "render/font_source.h"
#include "render/freetype_face.h"

namespace render {
namespace {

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

class BitmapSource final : public FontSource {
 public:
  BitmapSource(FT_Library library, FaceHandle face, const std::string& file)
      : library_(library), face_(std::move(face)), description_(fontDescription(face_.get(), file)) {
    FT_Face f = face_.get();
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0 && f->num_charmaps > 0) {
      FT_Set_Charmap(f, f->charmaps[0]);
      byteCoded_ = true;
      bytePage_ = pageOfCharset(f);
    }
  }

  bool fixedSize() const override { return true; }
  int sizeFor(int pixelsPerEm) const override { return face_->available_sizes[nearestStrike(pixelsPerEm)].height; }
  bool slants() const override { return false; }

  SourceMetrics metrics(int ppem) override {
    SourceMetrics metrics;
    if (ppem <= 0) return metrics;
    setSize(ppem);
    FT_Face f = face_.get();
    BDF_PropertyRec ascent{}, descent{};
    if (FT_Get_BDF_Property(f, "FONT_ASCENT", &ascent) == 0 && FT_Get_BDF_Property(f, "FONT_DESCENT", &descent) == 0 &&
        ascent.type == BDF_PROPERTY_TYPE_INTEGER && descent.type == BDF_PROPERTY_TYPE_INTEGER) {
      metrics.ascent = static_cast<int>(ascent.u.integer);
      metrics.descent = static_cast<int>(descent.u.integer);
    } else {
      metrics.ascent = static_cast<int>(f->size->metrics.ascender >> 6);
      metrics.descent = static_cast<int>(-(f->size->metrics.descender >> 6));
    }
    metrics.ascent = std::clamp(metrics.ascent, 0, maxExtent(ppem));
    metrics.descent = std::clamp(metrics.descent, 0, maxExtent(ppem));
    return metrics;
  }

  bool hasGlyph(char32_t character, core::CodePageId page) const override { return glyphIndex(character, page) != 0; }

  MonoGlyph render(char32_t code, const SourceStyle& style, int) override {
    MonoGlyph glyph;
    const int ppem = style.pixelsPerEm;
    if (ppem <= 0 || code == core::kNoCharacter) return glyph;  // no character: nothing drawn
    setSize(ppem);
    FT_Face f = face_.get();
    if (const FT_Error error = FT_Load_Glyph(f, glyphIndex(code, style.codePage), FT_LOAD_TARGET_MONO)) {
      throw renderFailure(code, description_, error);
    }
    FT_GlyphSlot slot = f->glyph;
    glyph.advance = static_cast<int>(std::clamp<FT_Pos>((slot->advance.x + 63) >> 6, 0, maxExtent(ppem)));
    if (style.embolden) emboldenSlot(library_, slot, glyph);
    copyGlyphInk(slot, glyph);
    return glyph;
  }

  std::string family() const override { return face_->family_name ? face_->family_name : ""; }
  std::string styleName() const override { return face_->style_name ? face_->style_name : ""; }
  long styleFlags() const override { return face_->style_flags; }

 private:
  // The strike whose height is nearest to `pixels`.
  int nearestStrike(int pixels) const {
    const FT_Face f = face_.get();
    int best = 0;
    for (int i = 1; i < f->num_fixed_sizes; ++i) {
      if (std::abs(f->available_sizes[i].height - pixels) < std::abs(f->available_sizes[best].height - pixels)) best = i;
    }
    return best;
  }

  void setSize(int ppem) {
    if (size_ == ppem) return;
    if (const FT_Error error = FT_Select_Size(face_.get(), nearestStrike(ppem))) {
      throw sizeFailure(description_, error);
    }
    size_ = ppem;
  }

  FT_UInt glyphIndex(char32_t character, core::CodePageId page) const {
    if (character == core::kNoCharacter) return 0;
    if (!byteCoded_) return FT_Get_Char_Index(face_.get(), character);
    // The font's own page, or the chosen one when its charset is none of ours.
    const auto byte = core::codePage(bytePage_.value_or(page)).fromUnicode(character);
    return byte ? FT_Get_Char_Index(face_.get(), *byte) : 0;
  }

  FT_Library library_;
  FaceHandle face_;
  std::string description_;
  bool byteCoded_ = false;
  std::optional<core::CodePageId> bytePage_;
  int size_ = -1;  // the strike last selected
};

}  // namespace

std::unique_ptr<FontSource> bitmapSource(FT_Library library, FaceHandle face, const std::string& file) {
  return std::make_unique<BitmapSource>(library, std::move(face), file);
}

}  // namespace render
