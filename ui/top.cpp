#include "ui/top.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "core/capture.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/glyph_width.h"
#include "core/offset_fit.h"
#include "core/pixel_edit.h"
#include "core/save.h"
#include "core/table_edits.h"
#include "core/table_file.h"
#include "render/font_lookup.h"
#include "render/freetype_rasterizer.h"
#include "render/preview_strip.h"
#include "ui/editor_document.h"
#include "ui/export_text_view.h"
#include "ui/file_filters.h"
#include "ui/glyph_table_model.h"
#include "ui/pixel_editor.h"
#include "ui/preview_box.h"
#include "ui/sample_preview.h"
#include "ui/spin_edit.h"
#include "ui/window_style.h"

namespace ui {
namespace {

// The formats that name their arrays and defines.
bool takesName(std::string_view format) { return format == "c" || format == "avr-asm" || format == "gfx"; }

const QString kCaption = QStringLiteral(
    "Конвертер векторных и редактор растровых шрифтов для микроконтроллерных приложений");

std::string fileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// "FONT_Y 12 → 14": a setting's change as its undo step is named.
QString changeText(const QString& name, const QString& before, const QString& after) {
  return name + QLatin1Char(' ') + before + QStringLiteral(" → ") + after;
}

}  // namespace

TForm1::TForm1(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>()),
      fontLookup_(std::make_unique<render::FontLookup>()),
      rasterizer_(std::make_unique<render::FreeTypeRasterizer>(96, fontLookup_.get())),
      document_(new EditorDocument(this)) {
  setObjectName(QStringLiteral("Form1"));
  updateTitle();
  move(198, 110);
  resize(1084, 750);
  setFont(pixelFont(QStringLiteral("Arial"), 16, true));
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);

  buildControls();
  buildMenus();
  wireEvents();
  core::Change everything;
  everything.settings = everything.shape = everything.width = everything.font = true;
  documentSettled(everything);
}

TForm1::~TForm1() {
  // The views read the document while they go; they go first, and their events stop reaching
  // this window's filter before their destructors run.
  FontSelect->viewport()->removeEventFilter(this);
  FontTable->removeEventFilter(this);
  disconnect(document_, nullptr, this, nullptr);
  delete takeCentralWidget();
  delete model_;
}

const core::Document& TForm1::document() const { return document_->document(); }

