// What a screen reader gets of the export text view: its text, character by character, read from
// the bytes on demand (a byte is a character, as Windows-1251 has it), so that the largest
// export, millions of lines, is never built into one string.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace ui {

// Qt's accessibility asks this for every object; it answers for the text view alone.
QAccessibleInterface* exportTextAccessible(const QString& className, QObject* object);

}  // namespace ui
