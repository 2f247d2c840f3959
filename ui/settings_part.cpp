/*
 * Builds the controls that edit a document's font settings and turns committed edits into named
 * undo steps. An edit travels from a widget signal through the context's guarded() or command() to
 * a handler, which copies the current settings, changes the copy and hands it to document.apply()
 * inside document.perform(). The document's changed signal then leads back to syncControls(),
 * which writes the settings into the widgets with syncing_ raised so that their signals do not
 * start another edit. A settled change of the font refreshes the pixel size and the font notice.
 * Capturing glyphs into the table follows the same perform() and apply() path, but changes the
 * project instead of the settings.
 */
#include "ui/settings_part.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>
#include <utility>

#include "core/document/glyph_set.h"
#include "core/document/glyph_subset.h"
#include "core/font/capture.h"
#include "core/font/font_job.h"
#include "core/text/code_page.h"
#include "core/text/error.h"
#include "core/text/file_io.h"
#include "core/font/clip_report.h"
#include "core/document/glyph_width.h"
#include "core/font/offset_fit.h"
#include "render/font_lookup.h"
#include "render/freetype_rasterizer.h"
#include "ui/dialogs.h"
#include "ui/editor_document.h"
#include "ui/font_notices.h"
#include "ui/glyph_selection.h"
#include "ui/spin_edit.h"
#include "ui/window_context.h"
#include "ui/window_style.h"

namespace ui {
namespace {

// What a bitmap font's line in the font list holds beside its text.
constexpr int kFamilyRole = Qt::UserRole;
// Set on bitmap font lines only. FontSelectMouseUp() takes an empty value to mean a scalable
// family, whose name is the line's own text.
constexpr int kFileRole = Qt::UserRole + 1;
// A line without this value reads back as 0, which changeFont() takes as "no strike".
constexpr int kPixelsRole = Qt::UserRole + 2;

// "FONT_Y 12 → 14": a setting's change as its undo step is named.
QString changeText(const QString& name, const QString& before, const QString& after) {
  return name + QLatin1Char(' ') + before + QStringLiteral(" → ") + after;
}

// The characters a fit looks at: those the document keeps, else all.
core::KeptCharacters keptCharacters(const EditorDocument& document) {
  const std::optional<std::u32string>& keep = document.document().project().keep;
  // No list gives std::nullopt, which is a different thing from a list that is present but empty.
  return keep ? core::KeptCharacters(*keep) : std::nullopt;
}

// A set as its field shows it: its characters, a control or blank as U+XXXX, runs as ranges.
QString setText(const std::u32string& set) {
  QStringList words;
  // Gathers neighbouring characters that can be written as themselves; flush() ends them as one
  // word before a code or a range is added.
  QString plain;
  const auto flush = [&] {
    if (!plain.isEmpty()) words << plain;
    plain.clear();
  };
  // At least four hex digits, padded with zeros: 0x20 becomes U+0020, while 0x1F600 keeps its five
  // digits as U+1F600.
  const auto code = [](char32_t c) { return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper(); };
  // The loop has no increment of its own: both the range branch and the inner loop move i up to
  // end.
  for (std::size_t i = 0; i < set.size();) {
    // end stops one past the last character that follows its predecessor by exactly one, so only
    // neighbours in the set's own order can form a run.
    std::size_t end = i + 1;
    while (end < set.size() && set[end] == set[end - 1] + 1) ++end;
    // Four characters are the shortest run written as a range: АБВГ has end - i = 4 and becomes
    // U+0410-U+0413, while АБВ has 3 and stays as typed.
    if (end - i > 3) {  // a run: as a range
      flush();
      words << code(set[i]) + QLatin1Char('-') + code(set[end - 1]);
      i = end;
      continue;
    }
    for (; i < end; ++i) {
      // charactersTyped() splits the field at spaces, so a space left as itself would vanish when
      // the text is read back. Control characters and the no-break space would be invisible in the
      // field.
      if (set[i] <= 0x20 || set[i] == 0xA0) {
        flush();
        words << code(set[i]);
      } else {
        plain += QString::fromStdU32String(std::u32string(1, set[i]));
      }
    }
  }
  // Characters gathered after the last code or range still wait in plain here.
  flush();
  return words.join(QLatin1Char(' '));
}

// The characters of a set's field: each word's characters, or the code points of a U+ range.
std::u32string charactersTyped(const QString& text) {
  std::u32string characters;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // "U+" in either case counts as a code only when a letter or digit follows. A bare "U+" falls
    // through and adds the two characters U and +.
    const bool range = word.startsWith(QStringLiteral("U+"), Qt::CaseInsensitive) && word.size() > 2 && word.at(2).isLetterOrNumber();
    if (!range) {
      // The conversion joins surrogate pairs, so a character beyond U+FFFF is added as one code
      // point, not two.
      characters += word.toStdU32String();
      continue;
    }
    try {
      characters += core::codePointRange(word.toStdString());
    } catch (const core::Error&) {
      // The parser's error is replaced by one that quotes the word at fault, since the field may
      // hold many words.
      throw core::Error(QStringLiteral("«%1» — не диапазон кодов: U+0410-U+044F, без суррогатов и не дальше U+10FFFF")
                            .arg(word)
                            .toStdString());
    }
  }
  return characters;
}

QString onOff(bool on) { return on ? QStringLiteral("вкл.") : QStringLiteral("выкл."); }

}  // namespace