void TForm1::wireEvents() {
  connect(document_, &EditorDocument::changed, this,
          [this](const core::Change& change) { documentChanged(change); });
  connect(document_, &EditorDocument::settled, this,
          [this](const core::Change& change) { documentSettled(change); });
  connect(document_, &EditorDocument::modifiedChanged, this, [this] { updateTitle(); });

  const auto spin = [this](SpinEdit* control, const char* name,
                           core::SpinValue core::Settings::*field) {
    connect(control, &QSpinBox::valueChanged, this, [this, name, field](int value) {
      guarded([=, this] { settingChanged(QString::fromUtf8(name), field, value); });
    });
  };
  spin(FontIndexStart, "ASCII_START", &core::Settings::asciiStart);
  spin(FontIndexEnd, "ASCII_END", &core::Settings::asciiEnd);
  spin(YMax, "FONT_Y", &core::Settings::fontY);
  spin(XMax, "FONT_X_MAX", &core::Settings::fontXMax);
  spin(FontSize, "SIZE", &core::Settings::size);
  spin(AddPixelsX, "ДОБАВКА Х", &core::Settings::addPixelsX);
  spin(Offset, "СМЕЩЕНИЕ", &core::Settings::offset);
  connect(XSize, &QSpinBox::valueChanged, this, [this] { guarded([this] { XSizeChange(); }); });

  const auto click = [this](QAbstractButton* button, void (TForm1::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { command([this, handler] { (this->*handler)(); }); });
  };
  const auto style = [this](QCheckBox* box, const char* name, bool core::Settings::*field) {
    connect(box, &QAbstractButton::clicked, this, [this, box, name, field] {
      command([=, this] { styleChanged(QString::fromUtf8(name), field, box->isChecked()); });
    });
  };
  style(Bold, "B", &core::Settings::bold);
  style(Italic, "I", &core::Settings::italic);
  click(ShiftRight, &TForm1::ShiftRightClick);
  click(ShiftLeft, &TForm1::ShiftLeftClick);
  click(ShiftUp, &TForm1::ShiftUpClick);
  click(ShiftDown, &TForm1::ShiftDownClick);
  click(OptimizatorTable, &TForm1::OptimizatorTableClick);
  click(FontSelectButton, &TForm1::FontSelectButtonClick);
  click(LoadFrom, &TForm1::LoadFromClick);
  click(SaveAs, &TForm1::SaveAsClick);
  click(PreviewButton, &TForm1::PreviewButtonClick);
  click(CopyInBuffer, &TForm1::CopyInBufferClick);
  click(AutoOffset, &TForm1::AutoOffsetClick);
  click(FindOffset, &TForm1::FindOffsetClick);
  click(BitMapOnTable, &TForm1::BitMapOnTableClick);

  connect(FontName, &QLineEdit::editingFinished, this,
          [this] { guarded([this] { FontNameCommit(); }); });
  const auto selectAndDraw = [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    command([this, index] {
      currentRow_ = index.row() + 1;
      FontTableClick();
    });
  };
  connect(FontTable, &QTableView::clicked, this, selectAndDraw);
  connect(FontTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, selectAndDraw](const QModelIndex& current) {
            if (current.isValid() && current.row() + 1 != currentRow_) selectAndDraw(current);
          });
  FontTable->installEventFilter(this);
  connect(EditMemo, &PixelEditor::strokeStarted, this, [this](core::GlyphPixel pixel, bool ink) {
    command([=, this] { EditMemoMouseDown(pixel, ink); });
  });
  connect(EditMemo, &PixelEditor::strokeContinued, this,
          [this](const std::vector<core::GlyphPixel>& pixels, bool ink) {
            guarded([&] { EditMemoMouseMove(pixels, ink); });
          });
  connect(EditMemo, &PixelEditor::strokeEnded, this, [this] { EditMemoMouseUp(); });
  connect(EditMemo, &PixelEditor::toggleRequested, this,
          [this](core::GlyphPixel pixel) { command([=, this] { EditMemoKeyToggle(pixel); }); });
  connect(EditMemo, &PixelEditor::shiftRequested, this, [this](int dx, int dy) {
    if (dx < 0) command([this] { ShiftRightClick(); });  // "<<": the glyph moves left
    if (dx > 0) command([this] { ShiftLeftClick(); });
    if (dy < 0) command([this] { ShiftUpClick(); });
    if (dy > 0) command([this] { ShiftDownClick(); });
  });
  FontSelect->viewport()->installEventFilter(this);
  connect(XPos, &QScrollBar::valueChanged, this, [this] { guarded([this] { XPosChange(); }); });
  connect(SampleText, &QLineEdit::textChanged, SamplePreview_, &SamplePreview::setText);
  connect(Formats, &QButtonGroup::idToggled, this, [this] { showExportChoices(); });
  showExportChoices();
  connect(PreView, &PreviewBox::resized, this, [this] { guarded([this] { XPosChange(); }); });
}

void TForm1::guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    showFailure(QString::fromUtf8(error.what()));  // file names and quoted content are UTF-8
  }
}

void TForm1::command(const std::function<void()>& handler) {
  guarded([this, &handler] {
    commitTypedValues();
    handler();
  });
}

void TForm1::commitTypedValues() {
  for (SpinEdit* spin : findChildren<SpinEdit*>()) spin->interpretText();
  FontNameCommit();
}

void TForm1::showFailure(const QString& message) {
  QString text = message;
  if (!text.isEmpty() && text.back().unicode() > u'.') text += QLatin1Char('.');
  dialogs_->showError(this, QCoreApplication::applicationName(), text);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FontSelect->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // Any button released over a line picks its font.
    QListWidgetItem* item =
        FontSelect->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    command([this, item] { FontSelectMouseUp(item); });
    return true;
  }
  if (watched == FontTable && event->type() == QEvent::FocusIn) {
    // Entering the table shows its glyph; coming back to the window is no entering.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      guarded([this] { FontTableClick(); });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  guarded([this] { document_->perform(QString(), [this] { FormActivate(); }); });
  // What the window does to show itself is where undo stops, and nothing to save.
  if (!std::exchange(shownOnce_, true)) document_->forgetHistory();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед выходом?"))) {
    saveState();
    QMainWindow::closeEvent(event);
  } else {
    event->ignore();
  }
}

