// The options the formats read beyond the document, as one list: the command line parses and
// lists them from it, and the window builds its controls from it.
#include <algorithm>
#include <array>

#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/formats/export_format.h"
#include "core/document/settings.h"

namespace core {
namespace {

// The order here is part of the data: setLayout casts an entry's position to Layout and
// kLayoutOption reads the text back by the same position, so the entries must stand in the order
// of the enumerators.
constexpr OptionChoice kLayouts[] = {
    {"rows-lsb", "rows-lsb"},
    {"rows-msb", "rows-msb"},
    {"pages", "pages"},
};
// Serves only as the list of choices to offer. setBdfEncoding and the getter of kBdfEncodingOption
// spell the same two values themselves, so a new encoding has to be entered in all three places.
constexpr OptionChoice kBdfEncodings[] = {
    {"unicode", "Unicode"},
    {"codepage", "кодовая страница"},
};

// "'text'", as a refusal quotes what was typed.
std::string quoted(std::string_view text) { return "'" + quotedText(text) + "'"; }

// Like the other setters here, returns nullopt when the text is taken and otherwise the refusal to
// show. A refused text leaves options as they were, because the field is assigned only after the
// checks.
std::optional<std::string> setName(ExportOptions& options, std::string_view text) {
  if (text.empty()) {  // derived from the file or the font
    options.name.clear();
    return std::nullopt;
  }
  // The problem is worded as the rest of a sentence, so the name goes in front of it: "int" gives
  // 'int' is a keyword of C or C++.
  if (auto problem = fontNameProblem(text)) return quoted(text) + " " + *problem;
  options.name = std::string(text);
  return std::nullopt;
}

// Matches the whole text, case included. Empty text is refused, not read as the default, since no
// entry of kLayouts is empty.
std::optional<std::string> setLayout(ExportOptions& options, std::string_view text) {
  const auto* found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                   [&](const OptionChoice& choice) { return choice.value == text; });
  if (found == std::end(kLayouts)) return quoted(text) + " is not one of rows-lsb, rows-msb, pages";
  // The distance from the start of the table is the enumerator's value: "pages", the third entry,
  // becomes static_cast<Layout>(2).
  options.layout = static_cast<Layout>(found - std::begin(kLayouts));
  return std::nullopt;
}

// Empty text and "0" differ: the first clears the optional, so that the baseline is worked out,
// the second fixes it at row 0.
std::optional<std::string> setBaseline(ExportOptions& options, std::string_view text) {
  if (text.empty()) {  // automatic
    options.baseline.reset();
    return std::nullopt;
  }
  const auto value = tryParseInteger(text);
  if (!value) return quoted(text) + " is not a number";
  // The bounds come from the rules for the cell's height, but the message spells them out, so the
  // two have to change together.
  if (!rules::kFontY.admits(*value)) return quotedText(text) + " is outside 0..255";
  options.baseline = *value;
  return std::nullopt;
}

// The comparison is exact and empty text is refused, as in setLayout.
std::optional<std::string> setBdfEncoding(ExportOptions& options, std::string_view text) {
  if (text == "unicode") {
    options.bdfEncoding = BdfEncoding::Unicode;
  } else if (text == "codepage") {
    options.bdfEncoding = BdfEncoding::CodePage;
  } else {
    return quoted(text) + " is not one of unicode, codepage";
  }
  return std::nullopt;
}

// A flag is carried as text: empty is off and anything else is on, even "0". The getters of the
// flags write "1" or nothing, which reads back as the same state.
std::optional<std::string> setGfxTypes(ExportOptions& options, std::string_view text) {
  options.gfxTypes = !text.empty();
  return std::nullopt;
}

std::optional<std::string> setLvglCompress(ExportOptions& options, std::string_view text) {
  options.lvglCompress = !text.empty();
  return std::nullopt;
}

std::optional<std::string> setUtf8Decoder(ExportOptions& options, std::string_view text) {
  options.utf8Decoder = !text.empty();
  return std::nullopt;
}

// Takes the code as a decimal number, not as the character itself: "35" selects '#', while "#" is
// refused as not a number.
std::optional<std::string> setReplacement(ExportOptions& options, std::string_view text) {
  if (text.empty()) {  // the usual '?'
    options.replacement = '?';
    return std::nullopt;
  }
  const auto value = tryParseInteger(text);
  if (!value) return quoted(text) + " is not a number";
  // The decoder hands this code out as one of the font's byte codes, hence the limits of one byte.
  if (*value < 0 || *value > 255) return quotedText(text) + " is outside 0..255";
  options.replacement = *value;
  return std::nullopt;
}

}  // namespace

const ExportOption kNameOption{
    "name", "NAME", "ИМЯ",
    "C name of the font's arrays and defines (default from the output file's name, else from "
    "the font and size)",
    "Имя массивов шрифта (по умолчанию из имени файла)", ExportOption::Kind::Name, {},
    &setName, [](const ExportOptions& o) { return o.name; }};
