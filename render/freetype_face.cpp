/*
 * Turns FreeType's error codes into messages and its rendered slots into glyphs of one bit per
 * pixel, top row first and the leftmost pixel in a byte's highest bit. emboldenSlot changes the
 * slot's bitmap, so it has to run before copyInk for the smear to reach the glyph, and after the
 * advance is set, since it adds to it.
 */
#include "render/freetype_face.h"

#include FT_BITMAP_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/text/error.h"

namespace render {

// FreeType's error list is included again here, with macros that turn it into a switch with one
// case per code; its include guard must be undefined first, or the list would expand to nothing.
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

GlyphError renderFailure(char32_t character, const std::string& font, FT_Error error) {
  char name[16];  // "U+0041"
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return GlyphError("Cannot render character " + std::string(name) + " of font " + font + ": " + errorText(error),
                    errorText(error));
}

FontError sizeFailure(const std::string& font, FT_Error error) {
  return FontError("Cannot size font " + font + ": " + errorText(error));
}

void copyInk(FT_GlyphSlot slot, MonoGlyph& glyph) {
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // Cut to 16384 pixels each way; a row takes whole bytes, so 10 pixels need 2.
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
    // A negative pitch means the bottom row comes first: of 10 rows, row 0 then lies 9 pitches in.
    const unsigned char* row =
        bitmap.buffer + static_cast<std::ptrdiff_t>(pitch >= 0 ? r : glyph.rows - 1 - r) * std::abs(pitch);
    std::uint8_t* out = &glyph.bits[static_cast<std::size_t>(r) * glyph.pitch];
    // Grey and colour bitmaps (embedded strikes, colour emoji) are ink where at least half
    // covered: grey levels from half their range up, colour where its alpha is half or more.
    const auto ink = [&](int c) { out[c >> 3] |= static_cast<std::uint8_t>(0x80 >> (c & 7)); };
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        std::copy_n(row, glyph.pitch, out);
        break;
      case FT_PIXEL_MODE_GRAY:
        for (int c = 0; c < glyph.width; ++c) {
          if (row[c] >= (bitmap.num_grays > 1 ? (bitmap.num_grays + 1) / 2 : 128)) ink(c);
        }
        break;
      case FT_PIXEL_MODE_GRAY2:
        for (int c = 0; c < glyph.width; ++c) {
          // Four pixels a byte, leftmost highest: pixel 5 is in byte 1, shifted right by 4.
          if ((row[c >> 2] >> (6 - 2 * (c & 3)) & 3) >= 2) ink(c);
        }
        break;
      case FT_PIXEL_MODE_GRAY4:
        for (int c = 0; c < glyph.width; ++c) {
          if ((row[c >> 1] >> (4 - 4 * (c & 1)) & 15) >= 8) ink(c);
        }
        break;
      case FT_PIXEL_MODE_BGRA:
        for (int c = 0; c < glyph.width; ++c) {
          if (row[4 * c + 3] >= 128) ink(c);
        }
        break;
      default:
        break;  // LCD bitmaps are never asked for
    }
  }
}

void emboldenSlot(FT_Library library, FT_GlyphSlot slot, MonoGlyph& glyph) {
  // The slot must own its bitmap before it is changed in place. 64 is one pixel in FreeType's 26.6
  // units, widening only; the height stays.
  FT_GlyphSlot_Own_Bitmap(slot);
  FT_Bitmap_Embolden(library, &slot->bitmap, 64, 0);
  glyph.advance += 1;
}

std::string fontDescription(FT_Face face, const std::string& file) {
  return "\"" + core::quotedText(face->family_name ? face->family_name : "") + "\" (" + core::quotedText(file) + ")";
}

}  // namespace render
