// The export formats, in one list that the command line's --format and the window's format
// choice both read. A format is a file pair of its own (cpp_format.h/.cpp ...) that gives its
// entry: writer, recogniser, reader, flash budget and the options it takes. Adding a format is
// its pair and one line in the list (export_format.cpp).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/text_sink.h"

namespace core {

class Document;

// How the `c` format lays a glyph's pixels into bytes.
enum class Layout {
  RowsLsb,  // a row after another, bit b of byte j is pixel column 8j + b
  RowsMsb,  // the same, bit 7 - b of byte j is pixel column 8j + b
  Pages,    // columns of 8-row pages: bit b of byte [p][x] is pixel row 8p + b of column x
};

// How BDF numbers its glyphs.
enum class BdfEncoding { Unicode, CodePage };

// What a format may need beyond the document.
struct ExportOptions {
  std::string name;  // a C identifier for the font's arrays and defines
  Layout layout = Layout::RowsLsb;
  std::optional<int> baseline;    // rows from the cell's top to the baseline
  std::optional<int> fontAscent;  // the font's ascent in pixels, when the font is known
  BdfEncoding bdfEncoding = BdfEncoding::Unicode;
  bool gfxTypes = false;  // the GFX header defines GFXglyph and GFXfont itself
  bool lvglCompress = false;  // lvgl: bitmaps compressed as LVGL decompresses them
  bool utf8Decoder = false;  // c and gfx: functions that turn UTF-8 text into the font's codes
  int replacement = '?';     // the code they give for what the page lacks
  // The codes whose ink the capture cut, when it is known (render): named in the header comment.
  std::vector<int> cutByCell;
  std::vector<int> cutByWidth;
  // The family that drew the glyphs, where the one the settings name is not installed (render):
  // the header comment names it, and the one asked for.
  std::string substituteFamily;
  friend bool operator==(const ExportOptions&, const ExportOptions&) = default;
};

// One value of a choice: as the command line takes it, and as the window shows it.
struct OptionChoice {
  std::string_view value;
  std::string_view caption;
};

// An option that formats read beyond the document: the command line takes it as --id VALUE (a
// flag: --id), the window shows it as a control beside its caption, and both set it through
// `set`, so that the two cannot differ.
struct ExportOption {
  enum class Kind {
    Name,    // a C identifier; empty: derived from the file or the font
    Choice,  // one of `choices`
    Number,  // rows, 0 ... 255; empty: automatic
    Flag,    // on when present
  };
  std::string_view id;           // "layout": --layout
  std::string_view metavar;      // "LAYOUT" in the usage text
  std::string_view caption;      // the window's label (UTF-8)
  std::string_view help;         // the usage text's line (English, as scripts read it)
  std::string_view tip;          // the window's tool tip (UTF-8)
  Kind kind;
  std::span<const OptionChoice> choices;
  // Sets the option from its text ("" for automatic, or for a flag that is off; "1" for one
  // that is on); returns why a text is refused ("'x' is not one of rows-lsb, rows-msb, pages").
  std::optional<std::string> (*set)(ExportOptions& options, std::string_view text);
  // The option's text, as set() takes it.
  std::string (*get)(const ExportOptions& options);
};

extern const ExportOption kNameOption;
extern const ExportOption kLayoutOption;
extern const ExportOption kBaselineOption;
extern const ExportOption kBdfEncodingOption;
extern const ExportOption kGfxTypesOption;
extern const ExportOption kLvglCompressOption;
extern const ExportOption kUtf8DecoderOption;
extern const ExportOption kReplacementOption;

struct FlashBudget;
struct OpenedFont;
struct Settings;

struct ExportFormat {
  std::string_view id;          // the value of --format
  std::string_view caption;     // the window's name for it
  std::string_view extensions;  // the files it is saved as, the usual one first: ".cpp .h"
  // Writes the document, which must be in normal form (empty cells fail the conversion).
  // Throws core::Error when the document breaches the format's limits.
  std::string (*write)(const Document& document, const ExportOptions& options);
  std::span<const ExportOption* const> options;  // what it reads beyond the document
  // Whether a text is of this format, told from its content; nullptr for the table file, which
  // is what a text of no other format is taken for.
  bool (*recognises)(std::string_view text) = nullptr;
  // Reads a text of this format into the edit that loads it over `current` (see font_reading.h).
  // Throws core::Error "line N: expected WHAT" where the text breaks the format.
  OpenedFont (*read)(std::string_view text, const Settings& current) = nullptr;
  // As write, the text handed on in parts as it is made, so that it is never held whole (the
  // table file of the largest table is 7 MB); nullptr for a format written only whole.
  void (*stream)(const Document& document, const ExportOptions& options, const TextSink& sink) = nullptr;
  // The bytes the font takes in the device's flash in this format (see flash_budget.h).
  FlashBudget (*budget)(const Document& document, const ExportOptions& options) = nullptr;
  // As read, the font named `name` of a file that may hold several (u8g2's); nullptr for a
  // format of one font a file.
  OpenedFont (*readNamed)(std::string_view text, const Settings& current, std::string_view name) = nullptr;
};

// Every option some format reads, each once, in the order the formats list them.
std::vector<const ExportOption*> allExportOptions();
bool takesOption(const ExportFormat& format, const ExportOption& option);

// The options `format` takes, as `options` set them: what a project keeps of an export's options
// (none of another format's, none of what a render adds).
ExportOptions takenOptions(const ExportFormat& format, const ExportOptions& options);

std::span<const ExportFormat> exportFormats();
// The format with this id, or nullptr.
const ExportFormat* findExportFormat(std::string_view id);
// The table file: the layout that loads back, written beside every save.
const ExportFormat& tableFileFormat();

inline constexpr std::size_t kMaxFontNameLength = 63;

// Why `text` cannot name the font's arrays and defines in every format ("is a keyword of C or
// C++"), or nothing when it can: a C identifier of at most kMaxFontNameLength characters that
// is no keyword of C, C++ or GNU C, not reserved to the compiler, and no name that the export
// or the headers it includes declare.
std::optional<std::string> fontNameProblem(std::string_view text);
bool isFontName(std::string_view text);
// A font name made from any text, always one that isFontName takes: letters and digits kept
// in lower case, the rest '_', a clash mended with "font_" or "_font"; "font" for nothing.
std::string fontNameFrom(std::string_view text);
// The name a font gets without --name: from the output file's name when there is one (the
// "digits" of "digits.h"), otherwise from the font and size ("liberation_sans_12").
std::string defaultFontName(const Document& document, std::string_view outputPath);

}  // namespace core
