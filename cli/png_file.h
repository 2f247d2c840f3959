// A sheet as a PNG file, written with libpng: 8-bit RGB, no time or text chunks, so that the same
// sheet gives the same bytes.
#pragma once

#include <string>

#include "core/font/font_sheet.h"

namespace cli {

std::string pngBytes(const core::SheetPicture& picture);

}  // namespace cli