bool TForm1::changesMayBeLost(const QString& question) {
  commitTypedValues();
  if (!document_->isModified()) return true;
  switch (dialogs_->askToSave(this, QCoreApplication::applicationName(), question)) {
    case SaveChoice::Save: {
      bool saved = false;
      guarded([&] {
        SaveClick();
        saved = !document_->isModified();
      });
      return saved;
    }
    case SaveChoice::Discard: return true;
    case SaveChoice::Cancel: return false;
  }
  return false;
}

void TForm1::updateTitle() {
  const QString file = QFileInfo(documentFile_).fileName();
  setWindowTitle(file.isEmpty() ? kCaption + QStringLiteral("[*]")
                                : file + QStringLiteral("[*] — ") + kCaption);
  setWindowModified(document_->isModified());
}

QFont TForm1::tableFont() const {
  return pixelFont(QString::fromStdString(document_->settings().fontName), 16, true);
}

const core::ExportFormat& TForm1::chosenFormat() const {
  return core::exportFormats()[static_cast<std::size_t>(std::max(Formats->checkedId(), 0))];
}

core::ExportOptions TForm1::exportOptions(const QString& file) const {
  core::ExportOptions options;
  // A name typed for another format is no concern of this one.
  const std::string name = takesName(chosenFormat().id) ? ExportName->text().trimmed().toStdString() : "";
  if (const auto problem = core::fontNameProblem(name); !name.empty() && problem) {
    throw core::Error("'" + core::quotedText(name) + "' " + *problem);
  }
  options.name = name.empty() ? core::defaultFontName(document_->document(), fileName(file)) : name;
  options.layout = static_cast<core::Layout>(ExportLayout->currentIndex());
  if (ExportBaseline->value() >= 0) options.baseline = ExportBaseline->value();
  options.fontAscent = rasterizer_->font().ascent;
  return options;
}

// The choices a format reads are the ones on offer.
void TForm1::showExportChoices() {
  const std::string_view id = chosenFormat().id;
  ExportName->setEnabled(takesName(id));
  ExportLayout->setEnabled(id == "c");
  ExportBaseline->setEnabled(id == "gfx" || id == "bdf");
}

// --- The views follow the document ---------------------------------------------------------

void TForm1::documentChanged(const core::Change& change) {
  model_->documentChanged(change);
  if (change.settings) syncControls();
  if (change.shape) {
    const int rows = document_->settings().characterCount();
    if (currentRow_ > rows || (currentRow_ == 0 && rows > 0)) currentRow_ = rows > 0 ? 1 : 0;
    showCurrentRow();
  }
  if (currentRow_ >= 1 && change.rows.test(static_cast<std::size_t>(currentRow_)) && XSize->isEnabled()) {
    const core::Cell& width = document_->table().cell(core::kWidthColumn, currentRow_);
    const QSignalBlocker blocker(XSize);
    if (width) XSize->setValue(std::clamp(width->narrowValue(), 0, XSize->maximum()));
  }
  EditMemo->update();
}

void TForm1::documentSettled(const core::Change& change) {
  if (!change.font) return;
  FontTable->setFont(tableFont());
  TextPreView->setFont(FontTable->font());
  composePreview();
  XPosChange();
  showFontNotice();
  showGuides();
}

void TForm1::showGuides() {
  const core::Settings& settings = document_->settings();
  const int ascent = rasterizer_->font().ascent;
  EditMemo->setGuides(settings.offset.value(), settings.offset + ascent);
}

void TForm1::syncControls() {
  const core::Settings& settings = document_->settings();
  const std::pair<SpinEdit*, int> spins[] = {
      {FontIndexStart, settings.asciiStart}, {FontIndexEnd, settings.asciiEnd},
      {YMax, settings.fontY},                {XMax, settings.fontXMax},
      {FontSize, settings.size},             {AddPixelsX, settings.addPixelsX},
      {Offset, settings.offset},
  };
  for (const auto& [control, value] : spins) {
    const QSignalBlocker blocker(control);
    control->setValue(value);
  }
  {
    const QSignalBlocker blocker(XSize);
    XSize->setMaximum(settings.fontXMax);
  }
  Bold->setChecked(settings.bold);
  Italic->setChecked(settings.italic);
  AutoOffset->setChecked(settings.autoOffset);
  Offset->setEnabled(!settings.autoOffset);
  const QString name = QString::fromStdString(settings.fontName);
  if (FontName->text() != name && !FontName->isModified()) FontName->setText(name);
}