// Makes a spin control together with its caption and records the pair for captionOf(). The caption
// has to end in a character that may be dropped, such as the colon, because the accessible name is
// the trimmed caption without its last character.
SpinEdit* SettingsPart::spin(const core::SpinRule& rule, const char* name, const QString& caption,
                             int height) {
  auto* control = named(new SpinEdit(rule), name, 70, height);
  // Controls of height 29 get a caption of height 23; others, such as those of 31, share their
  // height with the caption.
  QLabel* text = label(caption, height == 29 ? 23 : height);
  text->setBuddy(control);
  control->setAccessibleName(caption.trimmed().chopped(1));  // " FONT_Y:" -> "FONT_Y"
  captions_.emplace_back(control, text);
  return control;
}

// Returns null for a control that was never recorded with a caption, such as Bold or FontName, so
// callers must test the result.
QLabel* SettingsPart::captionOf(QWidget* control) const {
  const auto found = std::find_if(captions_.begin(), captions_.end(),
                                  [&](const auto& pair) { return pair.first == control; });
  return found == captions_.end() ? nullptr : found->second;
}

// Creates the widgets, connects them, and only then fills them from the document. The order
// matters: the lambdas and syncControls() use the widget pointers without testing them.
SettingsPart::SettingsPart(WindowContext& context, QObject* parent)
    : QObject(parent), context_(context) {
  FontIndexStart = spin(core::rules::kAsciiStart, "FontIndexStart", QStringLiteral(" ASCII_START:"), 29);
  FontIndexEnd = spin(core::rules::kAsciiEnd, "FontIndexEnd", QStringLiteral(" ASCII_END:"), 29);
  YMax = spin(core::rules::kFontY, "YMax", QStringLiteral(" FONT_Y:"), 29);
  XMax = spin(core::rules::kFontXMax, "XMax", QStringLiteral(" FONT_X_MAX:"), 29);
  FontSize = spin(core::rules::kSize, "FontSize", QStringLiteral(" SIZE:"), 29);
  AddPixelsX = spin(core::rules::kAddPixelsX, "AddPixelsX", QStringLiteral(" ДОБАВКА Х:"), 31);
  Offset = spin(core::rules::kOffset, "Offset", QStringLiteral(" СМЕЩЕНИЕ:"), 31);
  Offset->setEnabled(false);

  FontName = named(new QLineEdit(QStringLiteral("Arial")), "FontName", 281, 23);
  FontName->setAccessibleName(QStringLiteral("Шрифт"));
  FontName->setToolTip(QStringLiteral("Шрифт: имя семейства (Enter применяет)"));
  FontSelectButton = named(new QPushButton(QStringLiteral("...")), "FontSelectButton", 26, 23);
  FontSelectButton->setAccessibleName(QStringLiteral("Список шрифтов"));
  FontSelectButton->setToolTip(QStringLiteral("Список шрифтов"));
  Bold = named(new QCheckBox(QStringLiteral("B")), "Bold");
  Bold->setFont(pixelFont(QStringLiteral("Times New Roman"), 21, true));
  Bold->setAccessibleName(QStringLiteral("Жирный"));
  Italic = named(new QCheckBox(QStringLiteral("I")), "Italic");
  Italic->setFont(pixelFont(QStringLiteral("Times New Roman"), 21, true, true));
  Italic->setAccessibleName(QStringLiteral("Наклонный"));
  AutoOffset = named(new QCheckBox(QStringLiteral("АВТОМАТИЧЕСКИ")), "AutoOffset");
  AutoOffset->setChecked(true);
  FindOffset = named(new QPushButton(QStringLiteral("ПОДОБРАТЬ ВЫСОТУ")), "FindOffset", 190, 31);
  BitMapOnTable = named(new QPushButton(QStringLiteral("ЗАГРУЗИТЬ В ТАБЛИЦУ")), "BitMapOnTable", 201, 31);
  paintTextRed(BitMapOnTable);
  FontSelect = named(new QListWidget, "FontSelect", 307);
  FontSelect->setFont(pixelFont(QStringLiteral("Arial"), 19, true));
  FontSelect->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FontSelect->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FontSelect->setAccessibleName(QStringLiteral("Список шрифтов"));
  FontSelect->hide();
  // Mouse events of an item view go to its viewport, not to the list widget itself, so the filter
  // has to sit there.
  FontSelect->viewport()->installEventFilter(this);
  // Enter (or a double click) picks the line as a click does: a font can be chosen by keyboard.
  connect(FontSelect, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Picking a line by mouse release hides the list, so an activation that arrives afterwards, as
    // from a double click, finds it hidden and does not choose the font a second time.
    if (FontSelect->isVisible()) context_.command([this, item] { FontSelectMouseUp(item); });
  });

  // Takes in what is typed but not yet committed. interpretText() turns a spin control's text into
  // its value, and a changed value runs the same handlers as an ordinary edit.
  context.committers.push_back([this] {
    for (SpinEdit* control : {FontIndexStart, FontIndexEnd, YMax, XMax, FontSize, AddPixelsX, Offset}) {
      control->interpretText();
    }
    FontNameCommit();
    // An untouched field must be skipped: it can be empty while a code page is in use, and
    // changeGlyphSet() throws on an empty set.
    if (GlyphSet->isModified()) GlyphSetCommit();
  });

  // Ties a spin control to one numeric setting through a pointer to member, so settingChanged()
  // serves them all. The name is kept as a bare pointer, so it has to be a string literal or live
  // as long as the connection.
  const auto follow = [this](SpinEdit* control, const char* name, core::SpinValue core::Settings::*field) {
    connect(control, &QSpinBox::valueChanged, this, [this, name, field](int value) {
      // Values written by syncControls() come from the document already; passing them on would
      // start a new edit from within a sync.
      if (syncing_) return;
      context_.guarded([=, this] { settingChanged(QString::fromUtf8(name), field, value); });
    });
  };
  follow(FontIndexStart, "ASCII_START", &core::Settings::asciiStart);
  follow(FontIndexEnd, "ASCII_END", &core::Settings::asciiEnd);
  follow(YMax, "FONT_Y", &core::Settings::fontY);
  follow(XMax, "FONT_X_MAX", &core::Settings::fontXMax);
  follow(AddPixelsX, "ДОБАВКА Х", &core::Settings::addPixelsX);
  FontSize->acceptUnits();
  FontSize->setToolTip(QStringLiteral("Размер в пунктах, или в пикселях: 16px"));
  // SIZE does not go through follow() because its commit may change two settings at once, the
  // number and its unit.
  connect(FontSize, &QSpinBox::valueChanged, this, [this](int value) {
    if (!syncing_) context_.guarded([=, this] { sizeChanged(value); });
  });
  connect(FontSize, &QAbstractSpinBox::editingFinished, this, [this] {
    // A unit typed after the same number changes nothing but the unit.
    if (FontSize->typedUnit() != SpinEdit::Unit::None) context_.guarded([this] { sizeChanged(FontSize->value()); });
  });
  StaleTable = named(new QLabel(QStringLiteral("Таблица от других настроек: нажмите ЗАГРУЗИТЬ В ТАБЛИЦУ")), "StaleTable");
  StaleTable->setAccessibleName(StaleTable->text());
  paintTextRed(StaleTable);
  StaleTable->hide();
  SizePixels = named(new QLabel, "SizePixels");
  SizePixels->setFixedHeight(23);
  CodePage = named(new QComboBox, "CodePage", 150, 29);
  // The items must stand in the order of the CodePageId values: syncControls() uses the id as the
  // item's index, and CodePageChange() uses the item's index to look into codePages().
  for (const core::CodePage& page : core::codePages()) {
    CodePage->addItem(QString::fromUtf8(page.caption.data(), static_cast<qsizetype>(page.caption.size())));
  }
  // After the pages, at the index of its id: a set of any characters.
  CodePage->addItem(QStringLiteral("Юникод"));
  GlyphSet = named(new QLineEdit, "GlyphSet", 260, 23);
  GlyphSet->setAccessibleName(QStringLiteral("Набор символов"));
  GlyphSet->setToolTip(QStringLiteral("Символы набора и диапазоны кодов: АБВ U+00B0 U+0410-U+044F (Enter применяет)"));
  GlyphSetFromFile = named(new QPushButton(QStringLiteral("Из файла…")), "GlyphSetFromFile", 100, 25);
  GlyphSetFromFile->setAccessibleName(QStringLiteral("Добавить символы из файла"));
  GlyphSetFromFile->setToolTip(QStringLiteral("Добавить в набор символы текстового файла (UTF-8), например исходника прошивки"));
  GlyphSetPanel = new QWidget;
  GlyphSetPanel->setObjectName(QStringLiteral("GlyphSetPanel"));
  auto* setRow = new QHBoxLayout(GlyphSetPanel);
  setRow->setContentsMargins(4, 0, 4, 0);
  setRow->setSpacing(4);
  setRow->addWidget(GlyphSet);
  setRow->addWidget(GlyphSetFromFile);
  setRow->addStretch();
  // Enter, or leaving the field with something typed, applies it, as every field of the window
  // does (Enter comes first, and leaves nothing typed).
  connect(GlyphSet, &QLineEdit::returnPressed, this, [this] { context_.guarded([this] { GlyphSetCommit(); }); });
  connect(GlyphSet, &QLineEdit::editingFinished, this, [this] {
    if (GlyphSet->isModified()) context_.guarded([this] { GlyphSetCommit(); });
  });
  connect(GlyphSetFromFile, &QAbstractButton::clicked, this,
          [this] { context_.command([this] { GlyphSetFromFileClick(); }); });
  CodePage->setAccessibleName(QStringLiteral("Кодовая страница"));
  CodePage->setToolTip(QStringLiteral("Кодовая страница: какие символы стоят за кодами"));
  QLabel* pageCaption = label(QStringLiteral(" КОДИРОВКА:"), 23);
  pageCaption->setBuddy(CodePage);
  captions_.emplace_back(CodePage, pageCaption);
  // Connected after the items are added, because the first item added to an empty combo box
  // becomes current and emits this signal, which would run CodePageChange() during construction.
  connect(CodePage, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!syncing_) context_.command([=, this] { CodePageChange(index); });
  });
  follow(Offset, "СМЕЩЕНИЕ", &core::Settings::offset);
  // Listens to clicked, which setChecked() does not emit, so syncControls() can set the boxes
  // without a test of syncing_ here.
  const auto style = [this](QCheckBox* box, const char* name, bool core::Settings::*field) {
    connect(box, &QAbstractButton::clicked, this, [this, box, name, field] {
      context_.command([=, this] { styleChanged(QString::fromUtf8(name), field, box->isChecked()); });
    });
  };
  style(Bold, "B", &core::Settings::bold);
  style(Italic, "I", &core::Settings::italic);
  const auto click = [this](QAbstractButton* button, void (SettingsPart::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { context_.command([this, handler] { (this->*handler)(); }); });
  };
  click(AutoOffset, &SettingsPart::AutoOffsetClick);
  click(FindOffset, &SettingsPart::FindOffsetClick);
  click(BitMapOnTable, &SettingsPart::BitMapOnTableClick);
  click(FontSelectButton, &SettingsPart::FontSelectButtonClick);
  // Emitted on Enter and again when the field loses focus; the second call finds the name already
  // in the settings and does nothing.
  connect(FontName, &QLineEdit::editingFinished, this,
          [this] { context_.guarded([this] { FontNameCommit(); }); });
  // The stale notice also depends on the project, which holds the settings of the last capture, so
  // a project change alone is enough to check it again.
  connect(&context.document, &EditorDocument::changed, this, [this](const core::Change& change) {
    if (change.settings) syncControls();
    if (change.settings || change.project) showStaleTable();
  });
  // showFontNotice() draws the whole range of characters, so it waits for a settled change of the
  // font instead of running on each settings change.
  connect(&context.document, &EditorDocument::settled, this, [this](const core::Change& change) {
    if (change.font) {
      showFontNotice();
      showPixelSize();
    }
  });
  // The first fill; after this the controls are rewritten when the document reports changed
  // settings.
  syncControls();
}

