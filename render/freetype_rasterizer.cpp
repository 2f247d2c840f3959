#include "render/freetype_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory_resource>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/text/error.h"
#include "render/font_error.h"
#include "render/font_lookup.h"
#include "render/font_source.h"
#include "render/freetype_face.h"
#include "render/mono_glyph.h"

namespace render {
namespace {

struct LibraryDeleter {
  void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;

using Glyph = MonoGlyph;

// One face at one size and style: its cell metrics and the glyphs rendered so far.
struct GlyphSet {
  bool measured = false;
  int ascent = 0;
  int descent = 0;
  // By code point, as they were first asked for; their nodes come from one pool, not an
  // allocation each (a set lives in place until the cache is cleared).
  std::pmr::monotonic_buffer_resource pool{64 * 1024};
  std::pmr::unordered_map<char32_t, Glyph> glyphs{&pool};
  std::vector<UnreadableGlyph> unreadable;  // drawn empty, in the order they were asked for
};

// Sizes and styles whose glyphs are kept at once; a refresh needs one.
constexpr std::size_t kMaxGlyphSets = 8;

// The shear fontconfig asks for when a family has no italic face.
constexpr double kSyntheticSlant = 0.2;

using FaceKey = std::pair<std::string, int>;
// A symbol font's glyphs follow the bytes of the page: the page is part of what a set holds.
using SetKey = std::tuple<std::string, int, int, bool, double, core::CodePageId>;

std::string firstCharacters(const std::string& utf8, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && characters++ == count) {
      return utf8.substr(0, i);
    }
  }
  return utf8;
}

}  // namespace

struct FreeTypeRasterizer::Impl {
  LibraryHandle library;
  FontLookup* lookup;
  std::unique_ptr<FontLookup> ownLookup;
  std::map<FaceKey, std::unique_ptr<FontSource>> sources;
  std::map<SetKey, GlyphSet> sets;

  FontSource* source = nullptr;
  GlyphSet* set = nullptr;
  SourceStyle style;
  ResolvedFont resolved;
  std::optional<core::FontRequest> lastRequest;
  std::string pinnedFile;
  // The glyph asked for last (set and code), valid while its set is cached.
  const Glyph* lastGlyph = nullptr;
  const GlyphSet* lastSet = nullptr;
  char32_t lastCode = 0;

