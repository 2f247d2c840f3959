// The export part of the window: the format buttons and the options of the chosen format (built
// from the formats' list of option descriptors, as the command line's are), ПРОСМОТР, the export
// text view with its mark when the text no longer matches the table, and the clipboard.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/formats/export_format.h"

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSettings;
class QWidget;

namespace ui {

class ExportTextView;
class WindowContext;

class ExportPart : public QObject {
  Q_OBJECT

 public:
  explicit ExportPart(WindowContext& context, QObject* parent = nullptr);

  // The controls, for the window to lay out.
  QPushButton* PreviewButton = nullptr;
  QPushButton* CopyInBuffer = nullptr;
  QButtonGroup* Formats = nullptr;  // one button per format, in the formats' order
  ExportTextView* TextPreView = nullptr;
  QWidget* textPane = nullptr;      // the view under its stale mark, laid over the editor
  QLabel* StaleMark = nullptr;
  QAction* autoRefresh = nullptr;   // "Обновлять текст автоматически"
  struct OptionControl {
    const core::ExportOption* option;
    QLabel* caption;
    QWidget* control;
  };
  const std::vector<OptionControl>& optionControls() const { return options_; }

  // The document's export: its format and the options it takes, nothing derived.
  const core::ExportChoice& choice() const;
  const core::ExportFormat& chosenFormat() const;
  core::ExportOptions chosenOptions() const;
  // Makes a format and `options` (those of them it takes) the document's export, as part of the
  // action under way: an opened file is saved again as it was written.
  void takeFormat(const core::ExportFormat& format, const core::ExportOptions& options);
  // The user's choices: each one undo step.
  void chooseFormat(int index);
  // Takes an option's control into the document; throws the option's refusal ("'1font' is no C
  // identifier ..."), the document unchanged.
  void commitOption(const core::ExportOption& option);
  // The options the controls set for a save to `file` (empty: none); throws a message saying
  // why when one is refused (a name that is no C identifier).
  core::ExportOptions exportOptions(const QString& file) const;

  void PreviewButtonClick();
  void CopyInBufferClick();
  // The view shows a loaded file's text, or what a save wrote as its backup: no export text of
  // the chosen format, unless `asExported` says it is one.
  void showText(std::string bytes, bool asExported);
  bool isStale() const { return stale_; }

  void restoreState(const QSettings& store);
  void saveState(QSettings& store) const;

  QLabel* FlashTotal = nullptr;  // "флэш: 2913 байт (cpp)", in the status line
  // The flash the font takes in the chosen format, worked out again.
  void showBudget();

 signals:
  // The flash bytes of each glyph in the chosen format.
  void budgetChanged(const std::vector<long>& bytes);

 private:
  void buildOptionControl(const core::ExportOption& option);
  void commitNow(const core::ExportOption& option);
  void commitValue(const core::ExportOption& option, const QString& value);
  // The controls show the document's export.
  void syncControls();
  void showExportChoices();
  void setStale(bool stale, const QString& why = {});
  // The export text written again, once an action has settled, when the option asks for it.
  void refreshText();
  std::string exportText(const QString& file) const;
  // The export file the window edits: without a name of their own, the arrays are named after
  // it (none for a project, whose build names them after the font).
  QString exportFile() const;
  QString optionText(const OptionControl& control) const;
  void setOptionText(const OptionControl& control, const QString& text);

  WindowContext& context_;
  std::vector<OptionControl> options_;
  bool stale_ = false;
  bool syncing_ = false;  // the controls are being set from the document
  bool shownExport_ = false;  // the view has shown text since the start
};

}  // namespace ui
