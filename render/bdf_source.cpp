// The source of a BDF font that FreeType refuses but the program's own reader takes: u8g2's
// icon fonts and others that have neither CHARS nor ENDFONT, as u8g2's converter reads them.
// Glyphs come from the text itself, at the font's one size, numbered as its charset says; a
// code given twice takes its last glyph, as FreeType does with the fonts it reads.
#include <algorithm>
#include <unordered_map>

#include "core/formats/bdf_font.h"
#include "core/text/error.h"
#include "core/text/file_io.h"
#include "core/font/font_charset.h"
#include "render/font_error.h"
#include "render/font_source.h"

namespace render {
namespace {

// "icons" of ".../icons.bdf": what names a font that names no family.
std::string fileStem(const std::string& file) {
  std::string name = file.substr(file.find_last_of('/') + 1);
  return name.substr(0, name.find('.'));
}

class BdfSource final : public FontSource {
 public:
  BdfSource(std::string text, const std::string& file) : text_(std::move(text)), font_(parse(text_, file)) {
    charset_ = core::bdfCharset(font_.property("CHARSET_REGISTRY"), font_.property("CHARSET_ENCODING"));
    for (std::size_t i = 0; i < font_.glyphs.size(); ++i) byEncoding_[font_.glyphs[i].encoding] = i;
    ascent_ = std::clamp<std::int64_t>(font_.integerProperty("FONT_ASCENT").value_or(font_.boxHeight + font_.boxBottom),
                                       0, 4096);
    descent_ = std::clamp<std::int64_t>(font_.integerProperty("FONT_DESCENT").value_or(-font_.boxBottom), 0, 4096);
    size_ = font_.pixelSize().value_or(static_cast<int>(ascent_ + descent_));
    family_ = font_.family();
    if (family_.empty()) family_ = fileStem(file);
    style_ = std::string(font_.bold() ? "Bold" : "") + (font_.italic() ? (font_.bold() ? " Italic" : "Italic") : "");
    if (style_.empty()) style_ = "Regular";
  }

  bool fixedSize() const override { return true; }
  int sizeFor(int) const override { return size_; }
  bool slants() const override { return false; }
  SourceMetrics metrics(int) override { return {static_cast<int>(ascent_), static_cast<int>(descent_)}; }
  bool hasGlyph(char32_t character, core::CodePageId page) const override { return find(character, page) != nullptr; }

  MonoGlyph render(char32_t character, const SourceStyle& style, int) override {
    MonoGlyph glyph;
    const core::BdfGlyph* found = find(character, style.codePage);
    if (!found) return glyph;
    const core::BdfGlyph& g = *found;
    glyph.advance = static_cast<int>(std::clamp<std::int64_t>(font_.advanceOf(g), 0, maxExtent(size_)));
    glyph.left = static_cast<int>(std::clamp<std::int64_t>(font_.left(g), -4096, 4096));
    glyph.top = static_cast<int>(std::clamp<std::int64_t>(font_.bottom(g) + font_.height(g), -8192, 8192));
    glyph.width = static_cast<int>(font_.width(g)) + (style.embolden ? 1 : 0);
    glyph.rows = static_cast<int>(font_.height(g));
    glyph.pitch = (glyph.width + 7) / 8;
    glyph.bits.assign(static_cast<std::size_t>(glyph.pitch) * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; ++y) {
      for (int x = 0; x < font_.width(g); ++x) {
        if (font_.pixel(g, x, y)) glyph.bits[static_cast<std::size_t>(y) * glyph.pitch + x / 8] |= 0x80 >> (x % 8);
      }
    }
    if (style.embolden) {
      smearRight(glyph.bits, glyph.pitch, glyph.rows);
      glyph.advance += 1;
    }
    return glyph;
  }

  std::string family() const override { return family_; }
  std::string styleName() const override { return style_; }
  long styleFlags() const override { return (font_.bold() ? 2 : 0) | (font_.italic() ? 1 : 0); }  // FT_STYLE_FLAG_*
  const core::FontCharset& charset() const override { return charset_; }

 private:
  static core::BdfFont parse(const std::string& text, const std::string& file) {
    try {
      return core::parseBdf(text);
    } catch (const core::Error& error) {
      throw FontError("Cannot open font file " + core::quotedText(file) + ": " + error.what());
    }
  }

  // The glyph of a character: by Unicode, by its byte in the font's charset, or by its code in
  // the chosen page where the charset has no characters of its own.
  const core::BdfGlyph* find(char32_t character, core::CodePageId page) const {
    if (character == core::kNoCharacter) return nullptr;
    std::optional<std::int64_t> encoding;
    switch (charset_.kind) {
      case core::FontCharset::Kind::Unicode:
        encoding = character;
        break;
      case core::FontCharset::Kind::Bytes:
        if (const auto byte = charset_.byteOf(character)) encoding = *byte;
        break;
      case core::FontCharset::Kind::AsCodes:
        if (const auto code = core::codePage(page).fromUnicode(character)) encoding = *code;
        break;
    }
    if (!encoding) return nullptr;
    const auto found = byEncoding_.find(*encoding);
    return found == byEncoding_.end() ? nullptr : &font_.glyphs[found->second];
  }

  std::string text_;  // what the glyphs' rows point into
  core::BdfFont font_;
  core::FontCharset charset_;
  std::unordered_map<std::int64_t, std::size_t> byEncoding_;  // the last glyph of each code
  std::int64_t ascent_ = 0, descent_ = 0;
  int size_ = 0;
  std::string family_, style_;
};

}  // namespace

std::unique_ptr<FontSource> bdfSource(const std::string& file) {
  std::string text = core::readFile(file);
  if (!text.starts_with("STARTFONT")) return nullptr;
  return std::make_unique<BdfSource>(std::move(text), file);
}

}  // namespace render
