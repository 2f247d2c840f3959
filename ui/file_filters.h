// File-dialog filters written as "description|patterns|..." with ";" between patterns, turned
// into Qt's "description (patterns);;..." form.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

inline QString qtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

inline const QString kOpenFilter =
    qtFileFilter(QStringLiteral("Файлы программы BAK и TXT|*.BAK;*.txt|TXT|*.TXT|BAK|*.BAK"));
inline const QString kSaveFilter = qtFileFilter(
    QStringLiteral("txt,BAK,Cpp,asm|*.txt;*.BAK;*.Cpp;*.asm|txt|*.txt|bak|*.BAK|cpp|*.Cpp|asm|*.asm"));

}  // namespace ui
