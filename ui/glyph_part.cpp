/*
 * Connects the glyph table, the pixel editor, the width box and the shift buttons to the document
 * and the shared selection. Edits pass through the context's command or guarded calls into
 * handlers, which apply them inside a named perform. The document's changed signal then reaches
 * documentChanged, which brings the model, the width box and the table's current row up to date.
 * Many handlers end in FontTableClick, which shows the row and has the selection ask for the
 * glyph. Values the code writes itself are set under signal blockers, so they do not return as
 * user edits.
 */
#include "ui/glyph_part.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

#include "core/document/glyph_width.h"
#include "core/text/code_page.h"
#include "core/document/glyph_subset.h"
#include "core/document/table_edits.h"
#include "render/freetype_rasterizer.h"
#include "ui/editor_document.h"
#include "ui/glyph_selection.h"
#include "ui/glyph_table_model.h"
#include "ui/pixel_editor.h"
#include "ui/spin_edit.h"
#include "ui/window_context.h"
#include "ui/window_style.h"

namespace ui {
namespace {

// "SIMBOL_X 5 → 6": a setting's change as its undo step is named.
QString changeText(const QString& name, int before, int after) {
  return name + QLatin1Char(' ') + QString::number(before) + QStringLiteral(" → ") + QString::number(after);
}

}  // namespace

GlyphPart::GlyphPart(WindowContext& context, QObject* parent) : QObject(parent), context_(context) {
  EditorDocument& document = context.document;
  FontTable = named(new QTableView, "FontTable");
  model_ = new GlyphTableModel(document, this);
  FontTable->setModel(model_);
  FontTable->verticalHeader()->hide();
  FontTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FontTable->verticalHeader()->setDefaultSectionSize(24);
  FontTable->horizontalHeader()->setDefaultSectionSize(64);
  FontTable->horizontalHeader()->setFixedHeight(24);
  FontTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FontTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
  FontTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FontTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FontTable->setTabKeyNavigation(false);  // Tab goes on to the editor
  FontTable->setAccessibleName(QStringLiteral("Таблица глифов"));
  // The code, character and width columns are narrow, whatever the shape.
  const auto narrowFirstColumns = [this] {
    FontTable->horizontalHeader()->resizeSection(core::kCodeColumn, 44);
    FontTable->horizontalHeader()->resizeSection(core::kCharacterColumn, 45);
    FontTable->horizontalHeader()->resizeSection(core::kWidthColumn, 50);
  };
  narrowFirstColumns();
  connect(model_, &QAbstractItemModel::modelReset, this, narrowFirstColumns);
  FontTable->installEventFilter(this);

  EditMemo = named(new PixelEditor(document, context.selection), "EditMemo");
  OptimizatorTable = named(new QPushButton(QStringLiteral("ОПТИМИЗИРОВАТЬ ТАБЛИЦУ")),
                           "OptimizatorTable", 255, 31);
  XSize = named(new SpinEdit(core::rules::kXSize), "XSize", 70, 31);
  // The box stays disabled until FontTableClick first runs, and until then documentChanged leaves
  // its value alone as well.
  XSize->setEnabled(false);
  XSize->setMaximum(document.settings().fontXMax);
  const auto shiftButton = [](const char* caption, const char* name, int width, const QString& what) {
    auto* button = named(new QToolButton, name, width, 31);
    button->setText(QLatin1String(caption));
    button->setAccessibleName(what);
    button->setToolTip(what);
    return button;
  };
  // The two sideways names and their captions point opposite ways: ShiftRight carries "<<" and
  // moves the glyph left, ShiftLeft carries ">>" and moves it right. Go by the caption when wiring
  // a button or a key.
  ShiftRight = shiftButton("<<", "ShiftRight", 32, QStringLiteral("Сдвиг влево"));
  ShiftUp = shiftButton("^", "ShiftUp", 32, QStringLiteral("Сдвиг вверх"));
  ShiftLeft = shiftButton(">>", "ShiftLeft", 31, QStringLiteral("Сдвиг вправо"));
  ShiftDown = shiftButton("v", "ShiftDown", 32, QStringLiteral("Сдвиг вниз"));
  // Text typed into the box but not yet taken becomes its value when the committers run; a changed
  // value then goes through XSizeChange like any other.
  context.committers.push_back([this] { XSize->interpretText(); });

  connect(&document, &EditorDocument::changed, this,
          [this](const core::Change& change) { documentChanged(change); });
  connect(&context.selection, &GlyphSelection::selected, this, [this] { showCurrentRow(); });
  connect(&document, &EditorDocument::settled, this, [this](const core::Change& change) {
    if (change.font) followFont();
  });
  connect(XSize, &QSpinBox::valueChanged, this, [this] { context_.guarded([this] { XSizeChange(); }); });
  const auto click = [this](QAbstractButton* button, void (GlyphPart::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { context_.command([this, handler] { (this->*handler)(); }); });
  };
  click(ShiftRight, &GlyphPart::ShiftRightClick);
  click(ShiftLeft, &GlyphPart::ShiftLeftClick);
  click(ShiftUp, &GlyphPart::ShiftUpClick);
  click(ShiftDown, &GlyphPart::ShiftDownClick);
  click(OptimizatorTable, &GlyphPart::OptimizatorTableClick);

  const auto selectAndDraw = [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    context_.command([this, index] {
      context_.selection.select(index.row() + 1);
      FontTableClick();
    });
  };
  connect(FontTable, &QTableView::clicked, this, selectAndDraw);
  connect(FontTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, selectAndDraw](const QModelIndex& current) {
            // Moves by key arrive here. A row that is already the selection's is skipped; clicking
            // it again changes no row and is served by the clicked signal above.
            if (current.isValid() && current.row() + 1 != context_.selection.row()) selectAndDraw(current);
          });
  connect(EditMemo, &PixelEditor::strokeStarted, this, [this](core::GlyphPixel pixel, bool ink) {
    context_.command([=, this] { EditMemoMouseDown(pixel, ink); });
  });
  connect(EditMemo, &PixelEditor::strokeContinued, this,
          [this](const std::vector<core::GlyphPixel>& pixels, bool ink) {
            context_.guarded([&] { EditMemoMouseMove(pixels, ink); });
          });
  connect(EditMemo, &PixelEditor::strokeEnded, this, [this] { EditMemoMouseUp(); });
  connect(EditMemo, &PixelEditor::toggleRequested, this,
          [this](core::GlyphPixel pixel) { context_.command([=, this] { EditMemoKeyToggle(pixel); }); });
  connect(EditMemo, &PixelEditor::shiftRequested, this, [this](int dx, int dy) {
    if (dx < 0) context_.command([this] { ShiftRightClick(); });  // "<<": the glyph moves left
    if (dx > 0) context_.command([this] { ShiftLeftClick(); });
    if (dy < 0) context_.command([this] { ShiftUpClick(); });
    if (dy > 0) context_.command([this] { ShiftDownClick(); });
  });
  connect(EditMemo, &PixelEditor::leaveRequested, this,
          [this] { FontTable->setFocus(Qt::BacktabFocusReason); });
  followFont();
}

