/*
 * Keeps three things in step: the export controls, the export choice held in the document, and the
 * export text with its flash total. A user's change goes from a control through commitValue or
 * chooseFormat into takeFormat, which writes it to the document as one undo step. The document's
 * changed signal then marks shown text stale and, when the export choice changed, sets the
 * controls again through syncControls. Once the action has settled, the text and the flash total
 * are worked out again. syncing_ breaks the loop: while the document sets the controls, their own
 * signals are ignored.
 */
#include "ui/export_part.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/document/document.h"
#include "core/text/error.h"
#include "core/formats/flash_budget.h"
#include "core/font/font_job.h"
#include "core/document/table_edits.h"
#include "ui/editor_document.h"
#include "ui/export_text_view.h"
#include "ui/glyph_selection.h"
#include "ui/spin_edit.h"
#include "ui/window_context.h"
#include "ui/window_style.h"

namespace ui {
namespace {

// A string_view need not end in a zero, so its length goes along with it.
QString text(std::string_view view) {
  return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

const QString kStale = QStringLiteral("Текст устарел: нажмите ПРОСМОТР");

// "ExportLayout" for --layout, "ExportBdfEncoding" for --bdf-encoding.
QString controlName(std::string_view id) {
  QString name = QStringLiteral("Export");
  // True at the start so that the first letter is raised too; a dash is dropped and raises the
  // letter after it.
  bool upper = true;
  for (const char c : id) {
    if (c == '-') {
      upper = true;
      continue;
    }
    name += upper ? QChar::fromLatin1(c).toUpper() : QChar::fromLatin1(c);
    upper = false;
  }
  return name;
}

}  // namespace

ExportPart::ExportPart(WindowContext& context, QObject* parent) : QObject(parent), context_(context) {
  PreviewButton = named(new QPushButton(QStringLiteral("ПРОСМОТР")), "PreviewButton", 103, 29);
  paintTextRed(PreviewButton);
  PreviewButton->setToolTip(QStringLiteral("Показать текст экспорта"));
  CopyInBuffer = named(new QPushButton(QStringLiteral("КОПИРОВАТЬ В БУФФЕР")), "CopyInBuffer", 215, 29);
  // One button per export format, in the order of the list the command line reads too.
  Formats = new QButtonGroup(this);
  // A button's id is its format's index in exportFormats(). chooseFormat turns the id back into a
  // format and syncControls turns the format into an id, so buttons and list must keep one order.
  int index = 0;
  for (const core::ExportFormat& format : core::exportFormats()) {
    auto* button = new QRadioButton(text(format.caption));
    button->setObjectName(formatButtonName(format));
    button->setAccessibleName(QStringLiteral("Формат ") + text(format.caption));
    Formats->addButton(button, index++);
  }
  // Checked before idToggled is connected, so this default is not taken for a user's choice;
  // syncControls at the end of the constructor sets the document's own format.
  Formats->button(0)->setChecked(true);
  // The handlers built here hold references to these descriptors, and options_ holds their
  // addresses, so the descriptors must live as long as this object.
  for (const core::ExportOption* option : core::allExportOptions()) buildOptionControl(*option);

  TextPreView = named(new ExportTextView(context.dialogs), "TextPreView");
  StaleMark = named(new QLabel(kStale), "StaleMark");
  StaleMark->setStyleSheet(QStringLiteral("background: #fff3c4; color: #6b4e00; padding: 2px 6px;"));
  StaleMark->setAccessibleName(kStale);
  StaleMark->hide();
  textPane = new QWidget;
  auto* column = new QVBoxLayout(textPane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(StaleMark);
  column->addWidget(TextPreView, 1);
  textPane->hide();
  FlashTotal = named(new QLabel, "FlashTotal");
  FlashTotal->setToolTip(QStringLiteral("Сколько флэш-памяти займёт шрифт в выбранном формате"));
  autoRefresh = new QAction(QStringLiteral("Обновлять текст автоматически"), this);
  autoRefresh->setObjectName(QStringLiteral("AutoRefresh"));
  autoRefresh->setCheckable(true);
  // Called for the copy button's tooltip, which nothing has set yet; the mark is hidden already.
  setStale(false);

  const auto click = [this](QAbstractButton* button, void (ExportPart::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { context_.command([this, handler] { (this->*handler)(); }); });
  };
  click(PreviewButton, &ExportPart::PreviewButtonClick);
  click(CopyInBuffer, &ExportPart::CopyInBufferClick);
  // Switching formats toggles two buttons, the old one off and the new one on: `checked` lets only
  // the new one through, and syncing_ keeps out the toggles made by syncControls.
  connect(Formats, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked && !syncing_) context_.command([=, this] { chooseFormat(id); });
  });
  // A glyph shown in the editor takes the text view's place.
  connect(&context.selection, &GlyphSelection::showRequested, textPane, &QWidget::hide);
  // Runs after each write, several times in a long action, so it only sets the mark and the
  // controls. Before any text has been shown there is nothing to be stale.
  connect(&context.document, &EditorDocument::changed, this, [this](const core::Change& change) {
    if (shownExport_) setStale(true);
    if (change.exportChoice) syncControls();
  });
  // The costly work waits for the end of the action. By then changed has set stale_, which
  // refreshText looks at.
  connect(&context.document, &EditorDocument::settled, this, [this](const core::Change& change) {
    if (change.font) {  // the text view shows the table's font, as the table does
      TextPreView->setFont(pixelFont(QString::fromStdString(context_.document.settings().fontName), 16, true));
    }
    refreshText();
    showBudget();
  });
  // Switching the option on catches up at once instead of waiting for the next action.
  connect(autoRefresh, &QAction::toggled, this, [this](bool on) {
    if (on) refreshText();
  });
  syncControls();
}

// Builds one caption and control for an option, and wires the control to commit its value. The
// widget's type follows option.kind, and optionText and setOptionText cast by the same kind: a new
// kind needs a case in all three.
void ExportPart::buildOptionControl(const core::ExportOption& option) {
  const QString name = controlName(option.id);
  QLabel* caption = label(QLatin1Char(' ') + text(option.caption) + QLatin1Char(':'), 29);
  QWidget* control = nullptr;
  switch (option.kind) {
    case core::ExportOption::Kind::Name: {
      auto* edit = new QLineEdit;
      edit->setPlaceholderText(QStringLiteral("авто"));
      edit->setFixedWidth(110);
      // Committed when done with, as a spin value is: a name half typed is no name yet.
      connect(edit, &QLineEdit::editingFinished, this, [this, &option] { context_.guarded([&] { commitOption(option); }); });
      // While the edit keeps the focus it has not emitted editingFinished, so the commit is listed
      // here as well. Running it twice does no harm: commitValue ignores a value the document
      // already holds.
      context_.committers.push_back([this, &option] { commitOption(option); });
      control = edit;
      break;
    }
    case core::ExportOption::Kind::Choice: {
      auto* box = new QComboBox;
      // Filled before the signal is connected: the first item added to an empty box becomes the
      // current one, which would look like a user's choice.
      for (const core::OptionChoice& choice : option.choices) box->addItem(text(choice.caption));
      box->setFixedWidth(150);
      connect(box, &QComboBox::currentIndexChanged, this, [this, &option] { commitNow(option); });
      control = box;
      break;
    }
    case core::ExportOption::Kind::Number: {
      auto* spin = new SpinEdit(core::SpinRule{-1, 255, 1, -1});
      // Qt shows this text at the spin's minimum. A value below zero means unset: optionText gives
      // an empty string for it, and setOptionText sets -1 when there is no number.
      spin->setSpecialValueText(QStringLiteral("авто"));
      spin->setFixedWidth(70);
      connect(spin, &QSpinBox::valueChanged, this, [this, &option] { commitNow(option); });
      control = spin;
      break;
    }
    case core::ExportOption::Kind::Flag: {
      auto* box = new QCheckBox;
      connect(box, &QCheckBox::toggled, this, [this, &option] { commitNow(option); });
      control = box;
      break;
    }
  }
  control->setObjectName(name);
  control->setFixedHeight(29);
  control->setToolTip(text(option.tip));
  control->setAccessibleName(text(option.caption));
  caption->setBuddy(control);
  options_.push_back({&option, caption, control});
}

// Gives a control's value in the text form that the option's get and set use, whatever the widget.
// Empty means unset: an unchecked box, a negative number, a combo box with no current item.
QString ExportPart::optionText(const OptionControl& control) const {
  switch (control.option->kind) {
    case core::ExportOption::Kind::Name:
      return static_cast<QLineEdit*>(control.control)->text().trimmed();
    case core::ExportOption::Kind::Choice: {
      const int index = static_cast<QComboBox*>(control.control)->currentIndex();
      const auto& choices = control.option->choices;
      return index >= 0 && static_cast<std::size_t>(index) < choices.size()
                 ? text(choices[static_cast<std::size_t>(index)].value)
                 : QString();
    }
    case core::ExportOption::Kind::Number: {
      const int value = static_cast<SpinEdit*>(control.control)->value();
      return value < 0 ? QString() : QString::number(value);
    }
    case core::ExportOption::Kind::Flag:
      return static_cast<QCheckBox*>(control.control)->isChecked() ? QStringLiteral("1") : QString();
  }
  return {};
}

// The reverse of optionText. Setting a widget emits its change signal, so syncControls calls this
// with syncing_ raised.
void ExportPart::setOptionText(const OptionControl& control, const QString& value) {
  switch (control.option->kind) {
    case core::ExportOption::Kind::Name:
      static_cast<QLineEdit*>(control.control)->setText(value);
      break;
    case core::ExportOption::Kind::Choice: {
      const auto& choices = control.option->choices;
      for (std::size_t i = 0; i < choices.size(); ++i) {
        // A value that matches no choice leaves the box as it was.
        if (text(choices[i].value) == value) static_cast<QComboBox*>(control.control)->setCurrentIndex(static_cast<int>(i));
      }
      break;
    }
    case core::ExportOption::Kind::Number: {
      bool ok = false;
      const int number = value.toInt(&ok);
      // "12" sets 12; an empty string does not parse, so the spin gets -1 and shows its special
      // text.
      static_cast<SpinEdit*>(control.control)->setValue(ok ? number : -1);
      break;
    }
    case core::ExportOption::Kind::Flag:
      static_cast<QCheckBox*>(control.control)->setChecked(!value.isEmpty());
      break;
  }
}

// Read from the document on each call, with no copy kept here, so an undo or redo needs no extra
// step to be seen. What the reference shows can change with the next write.
const core::ExportChoice& ExportPart::choice() const { return context_.document.document().project().exportChoice; }

const core::ExportFormat& ExportPart::chosenFormat() const { return *choice().format; }

core::ExportOptions ExportPart::chosenOptions() const { return choice().options; }

void ExportPart::takeFormat(const core::ExportFormat& format, const core::ExportOptions& options) {
  // The whole project state is copied and only its export choice replaced, so its other parts are
  // written back unchanged. The new choice is complete before apply runs, which lets `options`
  // refer to the document's present choice, as it does from chooseFormat.
  core::ProjectState state = context_.document.document().project();
  // The format is stored by address. chooseFormat compares that address and syncControls subtracts
  // the list's start from it, so `format` must be an element of exportFormats(), not a copy.
  state.exportChoice = {&format, core::takenOptions(format, options)};
  context_.document.apply({std::nullopt, {}, state});
}

void ExportPart::chooseFormat(int index) {
  const auto formats = core::exportFormats();
  if (index < 0 || static_cast<std::size_t>(index) >= formats.size()) return;
  const core::ExportFormat& format = formats[static_cast<std::size_t>(index)];
  // Choosing the present format again leaves no undo step.
  if (&format == &chosenFormat()) return;
  EditorDocument& document = context_.document;
  document.perform(QStringLiteral("Формат ") + text(format.caption), [&] { takeFormat(format, choice().options); });
}

// The option must have a control made by buildOptionControl, since the search result is used
// directly. A refusal thrown by commitValue passes through to the caller.
void ExportPart::commitOption(const core::ExportOption& option) {
  const auto control = std::find_if(options_.begin(), options_.end(), [&](const OptionControl& c) { return c.option == &option; });
  commitValue(option, optionText(*control));
}

// The one way a control's value reaches the document. It is checked on a copy of the options, so a
// refusal leaves the document unchanged.
void ExportPart::commitValue(const core::ExportOption& option, const QString& value) {
  // An option the format does not take is hidden, and its control may still hold a value from
  // another format; that value must not be written.
  if (syncing_ || !core::takesOption(chosenFormat(), option)) return;
  // editingFinished also comes when the focus leaves an untouched edit: an equal value ends here,
  // without a step.
  if (value.toStdString() == option.get(choice().options)) return;
  core::ExportOptions options = choice().options;
  if (const auto refused = option.set(options, value.toStdString())) {
    syncControls();  // the control shows the document's value again: the refusal is said once
    throw core::Error(*refused);
  }
  EditorDocument& document = context_.document;
  // The step is named "caption: value"; an empty value is written as "авто", as the controls show
  // it.
  document.perform(text(option.caption) + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("авто") : value),
                   [&] { takeFormat(chosenFormat(), options); });
}

