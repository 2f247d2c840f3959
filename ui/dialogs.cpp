/*
 * Puts questions to the user through Qt's stock dialogs and turns each outcome into a plain value:
 * a file name, a bool, a SaveChoice or an optional text. Apart from startProgress, the calls block
 * until their dialog closes and keep nothing afterwards. startProgress hands back an object
 * instead, which the caller feeds with values while it works and destroys to take the dialog away.
 */
#include "ui/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace ui {

QString QtDialogs::openFileName(QWidget* parent, const QString& lastName, const QString& filters,
                                QString& selectedFilter) {
  return QFileDialog::getOpenFileName(parent, QString(), lastName, filters, &selectedFilter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& lastName, const QString& filters,
                                QString& selectedFilter) {
  // The window adds the format's extension and then asks before replacing a file itself.
  return QFileDialog::getSaveFileName(parent, QString(), lastName, filters, &selectedFilter,
                                      QFileDialog::DontConfirmOverwrite);
}

namespace {

class DialogProgress final : public Progress {
 public:
  DialogProgress(QWidget* parent, const QString& label, int maximum)
      : dialog_(label, QStringLiteral("Отмена"), 0, maximum, parent) {
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(500);
    // Reaching the maximum would otherwise hide the dialog; this way it stays until the object is
    // destroyed or the user cancels.
    dialog_.setAutoClose(false);
    // The first value, equal to the minimum, starts the clock that the 500 ms are measured by.
    dialog_.setValue(0);
  }
  // A click on the cancel button is noticed while this call handles events, so a task has to keep
  // calling it and stop at false.
  bool setValue(int value) override {
    dialog_.setValue(value);  // a window-modal dialog lets the window answer meanwhile
    return !dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

// The parent must outlive the result: the dialog is a member of the returned object but also a Qt
// child of the parent.
std::unique_ptr<Progress> QtDialogs::startProgress(QWidget* parent, const QString& label,
                                                   int maximum) {
  return std::make_unique<DialogProgress>(parent, label, maximum);
}

SaveChoice QtDialogs::askToSave(QWidget* parent, const QString& title, const QString& question) {
  QMessageBox box(QMessageBox::Warning, title, question, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
  box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::Save;
  if (box.clickedButton() == discard) return SaveChoice::Discard;
  // Escape and the title bar's close button end here too, because Qt maps them to the only button
  // with the reject role.
  return SaveChoice::Cancel;
}

bool QtDialogs::confirmOverwrite(QWidget* parent, const QString& title, const QString& file) {
  QMessageBox box(QMessageBox::Question, title,
                  QStringLiteral("Файл %1 уже есть. Заменить его?").arg(file), QMessageBox::NoButton,
                  parent);
  QPushButton* replace = box.addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
  QPushButton* keep = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  // Enter pressed without thought keeps the existing file.
  box.setDefaultButton(keep);
  box.exec();
  return box.clickedButton() == replace;
}

std::optional<QString> QtDialogs::askText(QWidget* parent, const QString& title, const QString& label,
                                          const QString& text) {
  bool ok = false;
  const QString typed = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
  // An accepted empty line is returned as an empty string; only the flag tells it from a cancel.
  if (!ok) return std::nullopt;
  return typed;
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text);
}

}  // namespace ui
