#include "ui/top.h"

#include <QCloseEvent>
#include <QSettings>
#include <QTableView>

#include <utility>

#include "core/document/table_edits.h"
#include "render/font_lookup.h"
#include "render/freetype_rasterizer.h"
#include "ui/editor_document.h"
#include "ui/export_part.h"
#include "ui/file_actions.h"
#include "ui/project_actions.h"
#include "ui/glyph_part.h"
#include "ui/glyph_selection.h"
#include "ui/glyph_table_model.h"
#include "ui/preview_part.h"
#include "ui/settings_part.h"
#include "ui/window_context.h"
#include "ui/window_style.h"

namespace ui {

TForm1::TForm1(std::unique_ptr<Dialogs> dialogs, QWidget* parent, std::unique_ptr<core::TextRasterizer> rasterizer)
    : QMainWindow(parent),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>()),
      fontLookup_(std::make_unique<render::FontLookup>()),
      rasterizer_(rasterizer ? std::move(rasterizer) : std::make_unique<render::FreeTypeRasterizer>(fontLookup_.get())),
      document_(new EditorDocument(this)),
      selection_(new GlyphSelection(*document_, this)),
      context_(std::make_unique<WindowContext>(*this, *document_, *selection_, *dialogs_, *fontLookup_,
                                               *rasterizer_)),
      settings_(new SettingsPart(*context_, this)),
      glyph_(new GlyphPart(*context_, this)),
      export_(new ExportPart(*context_, this)),
      files_(new FileActions(*context_, *export_, this)),
      preview_(new PreviewPart(*context_, this)),
      projects_(new ProjectActions(*context_, *files_, *export_, *preview_, this)) {
  setObjectName(QStringLiteral("Form1"));
  move(198, 110);
  resize(1084, 750);
  setFont(pixelFont(QStringLiteral("Arial"), 16, true));
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);

  context_->refreshCascade = [this] { FormActivate(); };
  context_->askBeforeLosing = [this](const QString& question) { return files_->changesMayBeLost(question); };
  files_->openProject = [this](const QString& name) { projects_->openProject(name); };
  files_->saveProject = [this](const QString& name) { projects_->saveProject(name); };
  context_->showGlyph = [this] {
    glyph_->FontTable->setFocus(Qt::OtherFocusReason);
    glyph_->FontTableClick();
  };
  buildLayout();
  buildMenus();
  connect(export_, &ExportPart::budgetChanged, glyph_->model(), &GlyphTableModel::setBudget);
  context_->statusBar = StatusBar1;
  files_->updateTitle();
  // Every view starts from the document as it is.
  settings_->showFontNotice();
  settings_->showPixelSize();
  glyph_->followFont();
  preview_->composePreview();
  export_->showBudget();
}

TForm1::~TForm1() {
  // The parts go before the controls they refer to, and the views read the document while they
  // go: they go before it.
  disconnect(document_, nullptr, nullptr, nullptr);
  delete projects_;
  delete preview_;
  delete files_;
  delete export_;
  delete glyph_;
  delete settings_;
  delete takeCentralWidget();
}

const core::Document& TForm1::document() const { return document_->document(); }

int TForm1::currentRow() const { return selection_->row(); }

void TForm1::openFile(const QString& name) { files_->openFile(name); }

void TForm1::FormActivate() {
  document_->perform(QString(), [this] {
    const bool moved = selection_->select(1);
    core::refresh(document_->document(), *rasterizer_, [this](const core::Edit& edit) { document_->apply(edit); });
    // The new current row is drawn once its cells are in normal form, so a new, never written
    // row column reads as 0 instead of failing.
    if (moved) glyph_->FontTableClick();
  });
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  context_->guarded([this] { FormActivate(); });
  // What the window does to show itself is where undo stops, and nothing to save.
  if (!std::exchange(shownOnce_, true)) {
    document_->forgetHistory();
    document_->markGlyphsKept();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (files_->changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед выходом?"))) {
    saveState();
    QMainWindow::closeEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace ui