void TForm1::composePreview() { strip_ = render::composeStrip(document_->settings(), *rasterizer_); }

void TForm1::showFontNotice() {
  const std::string characters = core::rangeText(document_->settings());
  QStringList notices;
  for (const std::string& notice :
       {render::substitutionNotice(rasterizer_->font()),
        render::missingGlyphsNotice(rasterizer_->font(), rasterizer_->missingGlyphs(characters),
                                    static_cast<int>(characters.size()))}) {
    if (!notice.empty()) notices << QString::fromStdString(notice);
  }
  const QString notice = notices.join(QStringLiteral("; "));
  if (notice == fontNotice_) return;
  if (!notice.isEmpty()) {
    StatusBar1->showMessage(notice);
  } else if (StatusBar1->currentMessage() == fontNotice_) {
    StatusBar1->clearMessage();
  }
  fontNotice_ = notice;
}

void TForm1::showCurrentRow() {
  const QSignalBlocker blocker(FontTable->selectionModel());
  if (currentRow_ >= 1 && currentRow_ <= document_->settings().characterCount()) {
    const QModelIndex index = model_->index(currentRow_ - 1, 0);
    FontTable->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The user may have scrolled away to look at other glyphs: only a new current row scrolls.
    if (currentRow_ != scrolledRow_) FontTable->scrollTo(index);
  }
  scrolledRow_ = currentRow_;
  FontTable->viewport()->update();
}

bool TForm1::selectRow(int row) {
  if (row < 1 || row > document_->settings().characterCount() || row == currentRow_) return false;
  currentRow_ = row;
  showCurrentRow();
  return true;
}

// --- Settings --------------------------------------------------------------------------------

void TForm1::settingChanged(const QString& name, core::SpinValue core::Settings::*field,
                            int value) {
  core::Settings next = document_->settings();
  const int before = next.*field;
  if (!(next.*field).set(value)) return;
  document_->perform(changeText(name, QString::number(before), QString::number(next.*field)), [&] {
    document_->apply({next, {}});
    FormActivate();
  });
}

void TForm1::styleChanged(const QString& name, bool core::Settings::*field, bool value) {
  core::Settings next = document_->settings();
  if (next.*field == value) return;
  next.*field = value;
  document_->perform(name + (value ? QStringLiteral(" on") : QStringLiteral(" off")), [&] {
    document_->apply({next, {}});
    FormActivate();
  });
}

void TForm1::FontNameCommit() { changeFont(FontName->text()); }

void TForm1::changeFont(const QString& name) {
  core::Settings next = document_->settings();
  if (next.fontName == name.toStdString()) return;
  const QString before = QString::fromStdString(next.fontName);
  next.fontName = name.toStdString();
  FontName->setModified(false);
  document_->perform(changeText(QStringLiteral("Font"), before, name), [&] {
    document_->apply({next, {}});
    FormActivate();
  });
}

void TForm1::FormActivate() {
  const bool moved = selectRow(1);
  {
    const QSignalBlocker blocker(XSize);
    XSize->setMaximum(document_->settings().fontXMax);
  }
  if (document_->settings().autoOffset) FindOffsetClick();
  XPosChange();
  OptimizatorTableClick();
  // The new current row is drawn once its cells are in normal form, so a new, never written
  // row column reads as 0 instead of failing.
  if (moved) FontTableClick();
  EditMemo->update();
}

void TForm1::XPosChange() {
  const render::StripView view = render::visibleStripColumns(
      strip_, PreView->visibleColumns(strip_.height()), XPos->value());
  {
    const QSignalBlocker blocker(XPos);
    XPos->setEnabled(view.scrollEnabled);
    if (view.scrollEnabled) XPos->setMaximum(view.scrollMaximum);
    XPos->setValue(view.position);
  }
  PreView->setImage(view.visible);
}

void TForm1::FindOffsetClick() {
  core::Settings next = document_->settings();
  next.offset.set(core::fitOffset(next, *rasterizer_));
  document_->perform(QStringLiteral("Fit offset"), [&] { document_->apply({next, {}}); });
}

