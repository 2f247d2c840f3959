// Small helpers that give Form1's controls their names, sizes, fonts and colours.
#pragma once

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QSplitter>
#include <QString>
#include <QToolBar>

#include "core/formats/export_format.h"

namespace ui {

inline QFont pixelFont(const QString& family, int pixels, bool bold, bool italic = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

inline QToolBar* band(QWidget* parent, int height) {
  auto* bar = new QToolBar(parent);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setFixedHeight(height);
  return bar;
}

template <typename Widget>
Widget* named(Widget* widget, const char* name, int width = 0, int height = 0) {
  widget->setObjectName(QLatin1String(name));
  if (width > 0) widget->setFixedWidth(width);
  if (height > 0) widget->setFixedHeight(height);
  return widget;
}

inline QLabel* label(const QString& text, int height) {
  auto* caption = new QLabel(text);
  caption->setFixedHeight(height);
  return caption;
}

// Splitter bars are medium grey. Only the handle is styled, so the panes keep the window's font.
inline void paintHandleGrey(QSplitter* splitter) {
  splitter->handle(1)->setStyleSheet(QStringLiteral("background: #808080;"));
}

// The two buttons that do the main work stand out in red.
inline void paintTextRed(QWidget* widget) {
  QPalette red = widget->palette();
  red.setColor(QPalette::ButtonText, Qt::red);
  widget->setPalette(red);
}

// The object name of a format's button: the design's names for the three first ones.
inline QString formatButtonName(const core::ExportFormat& format) {
  if (format.id == "cpp") return QStringLiteral("Cpp");
  if (format.id == "asm") return QStringLiteral("Asm");
  if (format.id == "txt") return QStringLiteral("BIN");
  return QString::fromLatin1(format.id.data(), static_cast<qsizetype>(format.id.size()));
}

}  // namespace ui
