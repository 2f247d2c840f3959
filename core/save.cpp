#include "core/save.h"

#include "core/export_text.h"
#include "core/file_io.h"
#include "core/settings.h"

namespace core {

SavedTexts saveWithBackup(const std::string& path, GlyphTable& table, const Settings& settings) {
  SavedTexts texts;
  texts.exported = exportText(table, settings);
  writeFileAtomically(path, texts.exported);
  texts.backup = exportText(table, settings, OutputMode::Txt);
  writeFileAtomically(path + ".bak", texts.backup);
  return texts;
}

}  // namespace core