void TForm1::AutoOffsetClick() {
  core::Settings next = document_->settings();
  next.autoOffset = AutoOffset->isChecked();
  document_->perform(QStringLiteral("АВТОМАТИЧЕСКИ ") +
                         (next.autoOffset ? QStringLiteral("on") : QStringLiteral("off")),
                     [&] { document_->apply({next, {}}); });
  Offset->setEnabled(!next.autoOffset);
}

void TForm1::OptimizatorTableClick() {
  document_->perform(QStringLiteral("Optimise table"),
                     [&] { document_->apply(core::normaliseEdit(document_->document())); });
}

// --- The glyph ---------------------------------------------------------------------------------

void TForm1::FontTableClick() {
  TextPreView->hide();
  XSize->setEnabled(true);
  const int row = currentRow_;
  if (row >= 1 && row <= document_->settings().characterCount()) {
    const int width = document_->table().width(row);
    const int shown = std::clamp(width, 0, XSize->maximum());
    {
      const QSignalBlocker blocker(XSize);
      XSize->setValue(shown);
    }
    if (shown != width) {  // a width beyond FONT_X_MAX is cut to it
      document_->perform(QStringLiteral("SIMBOL_X"),
                         [&] { document_->apply(core::widthEdit(row, shown)); });
    }
  }
  showCurrentRow();
  EditMemo->showGlyph(row);
}

void TForm1::EditMemoMouseDown(core::GlyphPixel pixel, bool ink) {
  const int row = currentRow_;
  if (!EditMemo->glyphShown() || row < 1 || row > document_->settings().characterCount()) return;
  StatusBar1->showMessage(
      QStringLiteral("Изменение в ячейке (%1:%2)").arg(pixel.column).arg(pixel.row));
  stroke_ = lastStroke_ = lastStroke_ % 1000000 + 1;
  document_->perform(QStringLiteral("Toggle pixel"), [&] {
    document_->apply(core::paintEdit(document_->document(), row, {&pixel, 1}, ink));
  }, stroke_);
  FontTableClick();
}

void TForm1::EditMemoMouseMove(const std::vector<core::GlyphPixel>& pixels, bool ink) {
  const int row = currentRow_;
  if (stroke_ == 0 || row < 1 || row > document_->settings().characterCount()) return;
  document_->perform(ink ? QStringLiteral("Paint") : QStringLiteral("Clear"), [&] {
    document_->apply(core::paintEdit(document_->document(), row, pixels, ink));
  }, stroke_);
}

void TForm1::EditMemoMouseUp() { stroke_ = 0; }

void TForm1::EditMemoKeyToggle(core::GlyphPixel pixel) {
  const int row = currentRow_;
  if (row < 1 || row > document_->settings().characterCount()) return;
  StatusBar1->showMessage(
      QStringLiteral("Изменение в ячейке (%1:%2)").arg(pixel.column).arg(pixel.row));
  document_->perform(QStringLiteral("Toggle pixel"), [&] {
    document_->apply(core::togglePixelEdit(document_->document(), row, pixel));
  });
}

void TForm1::XSizeChange() {
  const int row = currentRow_;
  if (row < 1 || row > document_->settings().characterCount()) return;
  const int width = XSize->value();
  document_->perform(changeText(QStringLiteral("SIMBOL_X"),
                                QString::number(document_->table().width(row)),
                                QString::number(width)),
                     [&] { document_->apply(core::widthEdit(row, width)); });
  FontTableClick();
}

void TForm1::editGlyph(const QString& text, core::Edit (*edit)(const core::Document&, int)) {
  const int row = currentRow_;
  if (row < 1 || row > document_->settings().characterCount()) return;  // no glyph to edit
  document_->perform(text, [&] { document_->apply(edit(document_->document(), row)); });
  FontTableClick();
}

void TForm1::ShiftRightClick() { editGlyph(QStringLiteral("Shift left"), core::shiftLeftEdit); }

void TForm1::ShiftLeftClick() { editGlyph(QStringLiteral("Shift right"), core::shiftRightEdit); }

void TForm1::ShiftUpClick() { editGlyph(QStringLiteral("Shift up"), core::shiftUpEdit); }

void TForm1::ShiftDownClick() { editGlyph(QStringLiteral("Shift down"), core::shiftDownEdit); }

