// What the engine asks of the platform's text drawing. Text is Unicode code points; a code of
// the page without a character there is kNoCharacter, which draws nothing and has no width.
#pragma once

#include <functional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "core/text/code_page.h"
#include "core/font/font_charset.h"
#include "core/font/image.h"
#include "core/document/row_mask.h"

namespace core {

struct Settings;

inline constexpr char32_t kNoCharacter = 0xFFFF;  // a noncharacter: no font has a glyph for it

struct FontRequest {
  std::string name;  // family name, UTF-8; the first 31 characters count; empty keeps the face
  int size = 12;     // points, or pixels per em when `pixels`
  bool bold = false;
  bool italic = false;
  bool pixels = false;
  CodePageId codePage = CodePageId::Cp1251;  // a symbol font's glyphs are looked up by its bytes
  std::string file{};  // a font file to render instead of looking `name` up
  int dpi = 96;        // the screen a size in points is drawn for

  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// The font the settings name.
FontRequest fontRequest(const Settings& settings);

// Where a character's ink lies when textOut draws it alone with the cell's top-left at (0, 0):
// rows[i] is line row `top` + i (negative above the cell), bit j of it column `left` + j.
struct GlyphInk {
  int left = 0;
  int top = 0;
  std::vector<RowMask> rows;
};

// The same more cheaply: for each line row from `top` on, its leftmost and rightmost ink
// column (first > last: a row without ink).
struct InkSpan {
  int first;
  int last;
};
struct GlyphInkSpans {
  int top = 0;
  std::vector<InkSpan> rows;
};
// Is handed each run of ink of a glyph: its line row (as GlyphInk counts them) and its columns.
using InkRunVisitor = std::function<void(int lineRow, InkSpan run)>;

// What a font request resolved to: what the front ends say of the font they draw with.
struct FontFacts {
  std::string family;        // the face's family name
  std::string requested;     // the family asked for (first 31 characters)
  bool substituted = false;  // no installed family has the requested name
  int pixelsPerEm = 0;
  int ascent = 0;
  int descent = 0;
  bool fixedSize = false;  // a bitmap font's strike: its own pixel size, whatever size is asked
  FontCharset charset;     // how the face numbers its glyphs, and what of that it cannot read
};

// A glyph the font could not give (a damaged font's), drawn empty.
struct UnreadableGlyph {
  char32_t character;
  std::string reason;  // the renderer's words: "broken file"
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;

  virtual void setFont(const FontRequest& request) = 0;
  // Sum of the characters' advances, in whole pixels.
  virtual int textWidth(std::u32string_view text) = 0;
  // The font's cell height (ascent + descent), the same for any text.
  virtual int textHeight(std::u32string_view text) = 0;
  // Fills the text's cell (text width x text height from (x, y)) with `brush`, then draws the
  // text in black with the cell's top-left at (x, y): the baseline lies at y + ascent.
  // Glyph pixels outside the cell are drawn too; everything is clipped to the image.
  virtual void textOut(Image& image, int x, int y, std::u32string_view text, Shade brush) = 0;
  void textOut(Image& image, int x, int y, std::u32string_view text) {
    textOut(image, x, y, text, kWhite);
  }
  // The ink pixels in each row of an image of the text's width and height into which textOut
  // draws it at (0, 0). This one draws the text a band of columns at a time, so that a long
  // line never needs one whole image.
  virtual std::vector<int> inkPerRow(std::u32string_view text);
  // The ink that textOut draws at (x, y) into a white image `columns` wide and `rows.size()`
  // high, as rows of bits: column j of a row is pixel j. What capture keeps of a character. This
  // one draws into an image.
  virtual void textRows(std::u32string_view text, int x, int y, int columns, std::span<RowMask> rows);
  // The ink of one character, wherever it lies. This one draws it into rows around the cell:
  // ink beyond 128 rows above or below the cell, or 8 columns left of it, is not seen.
  virtual GlyphInk glyphInk(char32_t character);
  // This one takes them from glyphInk.
  virtual GlyphInkSpans glyphInkSpans(char32_t character);
  // For a glyph whose ink glyphInk cannot hold (wider than its 256 columns, or far larger than
  // any cell): hands `visit` every run of its ink, in no particular order, and returns true.
  // False, and nothing handed on, for any other glyph. This one has no such glyphs.
  virtual bool visitInkRuns(char32_t character, const InkRunVisitor& visit);

  // What the last font request resolved to. This one: a scalable font of the name and the pixel
  // size asked for (at 96 dpi for points), its cell the text height, its ascent all of it.
  virtual FontFacts fontFacts();
  // How many printable characters of `text` (not control codes) the font has no glyph for.
  // This one: none.
  virtual int missingGlyphs(std::u32string_view text);
  // The glyphs of the present font the renderer could not give so far, drawn empty. This one:
  // none.
  virtual std::vector<UnreadableGlyph> unreadableGlyphs();

 protected:
  // The request the default fontFacts answers for; set by the rasterizers that keep no facts of
  // their own through noteRequest.
  void noteRequest(const FontRequest& request) { lastRequest_ = request; }

 private:
  FontRequest lastRequest_;
};

}  // namespace core