// Uses FontSelect, so the list has to be still alive when this object is destroyed.
SettingsPart::~SettingsPart() { FontSelect->viewport()->removeEventFilter(this); }

bool SettingsPart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FontSelect->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // Any button released over a line picks its font.
    QListWidgetItem* item = FontSelect->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    context_.command([this, item] { FontSelectMouseUp(item); });
    // The release is consumed, so the list does not handle it as well.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void SettingsPart::syncControls() {
  const core::Settings& settings = context_.document.settings();
  // The old value is kept and put back at the end, not simply set to false, so a sync nested in
  // another one does not lower the flag while the outer one is still writing.
  const bool wasSyncing = std::exchange(syncing_, true);
  const std::pair<SpinEdit*, int> spins[] = {
      {FontIndexStart, settings.asciiStart}, {FontIndexEnd, settings.asciiEnd},
      {YMax, settings.fontY},                {XMax, settings.fontXMax},
      {FontSize, settings.size},             {AddPixelsX, settings.addPixelsX},
      {Offset, settings.offset},
  };
  for (const auto& [control, value] : spins) control->setValue(value);
  FontSize->setSuffix(settings.sizeInPixels ? QStringLiteral(" px") : QString());
  // The "Юникод" item was added last, at the index equal to its id, so the same cast works for a
  // set and for a page.
  CodePage->setCurrentIndex(static_cast<int>(settings.codePage));
  const bool unicode = settings.codePage == core::CodePageId::Unicode;
  // A set's codes follow from its characters: its field stands where the range would.
  if (glyphSetShown) glyphSetShown->setVisible(unicode);
  // Empty until the window fills it, in which case the loop does nothing.
  for (QAction* range : rangeShown) range->setVisible(!unicode);
  FontIndexStart->setEnabled(!unicode);
  FontIndexEnd->setEnabled(!unicode);
  // Text the user has typed but not committed is left alone. Whoever commits or refuses it must
  // clear the modified flag first, or the field would never show the document's set again.
  if (unicode && !GlyphSet->isModified()) GlyphSet->setText(setText(settings.glyphSet));
  Bold->setChecked(settings.bold);
  Italic->setChecked(settings.italic);
  AutoOffset->setChecked(settings.autoOffset);
  Offset->setEnabled(!settings.autoOffset);
  const QString name = QString::fromStdString(settings.fontName);
  // An equal name is not written again, as setText() would move the cursor to the end; a name
  // still being typed is not overwritten either.
  if (FontName->text() != name && !FontName->isModified()) FontName->setText(name);
  syncing_ = wasSyncing;
}

