// Finding the bitmap fonts of font folders: each PCF or BDF file asked of FreeType for its
// family, style, strike and charset.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <system_error>
#include <tuple>

#include "core/text/path_text.h"
#include "render/font_lookup.h"

namespace render {
namespace {

struct LibraryDeleter {
  void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};

bool isBitmapFontFile(const std::string& name) {
  for (const char* extension : {".pcf", ".pcf.gz", ".bdf", ".bdf.gz"}) {
    if (name.size() > std::strlen(extension) &&
        strcasecmp(name.c_str() + name.size() - std::strlen(extension), extension) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<BitmapFont> bitmapFontsIn(const std::vector<std::string>& folders) {
  std::vector<BitmapFont> fonts;
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) return fonts;
  const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw);
  for (const std::string& folder : folders) {
    for (const std::string& file : core::filesIn(folder)) {
      if (!isBitmapFontFile(file)) continue;
      FT_Face face = nullptr;
      if (FT_New_Face(library.get(), file.c_str(), 0, &face) != 0) continue;
      const std::unique_ptr<FT_FaceRec_, FaceDeleter> held(face);
      if (FT_IS_SCALABLE(face) || face->num_fixed_sizes <= 0 || !face->family_name) continue;
      const char* encoding = nullptr;
      const char* registry = nullptr;
      std::string charset;
      if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && encoding && registry) {
        charset = std::string(registry) + "-" + encoding;
      }
      fonts.push_back({face->family_name, face->style_name ? face->style_name : "", face->available_sizes[0].height,
                       charset, file});
    }
  }
  std::sort(fonts.begin(), fonts.end(), [](const BitmapFont& a, const BitmapFont& b) {
    const int family = strcasecmp(a.family.c_str(), b.family.c_str());
    if (family != 0) return family < 0;
    return std::tie(a.pixels, a.style, a.file) < std::tie(b.pixels, b.style, b.file);
  });
  return fonts;
}

}  // namespace render
