// Finding installed fonts through fontconfig, started on first use and only once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct FontMatch {
  std::string file;
  int index = 0;
  std::string family;        // the matched font's first family name
  std::string style;         // and its first style name
  bool cached = false;       // kept from an earlier run: its face is to be checked before use
  bool substituted = false;  // the request names none of the match's families
  bool embolden = false;     // no bold face: bold must be synthesised
  double slant = 0.0;        // no italic face: shear x by slant * y
};

// An installed bitmap font (X11's PCF and BDF): a strike of one pixel size in one file.
struct BitmapFont {
  std::string family;
  std::string style;
  int pixels = 0;
  std::string charset;  // "ISO10646-1", "Microsoft-CP1251", "KOI8-R"
  std::string file;
};

// The bitmap fonts among the files of these folders (not their subfolders), sorted by family,
// size, style and file. Files FreeType cannot open are left out.
std::vector<BitmapFont> bitmapFontsIn(const std::vector<std::string>& folders);

class FontMatchCache;

class FontLookup {
 public:
  // Matches are kept in `matchCache` (see font_match_cache.h); by default in the user's cache
  // folder, and an empty path keeps none.
  FontLookup();
  explicit FontLookup(const std::string& matchCache);
  ~FontLookup();
  FontLookup(const FontLookup&) = delete;
  FontLookup& operator=(const FontLookup&) = delete;

  // The best installed font for the family, bold and italic: from the cache while what
  // fontconfig reads is unchanged, else from fontconfig. Throws render::FontError when nothing
  // at all is installed.
  FontMatch match(const std::string& family, bool bold, bool italic);
  // The same from fontconfig only, for a kept match whose file proved to be another font; what
  // fontconfig answers replaces it in the cache.
  FontMatch matchAfresh(const std::string& family, bool bold, bool italic);

  // Every family name of every installed scalable font, once each, sorted without regard to case.
  // With `characters`, only the families of faces that hold every one of them.
  std::vector<std::string> families(std::u32string_view characters = {});

  // Every folder fontconfig takes fonts from, subfolders included.
  std::vector<std::string> fontFolders();
  // Every installed bitmap font. The folders are searched, not fontconfig's list: the
  // configuration may keep bitmap fonts out of it, and it leaves out fonts without a Unicode
  // charset (Terminus's cp1251 and koi8-r files).
  std::vector<BitmapFont> bitmapFonts() { return bitmapFontsIn(fontFolders()); }

  // Whether fontconfig was started (a match from the cache starts nothing).
  bool startedFontconfig() const { return state_ != nullptr; }

 private:
  struct State;
  State& state();
  // What the matches depend on: fontconfig's configuration files and folders, font folders and
  // cache folders, and the places a user's configuration would be.
  std::vector<std::string> watchedPaths();
  std::unique_ptr<State> state_;
  std::unique_ptr<FontMatchCache> cache_;
};

}  // namespace render
