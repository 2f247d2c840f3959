// The layout of Form1: the parts' controls in their bands from top to bottom, with their
// captions, sizes and start states.
#include <QButtonGroup>
#include <QComboBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/editor_document.h"
#include "ui/export_part.h"
#include "ui/export_text_view.h"
#include "ui/file_actions.h"
#include "ui/glyph_part.h"
#include "ui/pixel_editor.h"
#include "ui/preview_box.h"
#include "ui/preview_part.h"
#include "ui/sample_preview.h"
#include "ui/settings_part.h"
#include "ui/spin_edit.h"
#include "ui/top.h"
#include "ui/window_style.h"

namespace ui {

void TForm1::buildLayout() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central);
  const auto add = [](QToolBar* bar, std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) bar->addWidget(widget);
  };
  const auto withCaption = [this](QToolBar* bar, SpinEdit* control) {
    bar->addWidget(settings_->captionOf(control));
    bar->addWidget(control);
  };

  // 1. Files, preview, clipboard and output mode.
  QToolBar* files = band(central, 36);
  add(files, {files_->LoadFrom, files_->SaveAs, export_->PreviewButton, export_->CopyInBuffer});
  for (QAbstractButton* button : export_->Formats->buttons()) files->addWidget(button);
  column->addWidget(files);

  // 2. Range and glyph shape.
  QToolBar* shape = band(central, 34);
  // A Unicode set takes the range's place: its codes follow from its characters.
  for (SpinEdit* control : {settings_->FontIndexStart, settings_->FontIndexEnd}) {
    settings_->rangeShown.push_back(shape->addWidget(settings_->captionOf(control)));
    settings_->rangeShown.push_back(shape->addWidget(control));
  }
  for (SpinEdit* control : {settings_->YMax, settings_->XMax}) withCaption(shape, control);
  shape->addWidget(settings_->captionOf(settings_->CodePage));
  shape->addWidget(settings_->CodePage);
  settings_->glyphSetShown = shape->addWidget(settings_->GlyphSetPanel);
  const bool unicode = document_->settings().codePage == core::CodePageId::Unicode;
  settings_->glyphSetShown->setVisible(unicode);
  for (QAction* range : settings_->rangeShown) range->setVisible(!unicode);
  column->addWidget(shape);

  // 3. Table and glyph edits, and the choices of the formats for compilers and libraries.
  QToolBar* edits = band(central, 36);
  edits->addWidget(glyph_->OptimizatorTable);
  QLabel* width = label(QStringLiteral(" SIMBOL_X:"), 31);
  width->setBuddy(glyph_->XSize);
  glyph_->XSize->setAccessibleName(QStringLiteral("SIMBOL_X"));
  edits->addWidget(width);
  add(edits, {glyph_->XSize, glyph_->ShiftRight, glyph_->ShiftUp, glyph_->ShiftLeft, glyph_->ShiftDown});
  // Only the options of the chosen format show: their row changes with the format.
  auto* choices = new QWidget;
  auto* choiceRow = new QHBoxLayout(choices);
  choiceRow->setContentsMargins(0, 0, 0, 0);
  choiceRow->setSpacing(2);
  for (const ExportPart::OptionControl& option : export_->optionControls()) {
    choiceRow->addWidget(option.caption);
    choiceRow->addWidget(option.control);
  }
  choiceRow->addStretch(1);
  edits->addWidget(choices);
  column->addWidget(edits);

  // 4. A bar between the tool bars and the middle band.
  auto* bar = new QFrame(central);
  bar->setFixedHeight(3);
  bar->setStyleSheet(QStringLiteral("background: #808080;"));
  column->addWidget(bar);

  // 5-9. Middle band, the two lower tool bars, and the preview below Splitter4.
  Splitter4 = named(new QSplitter(Qt::Vertical, central), "Splitter4");
  Splitter4->setHandleWidth(4);
  Splitter4->setChildrenCollapsible(false);
  auto* upper = new QWidget;
  auto* upperColumn = new QVBoxLayout(upper);
  upperColumn->setContentsMargins(0, 0, 0, 0);
  upperColumn->setSpacing(0);

  auto* middle = new QWidget;
  auto* middleRow = new QHBoxLayout(middle);
  middleRow->setContentsMargins(0, 0, 0, 0);
  middleRow->setSpacing(0);
  middleRow->addWidget(settings_->FontSelect);
  panes_ = new QSplitter(Qt::Horizontal);
  panes_->setHandleWidth(3);
  panes_->setChildrenCollapsible(false);
  panes_->addWidget(glyph_->FontTable);
  auto* rightPane = new QWidget;
  auto* stack = new QGridLayout(rightPane);
  stack->setContentsMargins(0, 0, 0, 0);
  // The editor scrolls when zoomed in past its pane.
  auto* editorArea = new QScrollArea;
  editorArea->setWidgetResizable(true);
  editorArea->setFrameShape(QFrame::NoFrame);
  editorArea->setFocusPolicy(Qt::NoFocus);
  editorArea->setWidget(glyph_->EditMemo);
  stack->addWidget(editorArea, 0, 0);
  stack->addWidget(export_->textPane, 0, 0);  // laid over the editor: showing it covers the editor
  panes_->addWidget(rightPane);
  panes_->setSizes({581, 1084 - 581 - 3});
  paintHandleGrey(panes_);
  middleRow->addWidget(panes_, 1);
  upperColumn->addWidget(middle, 1);
  setTabOrder(glyph_->FontTable, glyph_->EditMemo);

  // 6. Font.
  QToolBar* font = band(upper, 33);
  add(font, {settings_->FontName, settings_->FontSelectButton, settings_->Bold, settings_->Italic});
  withCaption(font, settings_->FontSize);
  font->addWidget(settings_->SizePixels);
  upperColumn->addWidget(font);

  // 7. Width, offset and capture.
  QToolBar* capture = band(upper, 36);
  withCaption(capture, settings_->AddPixelsX);
  add(capture, {settings_->AutoOffset, settings_->FindOffset});
  withCaption(capture, settings_->Offset);
  capture->addWidget(settings_->BitMapOnTable);
  upperColumn->addWidget(capture);

  // Beside the strip of the font: a line of sample text drawn from the table's own glyphs.
  auto* bottom = new QWidget;
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  bottomRow->setSpacing(3);
  auto* sample = new QWidget;
  auto* sampleColumn = new QVBoxLayout(sample);
  sampleColumn->setContentsMargins(0, 0, 0, 0);
  sampleColumn->setSpacing(0);
  sampleColumn->addWidget(preview_->SampleText);
  sampleColumn->addWidget(preview_->SamplePreview_, 1);
  bottomRow->addWidget(preview_->PreView, 3);
  bottomRow->addWidget(sample, 2);
  Splitter4->addWidget(upper);
  Splitter4->addWidget(bottom);
  Splitter4->setStretchFactor(0, 1);
  Splitter4->setStretchFactor(1, 0);
  Splitter4->setSizes({398 + 33 + 36, 108});
  paintHandleGrey(Splitter4);
  column->addWidget(Splitter4, 1);

  // 10-11. Scroll bar and status bar.
  column->addWidget(preview_->XPos);
  StatusBar1 = named(new QStatusBar, "StatusBar1", 0, 19);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->addPermanentWidget(settings_->StaleTable);
  StatusBar1->addPermanentWidget(export_->FlashTotal);
  setStatusBar(StatusBar1);

  auto* repeatStyle = new SpinRepeatStyle;
  repeatStyle->setParent(this);
  for (SpinEdit* spin : findChildren<SpinEdit*>()) spin->setStyle(repeatStyle);
}

}  // namespace ui
