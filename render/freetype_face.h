// What the FreeType font sources share: the face handle, FreeType's error texts, and copying a
// rendered glyph slot into a glyph.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <string>

#include "render/font_error.h"
#include "render/mono_glyph.h"

namespace render {

struct FaceDeleter {
  void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

const char* errorText(FT_Error error);

// The failures every font source reports, `font` named as fontDescription names it.
GlyphError renderFailure(char32_t character, const std::string& font, FT_Error error);
FontError sizeFailure(const std::string& font, FT_Error error);

// The slot's bitmap (1-bit, or 8-bit where only full coverage counts) as the glyph's bits.
void copyInk(FT_GlyphSlot slot, MonoGlyph& glyph);
// The same for the common case, inlined into the glyph loops: a 1-bit bitmap packed as the
// glyph packs it (a bitmap font's, and most hinted outlines') is one copy.
inline void copyGlyphInk(FT_GlyphSlot slot, MonoGlyph& glyph) {
  const FT_Bitmap& bitmap = slot->bitmap;
  const int pitch = static_cast<int>((bitmap.width + 7) / 8);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch != pitch || bitmap.width > (1u << 14) ||
      bitmap.rows > (1u << 14)) {
    return copyInk(slot, glyph);
  }
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.pitch = pitch;
  glyph.bits.assign(static_cast<std::size_t>(pitch) * bitmap.rows, 0);
  std::copy_n(bitmap.buffer, glyph.bits.size(), glyph.bits.data());
}

// A one-pixel smear keeps the stems of a synthetic bold even in 1-bit output; the advance grows
// by a pixel.
void emboldenSlot(FT_Library library, FT_GlyphSlot slot, MonoGlyph& glyph);

class FontSource;

// The sources, each over a face already opened; `file` names the font in messages.
std::unique_ptr<FontSource> scalableSource(FT_Library library, FaceHandle face, const std::string& file);
std::unique_ptr<FontSource> bitmapSource(FT_Library library, FaceHandle face, const std::string& file);
// A BDF font read by the program itself, for one FreeType refuses; nullptr for a file that is no
// BDF. Throws render::FontError naming the file and line where it breaks the format.
std::unique_ptr<FontSource> bdfSource(const std::string& file);

// '"DejaVu Sans" (/usr/share/fonts/.../DejaVuSans.ttf)': a font as messages name it.
std::string fontDescription(FT_Face face, const std::string& file);

}  // namespace render