// The table is reached through a raw pointer, so it must still exist when this object goes.
GlyphPart::~GlyphPart() { FontTable->removeEventFilter(this); }

bool GlyphPart::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FontTable) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // Entering the table shows its glyph; coming back to the window is no entering.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      context_.guarded([this] { FontTableClick(); });
    }
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Shift is allowed, so capitals count as typing. A key that jumpTo cannot place goes on to the
    // table, while a placed one stops here, before the view's own keyboard search sees it.
    const bool typing = !text.isEmpty() && text.front().isPrint() && text.front() != QLatin1Char(' ') &&
                        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && jumpTo(text)) return true;
  }
  return QObject::eventFilter(watched, event);
}

// Keys that follow each other within the platform's input interval build up typed_; a longer pause
// starts anew. With a range of 32 to 126, a "6" alone gives code 6, outside the range, so the
// character 6 is looked up instead; a quick "5" then makes 65, row 65 - 32 + 1 = 34. Returns false
// when no row fits, and the key is then not consumed.
bool GlyphPart::jumpTo(const QString& typed) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const bool continues = now - typedAt_ <= QGuiApplication::styleHints()->keyboardInputInterval();
  typedAt_ = now;
  typed_ = continues ? typed_ + typed : typed;
  const core::Settings& settings = context_.document.settings();
  const auto rowOf = [&](int code) {
    const int row = code - settings.asciiStart + 1;
    return row >= 1 && row <= settings.characterCount() ? row : 0;
  };
  // Digits typed in a row name a code ("65" is 'A') where the range holds it; otherwise what was
  // typed last names its own character.
  bool isNumber = false;
  const int number = typed_.toInt(&isNumber);
  int row = isNumber && number <= 255 ? rowOf(number) : 0;
  if (row == 0) {
    const auto found = core::rowOfCharacter(settings, typed.back().unicode());
    if (!found) return false;
    row = *found;
    // After text that is no number only the last key is kept: "a6" becomes "6", so a following "5"
    // still makes 65. A number is kept whole even when it selected by character, as more digits
    // may complete it.
    if (!isNumber) typed_ = typed;
  }
  if (row == 0) return false;
  context_.command([this, row] {
    context_.selection.select(row);
    FontTableClick();
  });
  return true;
}

