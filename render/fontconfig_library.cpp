/*
 * Loads fontconfig at run time and fills one function pointer for each name in the header's list;
 * a single missing one fails the whole open.
 */
#include "render/fontconfig_library.h"

#include <dlfcn.h>

#include "render/font_error.h"

namespace render {

std::unique_ptr<const FontconfigLibrary> FontconfigLibrary::open() {
  std::unique_ptr<FontconfigLibrary> library(new FontconfigLibrary);
  // Never unloaded: fontconfig keeps caches that the process's end still reaches.
  library->handle_ = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library->handle_) throw FontError("Cannot start fontconfig");
#define RASTERFONT_FONTCONFIG_LOAD(name)                                                 \
  library->name = reinterpret_cast<decltype(&::name)>(::dlsym(library->handle_, #name)); \
  if (!library->name) throw FontError("Cannot start fontconfig");
  RASTERFONT_FONTCONFIG_FUNCTIONS(RASTERFONT_FONTCONFIG_LOAD)
#undef RASTERFONT_FONTCONFIG_LOAD
  return library;
}

FontconfigLibrary::~FontconfigLibrary() {
  // Null when dlopen failed. Otherwise this drops the handle, but RTLD_NODELETE keeps the library
  // mapped.
  if (handle_) ::dlclose(handle_);
}

}  // namespace render
