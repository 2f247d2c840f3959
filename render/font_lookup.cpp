#include "render/font_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/text/error.h"
#include "core/text/path_text.h"
#include "render/font_error.h"
#include "render/font_match_cache.h"
#include "render/fontconfig_library.h"

namespace render {
namespace {

// Gives a fontconfig object back through the library that made it.
template <typename T, auto Destroy>
struct Release {
  const FontconfigLibrary* fc;
  void operator()(T* object) const noexcept { (fc->*Destroy)(object); }
};
using ConfigHandle = std::unique_ptr<FcConfig, Release<FcConfig, &FontconfigLibrary::FcConfigDestroy>>;
using PatternHandle = std::unique_ptr<FcPattern, Release<FcPattern, &FontconfigLibrary::FcPatternDestroy>>;
using FontSetHandle = std::unique_ptr<FcFontSet, Release<FcFontSet, &FontconfigLibrary::FcFontSetDestroy>>;
using ObjectSetHandle = std::unique_ptr<FcObjectSet, Release<FcObjectSet, &FontconfigLibrary::FcObjectSetDestroy>>;

const FcChar8* fcText(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

std::vector<std::string> familiesOf(const FontconfigLibrary& fc, FcPattern* pattern) {
  std::vector<std::string> names;
  FcChar8* name = nullptr;
  for (int i = 0; fc.FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(name));
  }
  return names;
}

}  // namespace

struct FontLookup::State {
  std::unique_ptr<const FontconfigLibrary> fc;
  ConfigHandle config;
};

FontLookup::FontLookup() : FontLookup(FontMatchCache::defaultPath()) {}
FontLookup::FontLookup(const std::string& matchCache) : cache_(std::make_unique<FontMatchCache>(matchCache)) {}
FontLookup::~FontLookup() = default;

std::vector<std::string> FontLookup::watchedPaths() {
  const FontconfigLibrary& fc = *state().fc;
  FcConfig* config = state().config.get();
  std::vector<std::string> paths;
  const auto add = [&](FcStrList* list, bool withFolder) {
    for (const FcChar8* item = fc.FcStrListNext(list); item; item = fc.FcStrListNext(list)) {
      const std::string path(reinterpret_cast<const char*>(item));
      paths.push_back(path);
      if (withFolder) paths.push_back(core::parentFolder(path));
    }
    fc.FcStrListDone(list);
  };
  add(fc.FcConfigGetConfigFiles(config), true);
  add(fc.FcConfigGetFontDirs(config), false);
  add(fc.FcConfigGetCacheDirs(config), false);
  // Where a user's configuration and fonts would be, there or not.
  const char* home = std::getenv("HOME");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string config1 = configHome && *configHome ? configHome : home ? std::string(home) + "/.config" : "";
  const std::string data1 = dataHome && *dataHome ? dataHome : home ? std::string(home) + "/.local/share" : "";
  if (!config1.empty()) paths.push_back(config1 + "/fontconfig/fonts.conf"), paths.push_back(config1 + "/fontconfig/conf.d");
  if (!data1.empty()) paths.push_back(data1 + "/fonts");
  if (home) paths.push_back(std::string(home) + "/.fonts.conf"), paths.push_back(std::string(home) + "/.fonts");
  return paths;
}

FontLookup::State& FontLookup::state() {
  if (!state_) {
    std::unique_ptr<const FontconfigLibrary> fc = FontconfigLibrary::open();
    ConfigHandle config(fc->FcInitLoadConfigAndFonts(), {fc.get()});
    if (!config) throw FontError("Cannot start fontconfig");
    state_ = std::make_unique<State>(State{std::move(fc), std::move(config)});
  }
  return *state_;
}

FontMatch FontLookup::match(const std::string& family, bool bold, bool italic) {
  if (auto cached = cache_->find(family, bold, italic)) return *cached;
  return matchAfresh(family, bold, italic);
}

FontMatch FontLookup::matchAfresh(const std::string& family, bool bold, bool italic) {
  const FontconfigLibrary& fc = *state().fc;
  FcConfig* config = state().config.get();
  PatternHandle pattern(fc.FcPatternCreate(), {&fc});
  if (!family.empty()) fc.FcPatternAddString(pattern.get(), FC_FAMILY, fcText(family));
  fc.FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc.FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  fc.FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  fc.FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  fc.FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternHandle found(fc.FcFontMatch(config, pattern.get(), &result), {&fc});
  FcChar8* file = nullptr;
  if (!found || fc.FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw FontError("No font is installed to render \"" + core::quotedText(family) + "\"");
  }

  FontMatch match;
  match.file = reinterpret_cast<const char*>(file);
  fc.FcPatternGetInteger(found.get(), FC_INDEX, 0, &match.index);
  const auto names = familiesOf(fc, found.get());
  match.family = names.empty() ? std::string() : names.front();
  if (FcChar8* style = nullptr; fc.FcPatternGetString(found.get(), FC_STYLE, 0, &style) == FcResultMatch) {
    match.style = reinterpret_cast<const char*>(style);
  }
  match.substituted =
      !family.empty() && std::none_of(names.begin(), names.end(), [&](const std::string& name) {
        return fc.FcStrCmpIgnoreCase(fcText(name), fcText(family)) == 0;
      });
  FcBool embolden = FcFalse;
  if (fc.FcPatternGetBool(found.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
    match.embolden = bold && embolden;
  }
  FcMatrix* matrix = nullptr;
  if (italic && fc.FcPatternGetMatrix(found.get(), FC_MATRIX, 0, &matrix) == FcResultMatch) {
    match.slant = matrix->xy;
  }
  cache_->store(family, bold, italic, match, watchedPaths());
  return match;
}

std::vector<std::string> FontLookup::families(std::u32string_view characters) {
  const FontconfigLibrary& fc = *state().fc;
  PatternHandle pattern(fc.FcPatternCreate(), {&fc});
  fc.FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!characters.empty()) {  // listed only where a face holds them all
    FcCharSet* wanted = fc.FcCharSetCreate();
    for (const char32_t c : characters) fc.FcCharSetAddChar(wanted, c);
    fc.FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    fc.FcCharSetDestroy(wanted);
  }
  ObjectSetHandle objects(fc.FcObjectSetBuild(FC_FAMILY, nullptr), {&fc});
  FontSetHandle fonts(fc.FcFontList(state().config.get(), pattern.get(), objects.get()), {&fc});
  std::vector<std::string> names;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    for (auto& name : familiesOf(fc, fonts->fonts[i])) names.push_back(std::move(name));
  }
  const auto lessIgnoringCase = [](const std::string& a, const std::string& b) {
    const int order = strcasecmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
  };
  std::sort(names.begin(), names.end(), lessIgnoringCase);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> FontLookup::fontFolders() {
  const FontconfigLibrary& fc = *state().fc;
  std::vector<std::string> folders;
  FcStrList* list = fc.FcConfigGetFontDirs(state().config.get());
  for (const FcChar8* folder = fc.FcStrListNext(list); folder; folder = fc.FcStrListNext(list)) {
    folders.emplace_back(reinterpret_cast<const char*>(folder));
  }
  fc.FcStrListDone(list);
  return folders;
}

}  // namespace render
