// Saving: the export text to the chosen file, then the table-file text beside it as ".bak".
#pragma once

#include <string>

namespace core {

class GlyphTable;
struct Settings;

struct SavedTexts {
  std::string exported;  // in the settings' output mode, as written to `path`
  std::string backup;    // table-file layout, as written to `path` + ".bak"
};

// Writes both files atomically; the output mode in `settings` is never changed. A failure of the
// main file leaves no backup written; a failure of the backup leaves the main file written.
SavedTexts saveWithBackup(const std::string& path, GlyphTable& table, const Settings& settings);

}  // namespace core
