// A text rasterizer whose glyphs are pictures: rows of '#' (ink) and '.' from the cell's top.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/font/text_rasterizer.h"

namespace testing_support {

class FakeRasterizer : public core::TextRasterizer {
 public:
  struct Glyph {
    int advance;
    std::vector<std::string> rows;  // may be wider than the advance or taller than the cell
  };

  explicit FakeRasterizer(int cellHeight) : cellHeight_(cellHeight) {}

  void add(char32_t character, Glyph glyph) { glyphs_[character] = std::move(glyph); }

  void setFont(const core::FontRequest& request) override { requests.push_back(request); }
  int textWidth(std::u32string_view text) override {
    int width = 0;
    for (const char32_t c : text) width += glyph(c).advance;
    return width;
  }
  int textHeight(std::u32string_view) override { return cellHeight_; }
  void textOut(core::Image& image, int x, int y, std::u32string_view text,
               core::Shade brush) override {
    image.fill(x, y, x + textWidth(text), y + cellHeight_, brush);
    for (const char32_t c : text) {
      const Glyph& g = glyph(c);
      for (int r = 0; r < static_cast<int>(g.rows.size()); ++r) {
        for (int col = 0; col < static_cast<int>(g.rows[r].size()); ++col) {
          if (g.rows[r][col] == '#') image.setPixel(x + col, y + r, core::kBlack);
        }
      }
      x += g.advance;
    }
  }
  using core::TextRasterizer::textOut;

  std::vector<core::FontRequest> requests;

 private:
  const Glyph& glyph(char32_t c) const {
    static const Glyph kBlank{0, {}};
    const auto found = glyphs_.find(c);
    return found == glyphs_.end() ? kBlank : found->second;
  }

  int cellHeight_;
  std::map<char32_t, Glyph> glyphs_;
};

// A font of boxes for window tests that need glyphs but not FreeType's: every character from
// U+0021 on a frame 6 wide and `cellHeight - 2` high, its code's low bits in its middle row so
// that no two neighbours look alike; the space is blank.
inline std::unique_ptr<FakeRasterizer> boxFont(int cellHeight = 16) {
  auto font = std::make_unique<FakeRasterizer>(cellHeight);
  for (char32_t c = U'!'; c <= U'\u044F'; ++c) {
    std::vector<std::string> rows(static_cast<std::size_t>(cellHeight - 2), "#....#");
    rows.front() = rows.back() = "######";
    std::string& middle = rows[rows.size() / 2];
    for (int bit = 0; bit < 4; ++bit) middle[static_cast<std::size_t>(1 + bit)] = (c >> bit) & 1 ? '#' : '.';
    font->add(c, {7, std::move(rows)});
  }
  font->add(U' ', {4, {}});
  return font;
}

// The image's rows as '#' for pure black and '.' for anything else.
inline std::vector<std::string> picture(const core::Image& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) row += image.isInk(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace testing_support