  explicit Impl(FontLookup* sharedLookup) : lookup(sharedLookup) {
    FT_Library raw = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&raw)) {
      throw FontError(std::string("Cannot start FreeType: ") + errorText(error));
    }
    library.reset(raw);
  }

  FontLookup& fontLookup() {
    if (!lookup) {
      ownLookup = std::make_unique<FontLookup>();
      lookup = ownLookup.get();
    }
    return *lookup;
  }

  FontSource& openSource(const std::string& file, int index) {
    const FaceKey key{file, index};
    if (auto found = sources.find(key); found != sources.end()) return *found->second;
    return *sources.emplace(key, openFontSource(library.get(), file, index)).first->second;
  }

  static int pixelsOf(const core::FontRequest& request) {
    if (request.pixels) return std::max(request.size, 0);
    const long long product = static_cast<long long>(std::max(request.size, 0)) * std::max(request.dpi, 1);
    return static_cast<int>((product + 36) / 72);
  }

  void select(const std::string& file, int index, int requestedPpem, bool bold, double slant,
              core::CodePageId page) {
    FontSource& chosenSource = openSource(file, index);
    source = &chosenSource;
    // A strike has its own size, and no outline to slant.
    style = {chosenSource.sizeFor(requestedPpem), bold, chosenSource.slants() ? slant : 0.0, page};
    const SetKey key{file, index, style.pixelsPerEm, bold, style.slant, page};
    if (sets.size() >= kMaxGlyphSets && !sets.contains(key)) {
      // Stepping through sizes must not pile up glyphs: start the cache afresh.
      sets.clear();
      set = nullptr;
      lastGlyph = nullptr;
    }
    GlyphSet& chosen = sets[key];
    if (set != &chosen) {
      set = &chosen;
      if (!chosen.measured) {
        chosen.glyphs.reserve(256);  // a range's glyphs without growing the table as they come
        const SourceMetrics metrics = chosenSource.metrics(style.pixelsPerEm);
        chosen.ascent = metrics.ascent;
        chosen.descent = metrics.descent;
        chosen.measured = true;
      }
    }
    resolved.pixelsPerEm = style.pixelsPerEm;
    resolved.fixedSize = chosenSource.fixedSize();
    resolved.ascent = chosen.ascent;
    resolved.descent = chosen.descent;
    resolved.family = chosenSource.family();
    resolved.charset = chosenSource.charset();
  }

  const Glyph& glyph(char32_t code) {
    // Capture measures a character and then draws it: the second ask needs no search.
    if (lastGlyph && lastSet == set && lastCode == code) return *lastGlyph;
    const auto found = set->glyphs.find(code);
    lastGlyph = found != set->glyphs.end() ? &found->second : &set->glyphs.emplace(code, rendered(code)).first->second;
    lastSet = set;
    lastCode = code;
    return *lastGlyph;
  }

  // A glyph FreeType cannot load is drawn empty and kept as such: one broken glyph must not cost
  // the whole font.
  Glyph rendered(char32_t code) {
    try {
      return source->render(code, style, set->ascent);
    } catch (const GlyphError& error) {
      set->unreadable.push_back({code, error.reason()});
      return Glyph{};
    }
  }

  void requireFont() {
    if (!set) setFontRequest(core::FontRequest{});
  }

  void setFontRequest(const core::FontRequest& request) {
    if (lastRequest && *lastRequest == request) return;
    if (!pinnedFile.empty()) return setFileFont(pinnedFile, request);
    if (!request.file.empty()) return setFileFont(request.file, request);
    std::string name = firstCharacters(request.name, 31);
    if (name.empty() && lastRequest) name = resolved.requested;
    FontMatch match = fontLookup().match(name, request.bold, request.italic);
    if (match.cached && !isTheFace(match)) match = fontLookup().matchAfresh(name, request.bold, request.italic);
    select(match.file, match.index, pixelsOf(request), match.embolden, match.slant, request.codePage);
    resolved.requested = name;
    resolved.substituted = match.substituted;
    lastRequest = request;
  }

  // Whether a match kept from an earlier run still names the face it was made for: its file opens
  // and holds the family and style fontconfig named then. A file put in its place, or an entry
  // written by hand, is no longer trusted.
  bool isTheFace(const FontMatch& match) {
    try {
      const FontSource& face = openSource(match.file, match.index);
      return face.family() == match.family && face.styleName() == match.style;
    } catch (const FontError&) {
      return false;
    }
  }

  void setFileFont(const std::string& file, const core::FontRequest& request) {
    const long flags = openSource(file, 0).styleFlags();
    select(file, 0, pixelsOf(request), request.bold && !(flags & FT_STYLE_FLAG_BOLD),
           request.italic && !(flags & FT_STYLE_FLAG_ITALIC) ? kSyntheticSlant : 0.0, request.codePage);
    resolved.requested = resolved.family;
    resolved.substituted = false;
    lastRequest = request;
  }
};

FreeTypeRasterizer::FreeTypeRasterizer(FontLookup* lookup) : impl_(std::make_unique<Impl>(lookup)) {}

FreeTypeRasterizer::~FreeTypeRasterizer() = default;

void FreeTypeRasterizer::setFont(const core::FontRequest& request) { impl_->setFontRequest(request); }

void FreeTypeRasterizer::useFontFile(const std::string& path) {
  impl_->openSource(path, 0);
  impl_->pinnedFile = path;
  impl_->lastRequest.reset();
  impl_->setFontRequest(core::FontRequest{});
}

int FreeTypeRasterizer::textWidth(std::u32string_view text) {
  impl_->requireFont();
  int width = 0;
  for (const char32_t c : text) width += impl_->glyph(c).advance;
  return width;
}

int FreeTypeRasterizer::textHeight(std::u32string_view) {
  impl_->requireFont();
  return impl_->set->ascent + impl_->set->descent;
}

void FreeTypeRasterizer::textOut(core::Image& image, int x, int y, std::u32string_view text, core::Shade brush) {
  impl_->requireFont();
  image.fill(x, y, x + textWidth(text), y + textHeight(text), brush);
  const int baseline = y + impl_->set->ascent;
  int pen = x;
  for (const char32_t c : text) {
    const Glyph& g = impl_->glyph(c);
    // Only the part of the glyph that falls inside the image is visited.
    const int left = pen + g.left;
    const int top = baseline - g.top;
    const int firstColumn = std::max(0, -left);
    const int endColumn = std::min(g.width, image.width() - left);
    const int firstRow = std::max(0, -top);
    const int endRow = std::min(g.rows, image.height() - top);
    for (int r = firstRow; r < endRow; ++r) {
      core::Shade* row = image.row(top + r);
      for (int col = firstColumn; col < endColumn; ++col) {
        if (g.ink(r, col)) row[left + col] = core::kBlack;
      }
    }
    pen += g.advance;
  }
}

