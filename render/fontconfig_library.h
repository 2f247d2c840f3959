// fontconfig, opened when a family is first looked up instead of at every start: loading it and
// the XML parser it brings took a tenth of what a run of the command line maps, and most runs
// name a font file or find their family in the match cache.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

namespace render {

#define RASTERFONT_FONTCONFIG_FUNCTIONS(X)                                                                       \
  X(FcCharSetAddChar) X(FcCharSetCreate) X(FcCharSetDestroy) X(FcConfigDestroy) X(FcConfigGetCacheDirs)          \
  X(FcConfigGetConfigFiles) X(FcConfigGetFontDirs) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontList)    \
  X(FcFontMatch) X(FcFontSetDestroy) X(FcInitLoadConfigAndFonts) X(FcObjectSetBuild) X(FcObjectSetDestroy)       \
  X(FcPatternAddBool) X(FcPatternAddCharSet) X(FcPatternAddInteger) X(FcPatternAddString) X(FcPatternCreate)     \
  X(FcPatternDestroy) X(FcPatternGetBool) X(FcPatternGetInteger) X(FcPatternGetMatrix) X(FcPatternGetString)     \
  X(FcStrCmpIgnoreCase) X(FcStrListDone) X(FcStrListNext)

// The functions this program calls, each as fontconfig declares it.
class FontconfigLibrary {
 public:
  // Opens the library; throws render::FontError "Cannot start fontconfig" when it is missing or
  // lacks one of the functions.
  static std::unique_ptr<const FontconfigLibrary> open();
  ~FontconfigLibrary();
  FontconfigLibrary(const FontconfigLibrary&) = delete;
  FontconfigLibrary& operator=(const FontconfigLibrary&) = delete;

#define RASTERFONT_FONTCONFIG_MEMBER(name) decltype(&::name) name = nullptr;
  RASTERFONT_FONTCONFIG_FUNCTIONS(RASTERFONT_FONTCONFIG_MEMBER)
#undef RASTERFONT_FONTCONFIG_MEMBER

 private:
  FontconfigLibrary() = default;
  void* handle_ = nullptr;
};

}  // namespace render
