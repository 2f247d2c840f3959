// Saving: the export text to the chosen file, then the table-file text beside it as ".bak".
#pragma once

#include <string>

#include "core/formats/export_format.h"
#include "core/text/file_io.h"

namespace core {

class Document;

struct SavedTexts {
  std::string exported;  // in the chosen format, as written to `path`
  std::string backup;    // table-file layout, as written to `path` + ".bak" (none for a Unicode set)
  WriteNotices notices;  // what the files replaced could not keep (their owner)
};

// Writes the export file, then its backup, each atomically: a failure of the export file leaves
// no backup written; a failure of the backup leaves the export file written. The document must
// be in normal form.
SavedTexts saveWithBackup(const std::string& path, const Document& document,
                          const ExportFormat& format, const ExportOptions& options = {});

// Both texts, all or nothing: a backup that cannot be written leaves the export file untouched.
SavedTexts saveBothOrNeither(const std::string& path, const Document& document,
                             const ExportFormat& format, const ExportOptions& options = {});

}  // namespace core
