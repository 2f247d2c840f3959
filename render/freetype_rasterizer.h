// The text rasterizer on FreeType: monochrome glyphs from a font source (font_source.h: a
// scalable face at any size, its cell from the font's Windows metrics; a bitmap font from its
// strikes, each at its own size), sizes in points at a given resolution, fonts found through
// fontconfig, glyphs cached per face, size and style.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/font/font_charset.h"
#include "core/font/text_rasterizer.h"

namespace render {

class FontLookup;

// What setFont resolved a request to.
using ResolvedFont = core::FontFacts;
using UnreadableGlyph = core::UnreadableGlyph;

class FreeTypeRasterizer final : public core::TextRasterizer {
 public:
  // `lookup` may be shared between rasterizers; it must outlive them. Without one, the
  // rasterizer creates its own on the first family lookup. Sizes in points are drawn at the
  // resolution each request names.
  explicit FreeTypeRasterizer(FontLookup* lookup = nullptr);
  ~FreeTypeRasterizer() override;
  FreeTypeRasterizer(const FreeTypeRasterizer&) = delete;
  FreeTypeRasterizer& operator=(const FreeTypeRasterizer&) = delete;

  void setFont(const core::FontRequest& request) override;
  // From now on renders this font file's first face whatever family a request names (size and
  // style still apply to a scalable font; a missing bold or italic is synthesised, italic only
  // from outlines). Throws render::FontError naming the file when it is no font FreeType can
  // read, or neither scalable nor a bitmap font.
  void useFontFile(const std::string& path);

  int textWidth(std::u32string_view text) override;
  int textHeight(std::u32string_view text) override;
  void textOut(core::Image& image, int x, int y, std::u32string_view text, core::Shade brush) override;
  std::vector<int> inkPerRow(std::u32string_view text) override;
  void textRows(std::u32string_view text, int x, int y, int columns,
                std::span<core::RowMask> rows) override;
  core::GlyphInk glyphInk(char32_t character) override;
  core::GlyphInkSpans glyphInkSpans(char32_t character) override;
  bool visitInkRuns(char32_t character, const core::InkRunVisitor& visit) override;
  core::FontFacts fontFacts() override;
  int missingGlyphs(std::u32string_view text) override;
  // Each drawn empty (no ink, no advance) instead of failing what draws it.
  std::vector<core::UnreadableGlyph> unreadableGlyphs() override;
  using core::TextRasterizer::textOut;

  const ResolvedFont& font() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
