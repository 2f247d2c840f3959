// Opening a file of any format (the table file, the classic C++ and ASM, c, avr-asm, gfx, bdf, u8g2, lvgl),
// then export in every format and layout of whatever opened. A failed opening changes nothing;
// an opened table exports, and each export opens again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/document/document.h"
#include "core/text/error.h"
#include "core/formats/export_format.h"
#include "core/formats/font_reading.h"
#include "core/document/table_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  core::Document document;
  core::OpenedFont opened;
  try {
    opened = core::openFontText(text, document.settings(), "fuzz");
  } catch (const core::Error&) {
    return 0;  // an edit is made only from a file that was read whole
  }
  if (opened.edit.empty()) return 0;
  document.apply(opened.edit);
  document.apply(core::normaliseEdit(document));
  for (const core::ExportFormat& format : core::exportFormats()) {
    for (const core::Layout layout : {core::Layout::RowsLsb, core::Layout::RowsMsb, core::Layout::Pages}) {
      core::ExportOptions options = opened.options;
      options.layout = layout;
      std::string exported;
      try {
        exported = format.write(document, options);
      } catch (const core::Error&) {
        continue;  // a table beyond a format's limits is refused with a message, never written wrapped
      }
      // What was written opens again as the same table: written once more, the same text.
      core::Document again;  // with the page the classic formats do not hold
      core::Settings start = again.settings();
      start.codePage = document.settings().codePage;
      again.apply({start, {}});
      const core::OpenedFont reopened = core::openFontText(exported, again.settings(), "export");
      if (reopened.format != &format || reopened.edit.empty()) std::abort();
      again.apply(reopened.edit);
      again.apply(core::normaliseEdit(again));
      const bool classic = format.id == "cpp" || format.id == "asm" || format.id == "txt";
      if (format.write(again, classic ? options : reopened.options) != exported) std::abort();
    }
  }
  return 0;
}
