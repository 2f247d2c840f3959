#include "ui/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ui {

QString QtDialogs::openFileName(QWidget* parent, const QString& lastName, const QString& filters,
                                QString& selectedFilter) {
  return QFileDialog::getOpenFileName(parent, QString(), lastName, filters, &selectedFilter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& lastName, const QString& filters,
                                QString& selectedFilter) {
  // The name is used exactly as chosen: no extension is added and overwriting is not asked.
  return QFileDialog::getSaveFileName(parent, QString(), lastName, filters, &selectedFilter,
                                      QFileDialog::DontConfirmOverwrite);
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text);
}

}  // namespace ui
