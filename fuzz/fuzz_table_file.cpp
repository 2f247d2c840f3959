// Table-file loading followed by export in all three formats of whatever loaded. A failed load
// must leave the table as it was; a loaded table must export, and its table file load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/error.h"
#include "core/export_text.h"
#include "core/glyph_table.h"
#include "core/settings.h"
#include "core/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  core::Settings settings;
  core::GlyphTable table;
  core::reshape(table, settings);
  table.normalise(settings.fontY, settings.fontXMax);
  const std::string before = core::exportText(table, settings, core::OutputMode::Txt);
  try {
    if (core::loadTableFile(text, settings, table) == core::LoadOutcome::TooShort) return 0;
  } catch (const core::Error&) {
    if (core::exportText(table, settings, core::OutputMode::Txt) != before) std::abort();
    return 0;
  }
  core::reshape(table, settings);
  try {
    table.normalise(settings.fontY, settings.fontXMax);
  } catch (const core::Error&) {
    std::abort();  // every width line was checked to be a number
  }
  for (const auto mode : {core::OutputMode::Cpp, core::OutputMode::Asm}) {
    core::exportText(table, settings, mode);
  }
  const std::string saved = core::exportText(table, settings, core::OutputMode::Txt);
  core::Settings again;
  core::GlyphTable reloaded;
  if (core::loadTableFile(saved, again, reloaded) == core::LoadOutcome::Loaded &&
      core::exportText(reloaded, again, core::OutputMode::Txt) != saved) {
    std::abort();
  }
  return 0;
}