void ExportPart::commitNow(const core::ExportOption& option) {
  // commitValue checks this as well, but by then context_.command would have been entered from
  // within syncControls.
  if (syncing_) return;
  // The value as the control shows it now: committing what else is typed first redraws the
  // controls from the document.
  const auto control = std::find_if(options_.begin(), options_.end(), [&](const OptionControl& c) { return c.option == &option; });
  const QString value = optionText(*control);
  // The lambda holds the local `value` by reference, so command has to run it before returning.
  context_.command([&] { commitValue(option, value); });
}

// Sets the controls from the document: the format's button, then the options this format takes.
// The others keep their old values and are hidden by showExportChoices.
void ExportPart::syncControls() {
  // The earlier value is put back at the end, so a nested call does not lower the guard of the
  // call around it.
  const bool wasSyncing = std::exchange(syncing_, true);
  const auto formats = core::exportFormats();
  // The distance from the start of the list is the button's id: the third format lies 2 elements
  // in, so button 2 is checked.
  if (QAbstractButton* button = Formats->button(static_cast<int>(&chosenFormat() - formats.data()))) {
    button->setChecked(true);
  }
  for (const OptionControl& control : options_) {
    if (core::takesOption(chosenFormat(), *control.option)) {
      setOptionText(control, QString::fromStdString(control.option->get(choice().options)));
    }
  }
  showExportChoices();
  syncing_ = wasSyncing;
}

