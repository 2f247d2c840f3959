#include "render/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "core/error.h"
#include "render/font_error.h"
#include "render/font_match_cache.h"

namespace render {
namespace {

struct ConfigDeleter {
  void operator()(FcConfig* config) const noexcept { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const noexcept { FcObjectSetDestroy(set); }
};
using ConfigHandle = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetHandle = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetHandle = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

const FcChar8* fcText(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

std::vector<std::string> familiesOf(FcPattern* pattern) {
  std::vector<std::string> names;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(name));
  }
  return names;
}

}  // namespace

struct FontLookup::State {
  ConfigHandle config;
};

FontLookup::FontLookup() : FontLookup(FontMatchCache::defaultPath()) {}
FontLookup::FontLookup(const std::string& matchCache) : cache_(std::make_unique<FontMatchCache>(matchCache)) {}
FontLookup::~FontLookup() = default;

std::vector<std::string> FontLookup::watchedPaths() {
  FcConfig* config = state().config.get();
  std::vector<std::string> paths;
  const auto add = [&](FcStrList* list, bool withFolder) {
    for (const FcChar8* item = FcStrListNext(list); item; item = FcStrListNext(list)) {
      const std::string path(reinterpret_cast<const char*>(item));
      paths.push_back(path);
      if (withFolder) paths.push_back(std::filesystem::path(path).parent_path().string());
    }
    FcStrListDone(list);
  };
  add(FcConfigGetConfigFiles(config), true);
  add(FcConfigGetFontDirs(config), false);
  add(FcConfigGetCacheDirs(config), false);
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
    ConfigHandle config(FcInitLoadConfigAndFonts());
    if (!config) throw FontError("Cannot start fontconfig");
    state_ = std::make_unique<State>(State{std::move(config)});
  }
  return *state_;
}

FontMatch FontLookup::match(const std::string& family, bool bold, bool italic) {
  if (auto cached = cache_->find(family, bold, italic)) return *cached;
  FcConfig* config = state().config.get();
  PatternHandle pattern(FcPatternCreate());
  if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, fcText(family));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternHandle found(FcFontMatch(config, pattern.get(), &result));
  FcChar8* file = nullptr;
  if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw FontError("No font is installed to render \"" + core::quotedText(family) + "\"");
  }

  FontMatch match;
  match.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(found.get(), FC_INDEX, 0, &match.index);
  const auto names = familiesOf(found.get());
  match.family = names.empty() ? std::string() : names.front();
  match.substituted =
      !family.empty() && std::none_of(names.begin(), names.end(), [&](const std::string& name) {
        return FcStrCmpIgnoreCase(fcText(name), fcText(family)) == 0;
      });
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(found.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
    match.embolden = bold && embolden;
  }
  FcMatrix* matrix = nullptr;
  if (italic && FcPatternGetMatrix(found.get(), FC_MATRIX, 0, &matrix) == FcResultMatch) {
    match.slant = matrix->xy;
  }
  cache_->store(family, bold, italic, match, watchedPaths());
  return match;
}

std::vector<std::string> FontLookup::families(std::u32string_view characters) {
  PatternHandle pattern(FcPatternCreate());
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!characters.empty()) {  // listed only where a face holds them all
    FcCharSet* wanted = FcCharSetCreate();
    for (const char32_t c : characters) FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
  }
  ObjectSetHandle objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  FontSetHandle fonts(FcFontList(state().config.get(), pattern.get(), objects.get()));
  std::vector<std::string> names;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    for (auto& name : familiesOf(fonts->fonts[i])) names.push_back(std::move(name));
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
  std::vector<std::string> folders;
  FcStrList* list = FcConfigGetFontDirs(state().config.get());
  for (const FcChar8* folder = FcStrListNext(list); folder; folder = FcStrListNext(list)) {
    folders.emplace_back(reinterpret_cast<const char*>(folder));
  }
  FcStrListDone(list);
  return folders;
}

}  // namespace render