// Common handler of the numeric settings that have no unit. It works on a copy, so the document
// stays unchanged until apply().
void SettingsPart::settingChanged(const QString& name, core::SpinValue core::Settings::*field, int value) {
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  const int before = next.*field;
  // When set() reports false, no undo step is made.
  if (!(next.*field).set(value)) return;
  // The new number is read back from the setting, so the step is named after what was stored, even
  // if that differs from the value passed in.
  document.perform(changeText(name, QString::number(before), QString::number(next.*field)), [&] {
    document.apply({next, {}});
    context_.refresh();
  });
}

// Reached from a changed number and from a finished edit with a unit. With 12 points set, "16px"
// gives the step "SIZE 12 → 16 px", and "12px" changes only the unit.
void SettingsPart::sizeChanged(int value) {
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  const SpinEdit::Unit unit = FontSize->typedUnit();
  // Cleared at once, before any return below, so that one typed unit is used for one commit only.
  FontSize->clearTypedUnit();
  const auto text = [](int size, bool pixels) {
    return QString::number(size) + (pixels ? QStringLiteral(" px") : QString());
  };
  const QString before = text(next.size, next.sizeInPixels);
  if (unit != SpinEdit::Unit::None) next.sizeInPixels = unit == SpinEdit::Unit::Pixels;
  next.size.set(value);
  // Typing "12pt" over 12 points changes nothing, but the control is still synced so that it shows
  // the number and suffix of the settings.
  if (next == document.settings()) return syncControls();
  document.perform(changeText(QStringLiteral("SIZE"), before, text(next.size, next.sizeInPixels)), [&] {
    document.apply({next, {}});
    context_.refresh();
  });
}

