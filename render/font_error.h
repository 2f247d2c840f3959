// Failures of font lookup and rendering, with a message that names the font.
#pragma once

#include "core/error.h"

namespace render {

class FontError : public core::Error {
 public:
  using core::Error::Error;
};

}  // namespace render