// Fills in what the document leaves open, on a copy: a derived name is used for this export and
// never stored as the user's choice.
core::ExportOptions ExportPart::exportOptions(const QString& file) const {
  core::ExportOptions options = chosenOptions();
  if (options.name.empty()) {
    options.name = core::defaultFontName(context_.document.document(), file.toStdString());
  }
  // What the capture cut and the ascent of the font it drew, as a build of the project says them.
  const EditorDocument& document = context_.document;
  const core::FontFacts font = context_.currentFont();
  // The current font's ascent serves only when no capture ascent is known, as after a load. The
  // family is passed only when the font was substituted, otherwise an empty string.
  return core::exportOptionsFor(options, document.clipReport(), document.captureAscent().value_or(font.ascent),
                                font.substituted ? font.family : std::string());
}

QString ExportPart::exportFile() const {
  const EditedFile& file = context_.file;
  return file.kind == EditedFile::Kind::Export || file.kind == EditedFile::Kind::TableFile ? file.path : QString();
}

// The choices a format reads are the ones on offer, and the only ones shown.
void ExportPart::showExportChoices() {
  const core::ExportFormat& format = chosenFormat();
  for (const OptionControl& control : options_) {
    const bool takes = core::takesOption(format, *control.option);
    control.control->setEnabled(takes);
    control.control->setVisible(takes);
    control.caption->setVisible(takes);
  }
}