// Sets the enabled state and tooltips in both directions, so going from a bitmap font back to a
// scalable one makes SIZE and Italic usable again.
void SettingsPart::showPixelSize() {
  const core::FontFacts font = context_.currentFont();
  SizePixels->setText(QStringLiteral("= %1 px ").arg(font.pixelsPerEm));
  // A bitmap font's strike has its own size: SIZE does not apply.
  FontSize->setEnabled(!font.fixedSize);
  FontSize->setToolTip(font.fixedSize ? QStringLiteral("Растровый шрифт: размер задан самим шрифтом")
                                      : QStringLiteral("Размер в пунктах, или в пикселях: 16px"));
  // Nor is there an outline to slant.
  Italic->setEnabled(!font.fixedSize);
  Italic->setToolTip(font.fixedSize ? QStringLiteral("Растровый шрифт: наклона нет") : QStringLiteral("Наклонный"));
}

void SettingsPart::showStaleTable() {
  StaleTable->setVisible(core::capturedAtOtherSettings(context_.document.document()));
}

void SettingsPart::styleChanged(const QString& name, bool core::Settings::*field, bool value) {
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  // A box that already agrees with the settings makes no undo step.
  if (next.*field == value) return;
  next.*field = value;
  document.perform(name + QLatin1Char(' ') + onOff(value), [&] {
    document.apply({next, {}});
    context_.refresh();
  });
}

// Runs on Enter, on leaving the field and from the committer, so it has to be harmless when
// repeated. A name that differs goes to changeFont() without a file, which drops any bitmap font
// file set before.
void SettingsPart::FontNameCommit() {
  // The name as it stands keeps the font it names, a bitmap font's file included.
  if (FontName->text().toStdString() == context_.document.settings().fontName) return;
  changeFont(FontName->text());
}

