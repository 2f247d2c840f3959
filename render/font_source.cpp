/*
 * Opens a font file with FreeType and picks the glyph source by what the face offers: outlines
 * first, then strikes, and for a file FreeType refuses, the program's own BDF reader.
 */
#include "render/font_source.h"

#include "core/text/error.h"
#include "render/font_error.h"
#include "render/font_file.h"
#include "render/freetype_face.h"

namespace render {

const core::FontCharset& FontSource::charset() const {
  static const core::FontCharset unicode;
  return unicode;
}

std::unique_ptr<FontSource> openFontSource(FT_LibraryRec_* library, const std::string& file, int index) {
  checkFontFile(file, index);
  FT_Face raw = nullptr;
  if (const FT_Error error = FT_New_Face(library, file.c_str(), index, &raw)) {
    // A BDF FreeType refuses may still be one the program reads itself (u8g2's icon fonts).
    if (index == 0) {
      // Null means no BDF, and FreeType's own error is then reported.
      if (auto source = bdfSource(file)) return source;
    }
    throw FontError("Cannot open font file " + core::quotedText(file) + ": " + errorText(error));
  }
  // Owned from here on, so the throw below releases the face too.
  FaceHandle face(raw);
  if (FT_IS_SCALABLE(raw)) return scalableSource(library, std::move(face), file);
  if (raw->num_fixed_sizes > 0) return bitmapSource(library, std::move(face), file);
  throw FontError("Cannot use font file " + core::quotedText(file) + ": it is neither a scalable nor a bitmap font");
}

}  // namespace render
