// The source of a bitmap font (PCF, BDF, gzipped or not, and Windows .fon): glyphs from its
// strikes, each at its own size, the cell from its FONT_ASCENT and FONT_DESCENT. A font numbered
// by the bytes of a charset (Terminus's cp1251 and pt154 files, a .fon of charset 204) has no
// Unicode map: its glyphs are found by their characters in that charset.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <strings.h>

#include "core/font/font_charset.h"
#include "core/font/text_rasterizer.h"
#include "render/font_error.h"
#include "render/font_source.h"
#include "render/freetype_face.h"

namespace render {
namespace {

// The charset a byte-numbered font names: a BDF or PCF font's registry and encoding, a Windows
// font's charset byte.
core::FontCharset charsetOf(FT_Face face) {
  const char* encoding = nullptr;
  const char* registry = nullptr;
  if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0) {
    return core::bdfCharset(registry ? registry : "", encoding ? encoding : "");
  }
  FT_WinFNT_HeaderRec header{};
  if (FT_Get_WinFNT_Header(face, &header) == 0) return core::windowsFontCharset(header.charset);
  return core::bdfCharset("", "");
}

class BitmapSource final : public FontSource {
 public:
  BitmapSource(FT_Library library, FaceHandle face, const std::string& file)
      : library_(library), face_(std::move(face)), description_(fontDescription(face_.get(), file)) {
    FT_Face f = face_.get();
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0 && f->num_charmaps > 0) {
      FT_Set_Charmap(f, f->charmaps[0]);
      charset_ = charsetOf(f);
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
    // A colour font's strikes (emoji) come in colour: their alpha says where the ink is.
    const FT_Int32 flags = FT_LOAD_TARGET_MONO | (FT_HAS_COLOR(f) ? FT_LOAD_COLOR : 0);
    if (const FT_Error error = FT_Load_Glyph(f, glyphIndex(code, style.codePage), flags)) {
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
  const core::FontCharset& charset() const override { return charset_; }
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
    if (charset_.kind == core::FontCharset::Kind::Unicode) return FT_Get_Char_Index(face_.get(), character);
    // By the character's byte in the font's charset; a font of no readable charset by the code
    // the character has in the chosen page.
    const auto byte = charset_.kind == core::FontCharset::Kind::Bytes ? charset_.byteOf(character)
                                                                      : core::codePage(page).fromUnicode(character);
    return byte ? FT_Get_Char_Index(face_.get(), *byte) : 0;
  }

  FT_Library library_;
  FaceHandle face_;
  std::string description_;
  core::FontCharset charset_;  // Unicode, unless the font numbers its glyphs in bytes
  int size_ = -1;  // the strike last selected
};

}  // namespace

std::unique_ptr<FontSource> bitmapSource(FT_Library library, FaceHandle face, const std::string& file) {
  return std::make_unique<BitmapSource>(library, std::move(face), file);
}

}  // namespace render