void SettingsPart::CodePageChange(int index) {
  const auto pages = core::codePages();
  // Tested before the bounds check, because this item stands past the end of codePages() and would
  // be turned away there.
  if (index == static_cast<int>(core::CodePageId::Unicode)) {
    // The set starts as the characters the range shows now.
    std::u32string characters = core::rangeText(context_.document.settings());
    // Codes for which the range has no character are left out, so they do not become members of
    // the set.
    std::erase(characters, core::kNoCharacter);
    return changeGlyphSet(characters, QStringLiteral("Кодовая страница → unicode"));
  }
  // A combo box reports -1 when it has no current item.
  if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return;
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  const core::CodePage& before = core::codePage(next.codePage);
  core::setCodePage(next, pages[static_cast<std::size_t>(index)].id);
  if (next.codePage == before.id) return;
  const auto name = [](std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); };
  document.perform(changeText(QStringLiteral("Кодовая страница"), name(before.name),
                              name(pages[static_cast<std::size_t>(index)].name)),
                   [&] {
                     document.apply({next, {}});
                     context_.refresh();
                   });
}

// The common way into the settings for a set that was typed, read from a file or taken over from a
// code page. The checks come before any change, so a refused set leaves both the document and the
// field's modified flag as they were.
void SettingsPart::changeGlyphSet(const std::u32string& characters, const QString& step) {
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  // The limits below apply to the set that glyphSetOf() makes, not to the number of characters
  // handed in.
  const std::size_t count = core::glyphSetOf(characters).size();
  if (count == 0) throw core::Error("Набор символов пуст: введите символы или диапазоны U+0410-U+044F");
  if (count > core::kMaxSetGlyphs) {
    throw core::Error(QStringLiteral("В наборе %1 символов: набор вмещает не больше %2").arg(count).arg(core::kMaxSetGlyphs).toStdString());
  }
  try {
    // A set within the count limit can still be too large as a table, since that depends on the
    // cell too; hence the message names the count, FONT_X_MAX and FONT_Y together.
    core::requireSetTableSize(next, count);
  } catch (const core::Error&) {
    throw core::Error(QStringLiteral("Таблица набора из %1 символов при ячейке %2 × %3 заняла бы больше 256 МиБ")
                          .arg(count)
                          .arg(next.fontXMax.value())
                          .arg(next.fontY.value())
                          .toStdString());
  }
  core::setGlyphSet(next, characters);
  // Must come before apply() and syncControls(), as the field is rewritten only while it is
  // unmodified.
  GlyphSet->setModified(false);
  // The same set typed another way, such as АБВГ where the field showed U+0410-U+0413, makes no
  // step; the sync puts the usual spelling back.
  if (next == document.settings()) return syncControls();
  document.perform(step, [&] {
    document.apply({next, {}});
    context_.refresh();
  });
}

void SettingsPart::GlyphSetCommit() {
  // What was typed is taken once: refused, the field shows the set again.
  try {
    changeGlyphSet(charactersTyped(GlyphSet->text()), QStringLiteral("Набор символов"));
  } catch (...) {
    // Without this the sync would keep the refused text, and leaving the field would commit it a
    // second time.
    GlyphSet->setModified(false);
    syncControls();
    throw;
  }
}

void SettingsPart::GlyphSetFromFileClick() {
  QString filter = QStringLiteral("Текст (*)");
  const QString name = context_.dialogs.openFileName(&context_.window, QString(), filter, filter);
  // An empty name means the dialog was cancelled.
  if (name.isEmpty()) return;
  const std::string path = QFile::encodeName(name).toStdString();
  const std::u32string added = core::charactersOfUtf8(core::readFile(path), path);
  // The file's characters are joined to the set in the settings and pass the same checks as typed
  // ones, so a file that makes the set too large is refused as a whole.
  changeGlyphSet(context_.document.settings().glyphSet + added, QStringLiteral("Набор символов из файла"));
}

void SettingsPart::changeFont(const QString& name, const QString& file, int strikePixels) {
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  // Both parts are compared, because a bitmap font and a scalable one can share a family name and
  // differ only in the file.
  if (next.fontName == name.toStdString() && next.fontFile == file.toStdString()) return;
  const QString before = QString::fromStdString(next.fontName);
  next.fontName = name.toStdString();
  next.fontFile = file.toStdString();  // a family typed or picked is looked up again
  // A strike fixes its own height, so SIZE follows it: a strike of 16 rows sets the size to 16 in
  // pixels, whatever unit was in use. A scalable font passes 0 and keeps size and style.
  if (strikePixels > 0) {
    next.size.set(strikePixels);
    next.sizeInPixels = true;
    next.italic = false;  // a strike's bitmaps have no outline to slant
  }
  // Lets syncControls() write the committed name into the field once the settings are applied.
  FontName->setModified(false);
  document.perform(changeText(QStringLiteral("Шрифт"), before, name), [&] {
    document.apply({next, {}});
    context_.refresh();
  });
}

// Stores only the offset that the fit finds for the current settings; the automatic mode keeps its
// state.
void SettingsPart::FindOffsetClick() {
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  next.offset.set(core::fitOffset(next, context_.rasterizer));
  document.perform(QStringLiteral("Подбор высоты"), [&] { document.apply({next, {}}); });
}