std::vector<int> FreeTypeRasterizer::inkPerRow(std::u32string_view text) {
  impl_->requireFont();
  std::vector<PlacedGlyph> placed;
  placed.reserve(text.size());
  int pen = 0;
  for (const char32_t c : text) {
    const Glyph& g = impl_->glyph(c);
    placed.push_back({&g, pen, impl_->set->ascent});
    pen += g.advance;
  }
  return lineInkPerRow(placed, pen, textHeight(text));
}

void FreeTypeRasterizer::textRows(std::u32string_view text, int x, int y, int columns,
                                  std::span<core::RowMask> rows) {
  impl_->requireFont();
  std::fill(rows.begin(), rows.end(), core::RowMask());
  int pen = x;
  for (const char32_t c : text) {
    const Glyph& g = impl_->glyph(c);
    addToRows({&g, pen, y + impl_->set->ascent}, 0, columns, rows);
    pen += g.advance;
  }
}

core::GlyphInk FreeTypeRasterizer::glyphInk(char32_t character) {
  impl_->requireFont();
  const Glyph& g = impl_->glyph(character);
  core::GlyphInk ink{g.left, impl_->set->ascent - g.top, std::vector<core::RowMask>(static_cast<std::size_t>(g.rows))};
  addToRows({&g, -g.left, impl_->set->ascent}, ink.top, core::RowMask::kBits, ink.rows);
  return ink;
}

core::GlyphInkSpans FreeTypeRasterizer::glyphInkSpans(char32_t character) {
  impl_->requireFont();
  const Glyph& g = impl_->glyph(character);
  core::GlyphInkSpans spans{impl_->set->ascent - g.top, {}};
  spans.rows.reserve(static_cast<std::size_t>(g.rows));
  for (const auto& [first, last] : inkSpans(g)) {
    spans.rows.push_back(first > last ? core::InkSpan{0, -1} : core::InkSpan{g.left + first, g.left + last});
  }
  return spans;
}

bool FreeTypeRasterizer::visitInkRuns(char32_t character, const core::InkRunVisitor& visit) {
  impl_->requireFont();
  const Glyph& g = impl_->glyph(character);
  if (!g.clipped && g.width <= core::RowMask::kBits) return false;
  const int ascent = impl_->set->ascent, keptTop = ascent - g.top;
  for (int r = 0; r < g.rows; ++r) {
    for (int column = 0; column < g.width;) {
      if (!g.ink(r, column)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < g.width && g.ink(r, column)) ++column;
      visit(keptTop + r, {g.left + first, g.left + column - 1});
    }
  }
  if (!g.clipped) return true;
  // Beyond the part kept, the runs of the whole outline, swept again: keeping them from the sweep
  // that counted the glyph's ink would take more memory than the sweep takes time.
  const int keptRight = g.left + g.width - 1;
  impl_->source->visitWholeInk(character, impl_->style, [&](int above, core::InkSpan run) {
    const int lineRow = ascent - above;
    if (lineRow < keptTop || lineRow >= keptTop + g.rows) return visit(lineRow, run);
    if (run.first < g.left) visit(lineRow, {run.first, std::min(run.last, g.left - 1)});
    if (run.last > keptRight) visit(lineRow, {std::max(run.first, keptRight + 1), run.last});
  });
  return true;
}

int FreeTypeRasterizer::missingGlyphs(std::u32string_view text) {
  impl_->requireFont();
  int missing = 0;
  for (const char32_t c : text) {
    // Controls (C0, DEL, C1) and codes without a character are expected to draw nothing.
    const bool printable = c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != core::kNoCharacter;
    if (printable && !impl_->source->hasGlyph(c, impl_->style.codePage)) ++missing;
  }
  return missing;
}

std::vector<UnreadableGlyph> FreeTypeRasterizer::unreadableGlyphs() {
  impl_->requireFont();
  return impl_->set->unreadable;
}

core::FontFacts FreeTypeRasterizer::fontFacts() {
  impl_->requireFont();
  return impl_->resolved;
}

const ResolvedFont& FreeTypeRasterizer::font() const { return impl_->resolved; }

}  // namespace render