// Counts the bytes of the normalised table, the form that exportText and PreviewButtonClick write,
// so the total agrees with the text. Called from the settled handler, it lets no standard
// exception out into Qt's signal delivery.
void ExportPart::showBudget() {
  const core::Document& document = context_.document.document();
  try {
    const core::Edit normal = core::normaliseEdit(document);
    core::FlashBudget budget;
    // An empty edit means the table is in normal form already, and copying the document is spared.
    if (normal.empty()) {
      budget = core::flashBudget(document, chosenFormat(), exportOptions(exportFile()));
    } else {
      core::Document normalised = document;
      // The copy is thrown away, so no inverse edit is asked for.
      normalised.apply(normal, core::Document::Inverse::None);
      budget = core::flashBudget(normalised, chosenFormat(), exportOptions(exportFile()));
    }
    FlashTotal->setText(QStringLiteral("флэш: %1 байт (%2)").arg(budget.total).arg(text(chosenFormat().id)));
    // Sent only when the count succeeds; after a failure the views keep the bytes they last had.
    emit budgetChanged(budget.glyphs);
  } catch (const std::exception&) {
    FlashTotal->clear();  // a name that is no identifier, a cell that is no number: said elsewhere
  }
}

// `why` replaces the standard text on the mark, as refreshText does with a failure's message. Each
// call sets the mark's text again, so an old reason does not linger.
void ExportPart::setStale(bool stale, const QString& why) {
  stale_ = stale;
  StaleMark->setText(why.isEmpty() ? kStale : why);
  StaleMark->setVisible(stale);
  CopyInBuffer->setToolTip(stale ? kStale : QStringLiteral("Копировать текст"));
}

