// Where the rasterizer's glyphs come from: one face of a font file. A scalable face is drawn at
// any size from its outlines; a bitmap font (PCF, BDF) from its strikes, each at its own size.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/text/code_page.h"
#include "core/font/font_charset.h"
#include "core/font/text_rasterizer.h"
#include "render/mono_glyph.h"

struct FT_LibraryRec_;

namespace render {

// How a glyph is asked for: the size a source took (see sizeFor), a synthetic bold and slant,
// and the page whose bytes a symbol font or a font of a code page's charset is read by.
struct SourceStyle {
  int pixelsPerEm = 0;
  bool embolden = false;
  double slant = 0.0;
  core::CodePageId codePage = core::CodePageId::Cp1251;
};

// The cell of a size: ascent and descent in pixels, each at most a few times the size.
struct SourceMetrics {
  int ascent = 0;
  int descent = 0;
};

// Is handed each run of ink of a glyph: its row, counted in rows above the baseline as
// MonoGlyph::inkRows are, and its columns from the pen.
using SourceRunVisitor = std::function<void(int rowAboveBaseline, core::InkSpan run)>;

class FontSource {
 public:
  virtual ~FontSource() = default;

  // A bitmap font: its glyphs have the sizes of its strikes only.
  virtual bool fixedSize() const = 0;
  // The size a request of `pixelsPerEm` is drawn at: itself, or a bitmap font's nearest strike.
  virtual int sizeFor(int pixelsPerEm) const = 0;
  // Whether a slant can be synthesised (from outlines).
  virtual bool slants() const = 0;
  virtual SourceMetrics metrics(int pixelsPerEm) = 0;
  // Whether the face has a glyph for the character (read in `page` where the face needs it).
  virtual bool hasGlyph(char32_t character, core::CodePageId page) const = 0;
  // The glyph, with `ascent` the cell's (a huge glyph keeps only what a cell can show).
  // Throws render::FontError naming the character and the font.
  virtual MonoGlyph render(char32_t character, const SourceStyle& style, int ascent) = 0;
  // Hands `visit` every run of ink of a glyph that `render` kept only in part
  // (MonoGlyph::clipped), over the whole glyph, counted from its outline as MonoGlyph::inkRows
  // are. Only outlines are ever that large.
  virtual void visitWholeInk(char32_t, const SourceStyle&, const SourceRunVisitor&) {}

  virtual std::string family() const = 0;
  virtual std::string styleName() const = 0;  // "Bold Oblique"
  // How the face numbers its glyphs (a scalable face: by Unicode).
  virtual const core::FontCharset& charset() const;
  virtual long styleFlags() const = 0;  // FreeType's FT_STYLE_FLAG_*
};

// The face `index` of a font file: a scalable source or a bitmap one. Throws render::FontError
// naming the file when FreeType cannot read it, or it is neither.
std::unique_ptr<FontSource> openFontSource(FT_LibraryRec_* library, const std::string& file, int index);

// No real font's cell, advance or glyph comes near this many pixels; a damaged font's claims
// are cut to it so that nothing drawn from it can grow without bound.
constexpr int maxExtent(int pixelsPerEm) { return 8 * pixelsPerEm + 64; }

}  // namespace render
