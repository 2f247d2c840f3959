/*
 * Turns a format's caption and its space-separated extension list into dialog filters and save
 * names. extensionsOf() splits the list for the save filter, the open filter and saveName(), and
 * anyCasePattern() makes each extension a pattern for the two filters. The order of the list
 * matters: its first extension is the one saveName() appends.
 */
#include "ui/file_filters.h"

#include <QFileInfo>

namespace ui {

// The extension brings its own dot; only the star is added. Characters without case pass through:
// ".c8" gives "*.[cC]8".
QString anyCasePattern(const QString& extension) {
  QString pattern = QStringLiteral("*");
  for (const QChar c : extension) {
    if (c.isLetter()) {
      pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    } else {
      pattern += c;
    }
  }
  return pattern;
}

QStringList extensionsOf(const core::ExportFormat& format) {
  // Built from pointer and length, so the text needs no terminating zero. Doubled spaces yield no
  // empty extension, which would match every name in saveName().
  return QString::fromLatin1(format.extensions.data(), static_cast<qsizetype>(format.extensions.size()))
      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString saveFilter(const core::ExportFormat& format) {
  QStringList patterns;
  for (const QString& extension : extensionsOf(format)) patterns << anyCasePattern(extension);
  return QString::fromUtf8(format.caption.data(), static_cast<qsizetype>(format.caption.size())) +
         QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString openFilter() {
  // Every format that reads, told apart by content, so the first filter offers them all; then
  // the table files and each format on its own.
  QStringList all{anyCasePattern(QStringLiteral(".txt")), anyCasePattern(QStringLiteral(".bak"))};
  QStringList each;
  for (const core::ExportFormat& format : core::exportFormats()) {
    // The table format is left out because its TXT and BAK filters are spelled out below.
    if (!format.read || &format == &core::tableFileFormat()) continue;
    QStringList patterns;
    for (const QString& extension : extensionsOf(format)) {
      patterns << anyCasePattern(extension);
      // An extension shared by two formats appears once in the common filter but stays in each
      // format's own.
      if (!all.contains(patterns.back())) all << patterns.back();
    }
    each << QString::fromUtf8(format.caption.data(), static_cast<qsizetype>(format.caption.size())) +
                QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return QStringLiteral("Все шрифты (%1);;Файлы программы BAK и TXT (%2 %3);;TXT (%2);;BAK (%3);;")
             .arg(all.join(QLatin1Char(' ')), anyCasePattern(QStringLiteral(".txt")), anyCasePattern(QStringLiteral(".bak"))) +
         each.join(QStringLiteral(";;")) + QStringLiteral(";;Все файлы (*)");
}

QString saveName(const QString& chosen, const core::ExportFormat& format) {
  const QStringList extensions = extensionsOf(format);
  for (const QString& extension : extensions) {
    // The size check keeps a bare ".h" from passing as a complete name; with ".cpp" as the usual
    // extension it becomes ".h.cpp".
    if (chosen.endsWith(extension, Qt::CaseInsensitive) && chosen.size() > extension.size()) {
      return chosen;
    }
  }
  // value(0) is empty for a format without extensions, and the name then stays as chosen.
  return chosen + extensions.value(0);
}

}  // namespace ui