const ExportOption kLayoutOption{
    "layout", "LAYOUT", "РАЗВЁРТКА",
    "rows-lsb (default), rows-msb or pages (SSD1306, SH1106, ST7565)",
    "Развёртка байтов: строки (бит 0 или бит 7 слева) или страницы по 8 строк",
    ExportOption::Kind::Choice, kLayouts, &setLayout,
    [](const ExportOptions& o) { return std::string(kLayouts[static_cast<std::size_t>(o.layout)].value); }};
// The getter tests whether the optional holds a value, not the value itself, so a baseline of 0 is
// written as "0" and only an unset one as empty text.
const ExportOption kBaselineOption{
    "baseline", "N", "БАЗА",
    "rows from the cell's top to the baseline, 0..255 (default: the font's ascent plus the "
    "offset when known, else the cell's bottom)",
    "Строк от верха ячейки до базовой линии", ExportOption::Kind::Number, {}, &setBaseline,
    [](const ExportOptions& o) { return o.baseline ? toDecimal(*o.baseline) : std::string(); }};
const ExportOption kBdfEncodingOption{
    "bdf-encoding", "ENC", "НОМЕРА",
    "unicode (default, for UTF-8 strings) or codepage (byte strings)",
    "Номера глифов: Unicode или байты кодовой страницы", ExportOption::Kind::Choice,
    kBdfEncodings, &setBdfEncoding,
    [](const ExportOptions& o) {
      return std::string(o.bdfEncoding == BdfEncoding::Unicode ? "unicode" : "codepage");
    }};
const ExportOption kGfxTypesOption{
    "gfx-types", "", "ТИПЫ GFX",
    "define GFXglyph and GFXfont too, for use without the library",
    "Определить GFXglyph и GFXfont в самом файле, для работы без библиотеки",
    ExportOption::Kind::Flag, {}, &setGfxTypes,
    [](const ExportOptions& o) { return std::string(o.gfxTypes ? "1" : ""); }};
const ExportOption kLvglCompressOption{
    "lvgl-compress", "", "СЖАТИЕ",
    "compress the bitmaps as LVGL decompresses them (2 bits a pixel, LV_USE_FONT_COMPRESSED 1): smaller from about 40 px on",
    "Сжать растры, как их распаковывает LVGL (нужен LV_USE_FONT_COMPRESSED 1): меньше начиная примерно с 40 пикселей",
    ExportOption::Kind::Flag, {},
    &setLvglCompress, [](const ExportOptions& o) { return std::string(o.lvglCompress ? "1" : ""); }};

const ExportOption kUtf8DecoderOption{
    "utf8-decoder", "", "UTF-8",
    "add NAME_utf8_decode() and NAME_utf8_next(), which turn UTF-8 text into the font's codes",
    "Добавить функции, переводящие текст UTF-8 в коды шрифта", ExportOption::Kind::Flag, {},
    &setUtf8Decoder, [](const ExportOptions& o) { return std::string(o.utf8Decoder ? "1" : ""); }};
// The getter writes the default 63 as empty text, which setReplacement turns back into '?'. A
// typed "63" is therefore shown as empty too.
const ExportOption kReplacementOption{
    "replacement", "CODE", "ЗАМЕНА",
    "the code the decoder gives for what the page lacks, 0..255 (default 63, '?')",
    "Код вместо символов, которых нет в кодовой странице (авто: ?)", ExportOption::Kind::Number, {},
    &setReplacement, [](const ExportOptions& o) { return o.replacement == '?' ? std::string() : toDecimal(o.replacement); }};

// Gathers the options of all formats in the order they first appear. Formats share option objects,
// so comparing addresses is enough to list a shared one once. The pointers refer to those objects
// and pass no ownership.
std::vector<const ExportOption*> allExportOptions() {
  std::vector<const ExportOption*> options;
  for (const ExportFormat& format : exportFormats()) {
    for (const ExportOption* option : format.options) {
      if (std::find(options.begin(), options.end(), option) == options.end()) options.push_back(option);
    }
  }
  return options;
}

// Compares addresses, not names: a copy of an option would not be found, so callers must pass the
// object that the formats list.
bool takesOption(const ExportFormat& format, const ExportOption& option) {
  return std::find(format.options.begin(), format.options.end(), &option) != format.options.end();
}

// Starts from the defaults and carries over just what the format lists, so a setting meant for
// another format cannot reach this one. Each value travels as text through get and set: a baseline
// of 12 becomes "12" and then 12 again.
ExportOptions takenOptions(const ExportFormat& format, const ExportOptions& options) {
  ExportOptions taken;
  // The answer of set is not looked at, so every getter has to produce text that its own setter
  // accepts; a refused value would leave the default in place.
  for (const ExportOption* option : format.options) option->set(taken, option->get(options));
  return taken;
}

}  // namespace core