void SettingsPart::AutoOffsetClick() {
  EditorDocument& document = context_.document;
  core::Settings next = document.settings();
  // The click has already toggled the box, so its state is the new value to store.
  next.autoOffset = AutoOffset->isChecked();
  document.perform(QStringLiteral("АВТОМАТИЧЕСКИ ") + onOff(next.autoOffset),
                   [&] { document.apply({next, {}}); });
  Offset->setEnabled(!next.autoOffset);
}

// Renders the font into the table as one undo step, then reports what was cut or could not be
// placed. The settings stay as they are; the project records what the glyphs were captured with.
void SettingsPart::BitMapOnTableClick() {
  EditorDocument& document = context_.document;
  // A capture puts the hand corrections made since the last one over the new glyphs; only glyphs
  // of a table that is no capture (a file loaded), edited since, would be lost to it.
  const bool fromCapture = document.document().project().capturedWith.has_value();
  // The question comes up only when glyphs were edited in a table that is not a capture. If
  // changesMayBeLost() returns false, nothing is touched.
  if (!fromCapture && document.glyphsEdited() &&
      !context_.changesMayBeLost(QStringLiteral(
          "Таблица изменена. ЗАГРУЗИТЬ В ТАБЛИЦУ заменит все глифы. Сохранить изменения сначала?"))) {
    return;
  }
  // Declared outside the step because its clip and correction reports are read after perform()
  // returns.
  core::MadeFont made;
  document.perform(QStringLiteral("Захват"), [&] {
    // Hand corrections are passed on only when the table came from a capture; otherwise the job
    // gets an empty list and the edited glyphs are replaced.
    const core::FontJob job =
        core::captureJob(document.document(), fromCapture ? context_.handCorrections() : std::vector<core::GlyphCorrection>{});
    made = context_.makeFont(job);
    // The empty first member means that the settings are not changed; the new glyphs arrive
    // through the captured state built from the job and its result.
    document.apply({std::nullopt, {}, core::capturedState(document.document().project(), document.settings(), job, made)});
  });
  document.markGlyphsKept();
  QStringList notes;
  const std::size_t byCell = made.clips.cutByCell().size(), byWidth = made.clips.cutByWidth().size();
  // The width part is added only when it counts something: 3 and 2 give "обрезано глифов: 3; по
  // ширине: 2", while 3 and 0 give "обрезано глифов: 3".
  if (byCell + byWidth > 0) {
    notes << QStringLiteral("обрезано глифов: %1").arg(byCell) +
                 (byWidth > 0 ? QStringLiteral("; по ширине: %1").arg(byWidth) : QString());
  }
  if (const QString unplaced = notAppliedText(made.corrections, document.settings()); !unplaced.isEmpty()) notes << unplaced;
  if (!notes.isEmpty()) context_.showStatus(notes.join(QStringLiteral("; ")));
  context_.showSelectedGlyph();
}

void SettingsPart::FitCellClick() {
  EditorDocument& document = context_.document;
  // The fit runs before perform(), so if it throws, no undo step has been started.
  const core::Settings fitted = core::fitCell(document.settings(), context_.rasterizer, keptCharacters(document));
  document.perform(QStringLiteral("Подгонка ячейки"), [&] {
    document.apply({fitted, {}});
    context_.refresh();
  });
}

void SettingsPart::FitSizeClick() {
  EditorDocument& document = context_.document;
  // Computed ahead of the step for the same reason as in FitCellClick(), and over the same kept
  // characters.
  const core::Settings fitted = core::fitSize(document.settings(), context_.rasterizer, keptCharacters(document));
  document.perform(QStringLiteral("Подгонка размера"), [&] {
    document.apply({fitted, {}});
    context_.refresh();
  });
}