void TForm1::BitMapOnTableClick() {
  if (!changesMayBeLost(QStringLiteral(
          "Таблица изменена. ЗАГРУЗИТЬ В ТАБЛИЦУ заменит все глифы. Сохранить изменения сначала?"))) {
    return;
  }
  document_->perform(QStringLiteral("Capture"), [&] {
    document_->apply(core::captureEdit(document_->settings(), *rasterizer_));
  });
  FontTable->setFocus(Qt::OtherFocusReason);
  FontTableClick();
}

// --- Export, files, clipboard ------------------------------------------------------------------

void TForm1::PreviewButtonClick() {
  OptimizatorTableClick();
  TextPreView->show();
  TextPreView->raise();
  TextPreView->setBytes(chosenFormat().write(document_->document(), exportOptions(savedFile_)));
}

void TForm1::CopyInBufferClick() { TextPreView->copyAll(); }

void TForm1::LoadFromClick() {
  if (!changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед загрузкой?"))) {
    return;
  }
  const QString name = dialogs_->openFileName(this, lastOpenName_, openFilter(), lastOpenFilter_);
  if (name.isEmpty()) return;
  loadFile(name);
}

void TForm1::openFile(const QString& name) {
  command([&] {
    if (changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед загрузкой?"))) {
      loadFile(name);
    }
  });
}

void TForm1::loadFile(const QString& name) {
  lastOpenName_ = name;
  TextPreView->show();
  TextPreView->raise();
  // The file is held once, by the view, and read from there.
  TextPreView->setBytes(core::readFile(fileName(name)));
  const auto load = core::tableFileEdit(TextPreView->rows()->bytes(), document_->settings());
  if (!load) return;
  document_->perform(QStringLiteral("Load ") + QFileInfo(name).fileName(), [&] {
    document_->apply(*load);
    FormActivate();
  });
  document_->markSaved();
  documentFile_ = name;
  updateTitle();
  rememberFile(name);
}

void TForm1::SaveAsClick() {
  PreviewButtonClick();
  const core::ExportFormat& format = chosenFormat();
  const QString chosen = dialogs_->saveFileName(this, lastSaveName_, saveFilter(format), lastSaveFilter_);
  if (chosen.isEmpty()) return;
  const QString name = saveName(chosen, format);
  lastSaveName_ = name;
  if (QFileInfo::exists(name) &&
      !dialogs_->confirmOverwrite(this, QCoreApplication::applicationName(), name)) {
    return;
  }
  saveTo(name);
}

void TForm1::SaveClick() {
  if (savedFile_.isEmpty() || savedFormat_ != &chosenFormat()) return SaveAsClick();
  PreviewButtonClick();
  saveTo(savedFile_);
}

void TForm1::saveTo(const QString& name) {
  core::SavedTexts texts = core::saveWithBackup(fileName(name), document_->document(), chosenFormat(),
                                                exportOptions(name));
  TextPreView->setBytes(std::move(texts.backup));
  if (!texts.notices.empty()) StatusBar1->showMessage(QString::fromStdString(texts.notices.front()));
  document_->markSaved();
  savedFile_ = documentFile_ = name;
  savedFormat_ = &chosenFormat();
  updateTitle();
  rememberFile(name);
}

// --- The font picker ---------------------------------------------------------------------------

void TForm1::FontSelectButtonClick() {
  if (FontSelect->isVisible()) {
    FontSelect->hide();
    return;
  }
  FontSelect->clear();
  QStringList families;
  for (const auto& family : fontLookup_->families()) families << QString::fromStdString(family);
  families << QStringLiteral("Default");
  families.sort(Qt::CaseInsensitive);
  for (const QString& family : families) {
    auto* item = new QListWidgetItem(family, FontSelect);
    QFont face(family);
    face.setPointSize(std::max(1, document_->settings().size.value()));
    face.setBold(true);
    item->setFont(face);
  }
  FontSelect->show();
}

void TForm1::FontSelectMouseUp(QListWidgetItem* item) {
  if (!item) return;
  FontName->setText(item->text());
  QFont editFont = FontName->font();
  editFont.setFamily(item->text());
  FontName->setFont(editFont);
  FontSelect->hide();
  changeFont(item->text());
}

}  // namespace ui
