// File-dialog filters and the names a save gets: patterns match whatever the case of a file's
// name, a save's filter offers only the chosen format's files, and a name without one of them
// gets the format's usual extension.
#pragma once

#include <QString>
#include <QStringList>

#include "core/formats/export_format.h"

namespace ui {

// "*.txt" as a pattern of either case: "*.[tT][xX][tT]".
QString anyCasePattern(const QString& extension);

// The extensions of a format: {".cpp", ".h", ...}, the usual one first.
QStringList extensionsOf(const core::ExportFormat& format);

// "TXT (*.[tT][xX][tT])": the one filter of a save in this format.
QString saveFilter(const core::ExportFormat& format);

// The filter of the open dialog: every format that reads, then table files and backups, then
// each format on its own.
QString openFilter();

// The name a save in this format writes: as chosen when it ends in one of the format's
// extensions (of any case), otherwise with the usual one appended. A backup's ".bak" is no
// export's extension: "font.bak" becomes "font.bak.cpp" and never replaces a table file.
QString saveName(const QString& chosen, const core::ExportFormat& format);

}  // namespace ui