void GlyphPart::followFont() {
  FontTable->setFont(pixelFont(QString::fromStdString(context_.document.settings().fontName), 16, true));
  const core::Settings& settings = context_.document.settings();
  const int ascent = context_.currentFont().ascent;
  // Guides are counted in glyph rows from the top: with an offset of 2 and an ascent of 12, the
  // cell's top is marked at row 2 and the baseline at row 14.
  EditMemo->setGuides(settings.offset.value(), settings.offset + ascent);
}

void GlyphPart::documentChanged(const core::Change& change) {
  // The model goes first: showCurrentRow asks it for an index, which must be of the new shape.
  model_->documentChanged(change);
  if (change.width) {
    // Lowering the maximum pulls the value down with it, for example from 12 to 8. Unblocked, that
    // would reach XSizeChange and become an edit the user did not make. The maximum is also set
    // before the value below is clamped to it.
    const QSignalBlocker blocker(XSize);
    XSize->setMaximum(context_.document.settings().fontXMax);
  }
  // A reset of the model clears the view's selection, so the current row is put back after a
  // change of shape.
  if (change.shape) showCurrentRow();
  const int row = context_.selection.row();
  // A disabled box is left alone. An empty width cell keeps the value shown.
  if (row >= 1 && change.rows.test(static_cast<std::size_t>(row)) && XSize->isEnabled()) {
    const core::Cell width = context_.document.table().cell(core::kWidthColumn, row);
    const QSignalBlocker blocker(XSize);
    if (width) XSize->setValue(std::clamp(width->narrowValue(), 0, XSize->maximum()));
  }
}

void GlyphPart::showCurrentRow() {
  const int row = context_.selection.row();
  // Blocked, the move of the current row does not come back through currentRowChanged as a user's
  // choice. The view itself misses the selection change too, so its viewport is repainted by hand
  // at the end.
  const QSignalBlocker blocker(FontTable->selectionModel());
  if (context_.selection.hasGlyph()) {
    const QModelIndex index = model_->index(row - 1, 0);
    FontTable->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The user may have scrolled away to look at other glyphs: only a new current row scrolls.
    if (row != scrolledRow_) FontTable->scrollTo(index);
  }
  scrolledRow_ = row;
  FontTable->viewport()->update();
}

// Takes the row from the selection, so select must come before it. It may write to the document
// itself: a width of 14 under a maximum of 12 is shown as 12 and stored as 12, in a step named
// SIMBOL_X.
void GlyphPart::FontTableClick() {
  XSize->setEnabled(true);
  const int row = context_.selection.row();
  EditorDocument& document = context_.document;
  if (context_.selection.hasGlyph()) {
    const int width = document.table().width(row);
    const int shown = std::clamp(width, 0, XSize->maximum());
    {
      const QSignalBlocker blocker(XSize);
      XSize->setValue(shown);
    }
    if (shown != width) {  // a width beyond FONT_X_MAX is cut to it
      document.perform(QStringLiteral("SIMBOL_X"), [&] { document.apply(core::widthEdit(row, shown)); });
    }
  }
  showCurrentRow();
  context_.selection.show();
}

void GlyphPart::OptimizatorTableClick() {
  EditorDocument& document = context_.document;
  document.perform(QStringLiteral("Оптимизация таблицы"),
                   [&] { document.apply(core::normaliseEdit(document.document())); });
}

QString GlyphPart::keptCharacters() const {
  const std::optional<std::u32string>& keep = context_.document.document().project().keep;
  return keep ? QString::fromStdU32String(*keep) : QString();
}

