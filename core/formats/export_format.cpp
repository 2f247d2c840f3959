
/*
 * Gathers the entries that the format files supply into one fixed list, and answers from it the
 * full listing, the lookup by id and the request for the table file.
 */
#include "core/formats/export_format.h"

#include <algorithm>
#include <array>

#include "core/formats/asm_format.h"
#include "core/formats/avr_asm_format.h"
#include "core/formats/bdf_format.h"
#include "core/formats/c_format.h"
#include "core/formats/cpp_format.h"
#include "core/formats/gfx_format.h"
#include "core/formats/lvgl_format.h"
#include "core/formats/table_file_format.h"
#include "core/formats/u8g2_format.h"

namespace core {
namespace {

// The formats in the order the window shows them and --help lists them.
std::span<const ExportFormat> formats() {
  // Built on the first call and kept, so spans and pointers into it stay valid. The table file
  // must stay third: tableFileFormat() takes it by index 2.
  static const std::array kFormats = {cppFormat(), asmFormat(), txtFormat(), cFormat(), avrAsmFormat(), gfxFormat(), bdfFormat(), u8g2Format(), lvglFormat()};
  return kFormats;
}

}  // namespace

std::span<const ExportFormat> exportFormats() { return formats(); }

// The id must match exactly, case included.
const ExportFormat* findExportFormat(std::string_view id) {
  const auto list = formats();
  const auto found = std::find_if(list.begin(), list.end(), [&](const ExportFormat& format) { return format.id == id; });
  return found == list.end() ? nullptr : &*found;
}

const ExportFormat& tableFileFormat() { return formats()[2]; }

}  // namespace core
