/*
 * Builds the export text and the table-file backup and writes them through the atomic writers, one
 * after the other or as one group.
 */
#include "core/formats/save.h"

#include "core/document/document.h"
#include "core/text/file_io.h"

namespace core {
namespace {

SavedTexts textsOf(const Document& document, const ExportFormat& format, const ExportOptions& options) {
  return {format.write(document, options), tableFileFormat().write(document, options), {}};
}

}  // namespace

SavedTexts saveWithBackup(const std::string& path, const Document& document,
                          const ExportFormat& format, const ExportOptions& options) {
  SavedTexts texts;
  // The text is complete before the file is touched, so a format that throws here leaves the old
  // file as it was.
  texts.exported = format.write(document, options);
  texts.notices = writeFileAtomically(path, texts.exported);
  // A table file holds a code page's bytes: a Unicode glyph set has no backup to write.
  if (document.settings().codePage == CodePageId::Unicode) return texts;
  texts.backup = tableFileFormat().write(document, options);
  for (std::string& notice : writeFileAtomically(path + ".bak", texts.backup)) {
    texts.notices.push_back(std::move(notice));
  }
  return texts;
}

SavedTexts saveBothOrNeither(const std::string& path, const Document& document,
                             const ExportFormat& format, const ExportOptions& options) {
  // Both texts exist before any writing begins; the single call below then carries both files,
  // which is what ties their fates together.
  SavedTexts texts = textsOf(document, format, options);
  texts.notices = writeFilesAtomically({{path, texts.exported}, {path + ".bak", texts.backup}});
  return texts;
}

}  // namespace core