// The button toggles the list: a second press closes it without choosing anything.
void SettingsPart::FontSelectButtonClick() {
  if (FontSelect->isVisible()) {
    FontSelect->hide();
    return;
  }
  // Filled anew each time it opens, so the sample faces follow the current SIZE and lines are not
  // added twice.
  FontSelect->clear();
  QStringList families;
  for (const auto& family : context_.fonts.families()) families << QString::fromStdString(family);
  families << QStringLiteral("Default");
  families.sort(Qt::CaseInsensitive);
  for (const QString& family : families) {
    // An item constructed with the list as its parent appends itself and is owned by the list,
    // which deletes it in clear().
    auto* item = new QListWidgetItem(family, FontSelect);
    QFont face(family);
    // QFont accepts only point sizes above zero.
    face.setPointSize(std::max(1, context_.document.settings().size.value()));
    face.setBold(true);
    item->setFont(face);
  }
  // The installed bitmap fonts after the scalable ones, a strike a line, marked as such.
  for (const render::BitmapFont& font : context_.fonts.bitmapFonts()) {
    const QString family = QString::fromStdString(font.family);
    // Style and charset go into a single arg() call, which replaces both markers in one pass, so a
    // percent sign inside the style name cannot be taken for the charset's place.
    auto* item = new QListWidgetItem(QStringLiteral("%1 %2 px %3, %4 (растровый)")
                                         .arg(family)
                                         .arg(font.pixels)
                                         .arg(QString::fromStdString(font.style), QString::fromStdString(font.charset)),
                                     FontSelect);
    item->setData(kFamilyRole, family);
    item->setData(kFileRole, QString::fromStdString(font.file));
    item->setData(kPixelsRole, font.pixels);
    item->setToolTip(QString::fromStdString(font.file));
  }
  // The font in use is the current line, and the list takes the keys.
  const QString current = QString::fromStdString(context_.document.settings().fontName);
  // Matches the whole text of a line without regard to case. When no line matches, the first one
  // becomes current, so the arrow keys have a place to start.
  const QList<QListWidgetItem*> same = FontSelect->findItems(current, Qt::MatchFixedString);
  FontSelect->setCurrentItem(same.isEmpty() ? FontSelect->item(0) : same.front());
  FontSelect->show();
  FontSelect->setFocus(Qt::OtherFocusReason);
}

void SettingsPart::FontSelectMouseUp(QListWidgetItem* item) {
  if (!item) return;
  const QString file = item->data(kFileRole).toString();
  // A bitmap font's line also shows its size, style and charset, so the bare family has to come
  // from the stored data.
  const QString family = file.isEmpty() ? item->text() : item->data(kFamilyRole).toString();
  FontName->setText(family);
  QFont editFont = FontName->font();
  // The field shows the name in the chosen face; only the family changes, so its size and weight
  // stay.
  editFont.setFamily(family);
  FontName->setFont(editFont);
  // Hidden before the font changes, so a following activation of the same line is ignored by the
  // visibility test in the constructor.
  FontSelect->hide();
  changeFont(family, file, item->data(kPixelsRole).toInt());
}

// Collects what is noteworthy about the font in use into one line and replaces its own earlier
// notice with it. An empty result means there is nothing to report and takes the old notice away.
void SettingsPart::showFontNotice() {
  const core::FontFacts font = context_.currentFont();
  const std::u32string characters = core::rangeText(context_.document.settings());
  QStringList notices;
  if (font.substituted) {
    notices << QStringLiteral("шрифт «%1» не установлен, используется «%2»")
                   .arg(QString::fromStdString(font.requested), QString::fromStdString(font.family));
  }
  const QString charset = QString::fromStdString(font.charset.name);
  switch (font.charset.gap) {
    case core::FontCharset::Gap::None:
      break;
    case core::FontCharset::Gap::TwoByteCodes:
      notices << QStringLiteral("кодировка %1 нумерует глифы двумя байтами: прочитаны только однобайтовые коды").arg(charset);
      break;
    case core::FontCharset::Gap::Unreadable:
      notices << QStringLiteral("кодировку %1 программа не читает: глифы взяты по кодам как есть").arg(charset);
      break;
  }
  context_.rasterizer.textWidth(characters);  // every glyph drawn once: those that fail are known
  // Must follow the drawing above, as a glyph that cannot be read becomes known only when it is
  // drawn.
  if (const auto unreadable = context_.rasterizer.unreadableGlyphs(); !unreadable.empty()) {
    QStringList codes;
    for (const core::UnreadableGlyph& glyph : unreadable) codes << QStringLiteral("U+%1").arg(static_cast<uint>(glyph.character), 4, 16, QLatin1Char('0')).toUpper();
    notices << QStringLiteral("в шрифте «%1» FreeType не читает глифы, они пусты: %2")
                   .arg(QString::fromStdString(font.family), codes.join(QLatin1Char(' ')));
  }
  // Counted against the whole range or set, so the message can say "2 из 224" for two missing
  // glyphs among 224 characters.
  if (const int missing = context_.rasterizer.missingGlyphs(characters); missing > 0) {
    notices << QStringLiteral("в шрифте «%1» нет глифов для %2 из %3 кодов")
                   .arg(QString::fromStdString(font.family))
                   .arg(missing)
                   .arg(characters.size());
  }
  const QString notice = notices.join(QStringLiteral("; "));
  // The same notice is not shown again, so a repeated refresh does not push aside another message
  // that has appeared since.
  if (notice == fontNotice_) return;
  QStatusBar* status = context_.statusBar;
  if (!notice.isEmpty()) {
    context_.showStatus(notice);
  } else if (status && status->currentMessage() == fontNotice_) {
    // Cleared only while the status line still shows the old notice; a message put there by
    // another part stays.
    status->clearMessage();
  }
  fontNotice_ = notice;
}

}  // namespace ui
