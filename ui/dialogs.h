// The questions the window asks the user, behind an interface so tests can answer them.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace ui {

// A long task's progress as the user sees it. setValue returns false once the user cancelled.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual bool setValue(int value) = 0;
};

enum class SaveChoice { Save, Discard, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Each returns the chosen file name, or an empty text when the user cancels. `selectedFilter`
  // comes in as the filter chosen last time and goes out as the one chosen now.
  virtual QString openFileName(QWidget* parent, const QString& lastName, const QString& filters,
                               QString& selectedFilter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& lastName, const QString& filters,
                               QString& selectedFilter) = 0;
  // A critical message with an OK button.
  virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;
  // Shown only once the task has taken half a second, with a cancel button.
  virtual std::unique_ptr<Progress> startProgress(QWidget* parent, const QString& label,
                                                  int maximum) = 0;
  // Changes would be lost: Save, Discard or Cancel.
  virtual SaveChoice askToSave(QWidget* parent, const QString& title, const QString& question) = 0;
  // Whether to replace a file that exists.
  virtual bool confirmOverwrite(QWidget* parent, const QString& title, const QString& file) = 0;
  // A line of text the user types; nothing when cancelled.
  virtual std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                         const QString& text) = 0;
};

class QtDialogs final : public Dialogs {
 public:
  QString openFileName(QWidget* parent, const QString& lastName, const QString& filters,
                       QString& selectedFilter) override;
  QString saveFileName(QWidget* parent, const QString& lastName, const QString& filters,
                       QString& selectedFilter) override;
  void showError(QWidget* parent, const QString& title, const QString& text) override;
  std::unique_ptr<Progress> startProgress(QWidget* parent, const QString& label,
                                          int maximum) override;
  SaveChoice askToSave(QWidget* parent, const QString& title, const QString& question) override;
  bool confirmOverwrite(QWidget* parent, const QString& title, const QString& file) override;
  std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
};

}  // namespace ui