// Normalises a copy because refreshText calls it while settled is being handled: writing to the
// document there would start another action and emit settled again.
std::string ExportPart::exportText(const QString& file) const {
  const core::Document& document = context_.document.document();
  const core::Edit normal = core::normaliseEdit(document);
  if (normal.empty()) return chosenFormat().write(document, exportOptions(file));
  core::Document normalised = document;  // the text of the normal form, without an undo step
  normalised.apply(normal);
  return chosenFormat().write(normalised, exportOptions(file));
}

void ExportPart::refreshText() {
  // Text under edit is the user's and is not overwritten. stale_ is raised only once text has been
  // shown, so the option writes nothing into a view not yet used.
  if (!autoRefresh->isChecked() || !stale_ || TextPreView->isEditing()) return;
  try {
    // exportText may throw before setBytes is reached: the old text then stays, marked with the
    // reason, and because it is still stale the next settled action tries again.
    TextPreView->setBytes(exportText(exportFile()));
    setStale(false);
  } catch (const std::exception& error) {
    setStale(true, QStringLiteral("Текст не обновлён: ") + QString::fromUtf8(error.what()));
  }
}

void ExportPart::PreviewButtonClick() {
  EditorDocument& document = context_.document;
  // Unlike the automatic refresh, the button normalises the document itself, as an undo step; a
  // table already in normal form adds none.
  document.perform(QStringLiteral("Оптимизация таблицы"),
                   [&] { document.apply(core::normaliseEdit(document.document())); });
  textPane->show();
  textPane->raise();
  // If an option is refused here the lines below do not run, and the earlier text keeps its state.
  TextPreView->setBytes(chosenFormat().write(document.document(), exportOptions(exportFile())));
  shownExport_ = true;
  // Comes last: the normalising step may have raised the mark through changed.
  setStale(false);
}

// Copies what the view holds, stale or not; while it is stale the button's tooltip says so.
void ExportPart::CopyInBufferClick() { TextPreView->copyAll(); }

void ExportPart::showText(std::string bytes, bool asExported) {
  textPane->show();
  textPane->raise();
  TextPreView->setBytes(std::move(bytes));
  shownExport_ = true;
  // Text that is no export counts as stale, so with automatic refresh on, the next settled action
  // replaces it with the export.
  setStale(!asExported);
}

void ExportPart::restoreState(const QSettings& store) {
  // Off when nothing is stored. A change here also fires toggled, whose refreshText does nothing
  // unless stale text is on show.
  autoRefresh->setChecked(store.value(QStringLiteral("export/autoRefresh"), false).toBool());
}

void ExportPart::saveState(QSettings& store) const {
  store.setValue(QStringLiteral("export/autoRefresh"), autoRefresh->isChecked());
}

}  // namespace ui