void GlyphPart::KeepOnlyClick() {
  const auto typed = context_.dialogs.askText(&context_.window, QCoreApplication::applicationName(),
                                              QStringLiteral("Оставить глифы только этих символов:"), keptCharacters());
  if (!typed) return;
  EditorDocument& document = context_.document;
  const std::u32string keep = core::charactersOfUtf8(typed->toStdString(), "text");
  // The characters are the project's: a capture keeps them again, and a project names them.
  document.perform(QStringLiteral("Оставить только символы"), [&] {
    // The state is copied whole and only keep is replaced, so the other project values survive.
    // Both edits share one perform, so one undo takes back the list together with the glyphs.
    core::ProjectState state = document.document().project();
    state.keep = keep;
    document.apply({std::nullopt, {}, state});
    document.apply(core::keepOnlyEdit(document.document(), keep));
  });
  // What cannot be kept is said: characters the page lacks, and those the range leaves out; and
  // an empty answer, which leaves every glyph empty.
  QStringList skipped;
  if (keep.empty()) skipped << QStringLiteral("символов нет: все глифы оставлены пустыми");
  if (const std::u32string outside = core::charactersOutsidePage(document.document(), keep); !outside.empty()) {
    skipped << QStringLiteral("нет в кодовой странице, пропущено: ") + QString::fromStdU32String(outside);
  }
  if (const std::u32string beyond = core::charactersOutsideRange(document.document(), keep); !beyond.empty()) {
    const core::Settings& settings = document.settings();
    // The characters are added after both arg calls, so a typed "%1" among them is not taken for a
    // placeholder.
    skipped << QStringLiteral("вне кодов %1 ... %2, пропущено: ")
                       .arg(settings.asciiStart.value())
                       .arg(settings.asciiEnd.value()) +
                   QString::fromStdU32String(beyond);
  }
  if (!skipped.isEmpty()) context_.showStatus(skipped.join(QStringLiteral("; ")));
}

void GlyphPart::EditMemoMouseDown(core::GlyphPixel pixel, bool ink) {
  // Until a glyph is shown a press does nothing and leaves stroke_ at 0, so the moves that follow
  // are dropped as well.
  if (!EditMemo->glyphShown() || !context_.selection.hasGlyph()) return;
  const int row = context_.selection.row();
  context_.showStatus(QStringLiteral("Изменение в ячейке (%1:%2)").arg(pixel.column).arg(pixel.row));
  // Ids run from 1 to 1000000 and then from 1 again, so none is 0, which means no stroke, and two
  // strokes in a row do not share one. A shared id would merge them into one undo step.
  stroke_ = lastStroke_ = lastStroke_ % 1000000 + 1;
  EditorDocument& document = context_.document;
  document.perform(QStringLiteral("Переключение пикселя"), [&] {
    document.apply(core::paintEdit(document.document(), row, {&pixel, 1}, ink));
  }, stroke_);
  FontTableClick();
}

void GlyphPart::EditMemoMouseMove(const std::vector<core::GlyphPixel>& pixels, bool ink) {
  if (stroke_ == 0 || !context_.selection.hasGlyph()) return;
  const int row = context_.selection.row();
  EditorDocument& document = context_.document;
  document.perform(ink ? QStringLiteral("Рисование") : QStringLiteral("Стирание"), [&] {
    document.apply(core::paintEdit(document.document(), row, pixels, ink));
  }, stroke_);
}

void GlyphPart::EditMemoMouseUp() { stroke_ = 0; }

void GlyphPart::EditMemoKeyToggle(core::GlyphPixel pixel) {
  if (!context_.selection.hasGlyph()) return;
  const int row = context_.selection.row();
  context_.showStatus(QStringLiteral("Изменение в ячейке (%1:%2)").arg(pixel.column).arg(pixel.row));
  EditorDocument& document = context_.document;
  document.perform(QStringLiteral("Переключение пикселя"), [&] {
    document.apply(core::togglePixelEdit(document.document(), row, pixel));
  });
}

void GlyphPart::XSizeChange() {
  if (!context_.selection.hasGlyph()) return;
  const int row = context_.selection.row();
  const int width = XSize->value();
  EditorDocument& document = context_.document;
  // The step's name is built before perform runs, while the table still holds the old width: going
  // from 5 to 6 gives "SIMBOL_X 5 → 6".
  document.perform(changeText(QStringLiteral("SIMBOL_X"), document.table().width(row), width),
                   [&] { document.apply(core::widthEdit(row, width)); });
  FontTableClick();
}

// Shared path of the four shifts. The edit is a plain function that builds its change from the
// document and the row; it is called inside perform, and FontTableClick then shows the result.
void GlyphPart::editGlyph(const QString& text, core::Edit (*edit)(const core::Document&, int)) {
  if (!context_.selection.hasGlyph()) return;  // no glyph to edit
  const int row = context_.selection.row();
  EditorDocument& document = context_.document;
  document.perform(text, [&] { document.apply(edit(document.document(), row)); });
  FontTableClick();
}

void GlyphPart::ShiftRightClick() { editGlyph(QStringLiteral("Сдвиг влево"), core::shiftLeftEdit); }

void GlyphPart::ShiftLeftClick() { editGlyph(QStringLiteral("Сдвиг вправо"), core::shiftRightEdit); }

void GlyphPart::ShiftUpClick() { editGlyph(QStringLiteral("Сдвиг вверх"), core::shiftUpEdit); }

void GlyphPart::ShiftDownClick() { editGlyph(QStringLiteral("Сдвиг вниз"), core::shiftDownEdit); }

}  // namespace ui
