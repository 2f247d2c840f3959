// Failures of font lookup and rendering, with a message that names the font.
#pragma once

#include <string>

#include "core/text/error.h"

namespace render {

class FontError : public core::Error {
 public:
  using core::Error::Error;
};

// One glyph FreeType could not load: the rest of the font may still be drawn.
class GlyphError : public FontError {
 public:
  GlyphError(const std::string& message, std::string reason) : FontError(message), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }  // FreeType's own words

 private:
  std::string reason_;
};

}  // namespace render
