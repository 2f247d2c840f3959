/*
 * Turns a font project into line-based text and back, and moves hand corrections between a
 * captured document and an edited one. Writing sends settings, export options and corrections out
 * as "key value" lines; reading takes the lines in order, and settles what depends on several of
 * them (the character set, the options, the order of glyphs) after the last one. Any line that
 * cannot be read ends the reading with an exception that carries its number. Corrections are the
 * differences between two documents, matched by character code, and become an edit again when laid
 * over another capture. The code page has to stand before the range and the glyphs, as it decides
 * how far their codes may go.
 */
#include "core/document/project.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "core/text/decimal.h"
#include "core/document/glyph_set.h"
#include "core/text/error.h"
#include "core/text/path_text.h"
#include "core/text/text_cursor.h"

namespace core {
namespace {

// The first line that is neither blank nor a # comment must equal this whole text, version number
// included, or nothing after it is read.
constexpr std::string_view kMagic = "rasterfont-project 1";

// Being noreturn, it lets a caller end on it without a return value, and lets code after a failed
// test count on the test having passed.
[[noreturn]] void fail(std::size_t line, const std::string& why) { throw ProjectLineError(line, why); }

// A carriage return is taken off the end only, so a text with CRLF line ends reads like one with
// plain line feeds.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The whole text must be one integer: the cursor has to be at its end afterwards, so "12x" fails
// although it begins with a number. An Error thrown by the cursor is replaced by one that names
// the project's line.
std::int64_t numberOf(std::string_view text, std::size_t line, std::string_view what) {
  TextCursor cursor(text);
  if (!cursor.startsInteger()) fail(line, std::string(what) + " '" + quotedText(text) + "' is not a number");
  std::int64_t value = 0;
  try {
    value = cursor.integer(what);
  } catch (const Error&) {
    fail(line, std::string(what) + " '" + quotedText(text) + "' is not a number");
  }
  if (!cursor.atEnd()) fail(line, std::string(what) + " '" + quotedText(text) + "' is not a number");
  return value;
}

// The value is tested as 64 bits and narrowed only once the rule admits it, so that a huge number
// cannot wrap into the permitted range.
int ruled(std::string_view text, std::size_t line, std::string_view what, const SpinRule& rule) {
  const std::int64_t value = numberOf(text, line, what);
  if (!rule.admits(value)) {
    fail(line, std::string(what) + " " + toDecimal(value) + " is outside " + toDecimal(rule.minimum) + " ... " +
                   toDecimal(rule.maximum) + (rule.multiplesOfStep ? " in steps of " + toDecimal(rule.step) : ""));
  }
  return static_cast<int>(value);
}

// Only these two lower-case words count; an empty value or "Yes" fails.
bool yesNo(std::string_view text, std::size_t line, std::string_view what) {
  if (text == "yes") return true;
  if (text == "no") return false;
  fail(line, std::string(what) + " '" + quotedText(text) + "' is neither yes nor no");
}

// The words are views into the text given, so that text must outlive them. Runs of blanks count as
// one separator, and a text of blanks alone gives no words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  while (!(text = trimmed(text)).empty()) {
    // The last word has no blank after it: npos is cut to the length of the text, which
    // remove_prefix below needs.
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return out;
}

// Columns first ... last of rows top ... bottom: how corrections are written, "4,2" for one
// pixel, "0-7,3" for a run, "0-7,3-5" for a rectangle.
struct PixelBlock {
  // All four bounds are inclusive: the single pixel "4,2" is top 2, bottom 2, first 4, last 4.
  int top, bottom, first, last;
};

// The runs of `kind` (set or cleared) of every changed row, runs that repeat in the rows below
// joined into rectangles; in the order of their top rows, then of their columns.
std::vector<PixelBlock> blocksOf(const std::vector<RowCorrection>& rows, RowMask RowCorrection::*kind) {
  // The rows must come in ascending order, as a run joins a block only when that block ends in the
  // row directly above. Columns 0-7 in rows 3, 4 and 5 give one block, 3 to 5; the same columns
  // again in row 7 start a second one.
  std::vector<PixelBlock> blocks;
  std::map<std::pair<int, int>, std::size_t> open;  // a run's columns: the block it may extend
  for (const RowCorrection& row : rows) {
    const RowMask& mask = row.*kind;
    // A negative firstInk, for a mask without pixels, skips the row.
    for (int first = mask.firstInk(); first >= 0;) {
      int last = first;
      while (last + 1 < RowMask::kBits && mask.pixel(last + 1)) ++last;
      // Only a run with exactly the same first and last column extends a block; 0-7 above 0-6
      // stays two blocks.
      const auto found = open.find({first, last});
      if (found != open.end() && blocks[found->second].bottom == row.row - 1) {
        blocks[found->second].bottom = row.row;
      } else {
        // Replaces an older block of the same columns that has ended, so the map leads to the
        // latest one. The index is taken before the push, when the size is still the new block's
        // position.
        open[{first, last}] = blocks.size();
        blocks.push_back({row.row, row.row, first, last});
      }
      // Steps over the clear pixels to the next run. The loop's own condition tests only for a
      // negative column, so reaching the end of the mask has to break out here.
      first = last + 1;
      while (first < RowMask::kBits && !mask.pixel(first)) ++first;
      if (first >= RowMask::kBits) break;
    }
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const PixelBlock& a, const PixelBlock& b) {
    return a.top != b.top ? a.top < b.top : a.first < b.first;
  });
  return blocks;
}

// The word is written only when pixels follow it, so "set" or "clear" never stands alone. Rows 3
// to 5 of columns 0 to 7 come out as " set 0-7,3-5"; a span of one is a single number.
void appendBlocks(std::string& text, std::string_view what, const std::vector<RowCorrection>& rows,
                  RowMask RowCorrection::*kind) {
  const std::vector<PixelBlock> blocks = blocksOf(rows, kind);
  if (blocks.empty()) return;
  text += ' ';
  text += what;
  const auto span = [](int from, int to) { return toDecimal(from) + (to > from ? "-" + toDecimal(to) : std::string()); };
  for (const PixelBlock& block : blocks) text += ' ' + span(block.first, block.last) + ',' + span(block.top, block.bottom);
}

// "4", "0-7": a span of columns or rows within 0 ... `last`, or nothing.
std::optional<std::pair<int, int>> spanOf(std::string_view text, int last) {
  // The search starts at the second character, so a leading minus is no separator: "-5" goes to
  // the digit check as a whole and is refused there.
  const std::size_t dash = text.find('-', 1);
  const auto number = [&](std::string_view digits) -> std::optional<int> {
    // At most three digits keeps the sum below 1000, so it cannot overflow before it is compared
    // with the limit.
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value <= last ? std::optional<int>(value) : std::nullopt;
  };
  const auto from = number(text.substr(0, dash));
  // Without a dash the one number is both ends. "5-" has an empty second number and gives nothing,
  // as does a reversed span such as "7-3".
  const auto to = dash == std::string_view::npos ? from : number(text.substr(dash + 1));
  if (!from || !to || *to < *from) return std::nullopt;
  return std::pair{*from, *to};
}

// `lastCode`: 255 for a code page's bytes, more for a glyph set's codes.
GlyphCorrection readGlyph(std::string_view value, std::size_t line, int lastCode) {
  // The first word is the code; the rest are read from left to right, where "set" and "clear"
  // switch the mask that the pixel words after them go to.
  const std::vector<std::string_view> parts = words(value);
  if (parts.empty()) fail(line, "a glyph needs its code");
  GlyphCorrection correction;
  const std::int64_t code = numberOf(parts[0], line, "code");
  if (code < 0 || code > lastCode) fail(line, "code " + toDecimal(code) + " is outside 0 ... " + toDecimal(lastCode));
  correction.code = static_cast<int>(code);
  // Row by row as read: a block given twice, or overlapping another, changes its pixels once.
  std::array<RowCorrection, GlyphTable::kMaxPixelRows> rows{};
  // Null until "set" or "clear" is read, which makes a pixel word before either of them an error.
  RowMask RowCorrection::*kind = nullptr;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // A "width" without a word after it falls through to the error at the end of the chain.
    if (parts[i] == "width" && i + 1 < parts.size()) {
      if (correction.width) fail(line, "glyph " + toDecimal(code) + " has two widths");
      const std::int64_t width = numberOf(parts[++i], line, "width");
      if (width < 0 || width > 65535) fail(line, "width " + toDecimal(width) + " is outside 0 ... 65535");
      correction.width = static_cast<int>(width);
      // A width ends the list of pixels: in "set 4,2 width 5 6,2" the last word fails, because no
      // kind is in force any more.
      kind = nullptr;
    } else if (parts[i] == "set") {
      kind = &RowCorrection::set;
    } else if (parts[i] == "clear") {
      kind = &RowCorrection::cleared;
    } else if (kind && parts[i].find(',') != std::string_view::npos) {
      const std::size_t comma = parts[i].find(',');
      const auto columns = spanOf(parts[i].substr(0, comma), RowMask::kBits - 1);
      const auto lines = spanOf(parts[i].substr(comma + 1), GlyphTable::kMaxPixelRows - 1);
      if (!columns || !lines) {
        fail(line, "pixel " + quotedText(parts[i]) + " is outside 0 ... 255, 0 ... 254 (or not COLUMN,ROW, "
                   "FIRST-LAST,ROW or FIRST-LAST,TOP-BOTTOM)");
      }
      RowMask run;
      // The columns are built into one mask, which is then joined into each row of the rectangle.
      for (int x = columns->first; x <= columns->second; ++x) run.setPixel(x, true);
      for (int y = lines->first; y <= lines->second; ++y) {
        RowMask& mask = rows[static_cast<std::size_t>(y)].*kind;
        mask = mask | run;
      }
    } else {
      fail(line, "'" + quotedText(parts[i]) + "' is no width, set or clear of a glyph");
    }
  }
  // Collects the rows in ascending order, each once and only when it holds a pixel, which is the
  // order blocksOf needs to join runs when the project is written again.
  for (int y = 0; y < GlyphTable::kMaxPixelRows; ++y) {
    RowCorrection& row = rows[static_cast<std::size_t>(y)];
    if (!row.set.any() && !row.cleared.any()) continue;
    row.row = y;
    correction.rows.push_back(row);
  }
  return correction;
}

// "U+0041-U+005A U+0430": characters in ranges of code points.
std::string keepText(std::u32string characters) {
  // Sorted and without repeats, one set of characters gives one text in whatever order it was
  // held. The parameter is a copy, so the caller's string keeps its order.
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  return glyphSetText(characters);
}

// The result is ascending and free of repeats, since it is gathered from the flags and not from
// the ranges as written. An empty value gives an empty string, not an error.
std::u32string readKeep(std::string_view value, std::size_t line) {
  constexpr char32_t kLast = 0x10FFFF;
  std::vector<bool> kept(kLast + 1);  // each character once, however often the ranges name it
  const auto codeOf = [&](std::string_view text) -> char32_t {
    // Three to eight characters means one to six hex digits after "U+", which always fit the 32
    // bits they are gathered in.
    if (text.size() < 3 || text.size() > 8 || !text.starts_with("U+")) {
      fail(line, "character '" + quotedText(text) + "' is not U+XXXX");
    }
    std::uint32_t c = 0;
    for (const char digit : text.substr(2)) {
      const int d = digit >= '0' && digit <= '9' ? digit - '0'
                    : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                    : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                    : -1;
      if (d < 0) fail(line, "character '" + quotedText(text) + "' is not U+XXXX");
      c = c * 16 + static_cast<std::uint32_t>(d);
    }
    if (c > kLast || (c >= 0xD800 && c <= 0xDFFF)) fail(line, "'" + quotedText(text) + "' is no character");
    return c;
  };
  for (const std::string_view range : words(value)) {
    const std::size_t dash = range.find('-');
    const char32_t first = codeOf(range.substr(0, dash));
    const char32_t last = dash == std::string_view::npos ? first : codeOf(range.substr(dash + 1));
    if (last < first) fail(line, "characters '" + quotedText(range) + "' are an empty range");
    for (char32_t c = first; c <= last; ++c) kept[c] = true;
  }
  std::u32string characters;
  for (char32_t c = 0; c <= kLast; ++c) {
    if (kept[c]) characters += c;
  }
  return characters;
}

// A value as a line of the project holds it: a line break inside would start a line of its own
// and leave the project unreadable (a font's family or a file name may hold one).
const std::string& oneLine(const std::string& value, std::string_view what) {
  if (value.find('\n') != std::string::npos) {
    throw Error("A project keeps " + std::string(what) + " on one line: " + quotedText(value) + " holds a line break");
  }
  return value;
}

}  // namespace

std::string writeProject(const Project& project) {
  const Settings& s = project.settings;
  std::string text = std::string(kMagic) + "\n";
  text += "font " + oneLine(s.fontName, "the font's name") + "\n";
  // Left out when empty, as the reader refuses a font-file line without a path.
  if (!s.fontFile.empty()) text += "font-file " + oneLine(s.fontFile, "the font file") + "\n";
  text += "size " + toDecimal(s.size) + (s.sizeInPixels ? "px" : "pt") + "\n";
  text += std::string("bold ") + (s.bold ? "yes" : "no") + "\n";
  text += std::string("italic ") + (s.italic ? "yes" : "no") + "\n";
  // Stands before the range and the glyphs because readProject picks the highest code it takes for
  // them from the code page read so far.
  text += "codepage " + std::string(codePage(s.codePage).name) + "\n";
  // A Unicode set is its characters, never its pixels.
  if (s.codePage == CodePageId::Unicode) text += "chars " + keepText(s.glyphSet) + "\n";
  text += "range " + toDecimal(s.asciiStart) + "-" + toDecimal(s.asciiEnd) + "\n";
  text += "height " + toDecimal(s.fontY) + "\n";
  text += "max-width " + toDecimal(s.fontXMax) + "\n";
  text += "offset " + (s.autoOffset ? std::string("auto") : toDecimal(s.offset)) + "\n";
  text += "extra-width " + toDecimal(s.addPixelsX) + "\n";
  // Written only where they are not what a project without them means.
  if (s.dpi != rules::kDpi.start) text += "dpi " + toDecimal(s.dpi) + "\n";
  if (project.keep) text += "keep " + keepText(*project.keep) + "\n";
  if (project.checkFit) text += "check-fit yes\n";
  if (project.allowSubstitute) text += "allow-substitute yes\n";
  text += "format " + std::string(project.format->id) + "\n";
  for (const ExportOption* option : project.format->options) {
    const std::string value = option->get(project.options);
    // An empty value is left out. For a flag that is its "no", so a flag that is written at all is
    // written as "yes".
    if (value.empty()) continue;
    text += "option " + std::string(option->id) + " " +
            (option->kind == ExportOption::Kind::Flag ? "yes" : oneLine(value, "an option's value")) + "\n";
  }
  for (const GlyphCorrection& correction : project.corrections) {
    text += "glyph " + toDecimal(correction.code);
    if (correction.width) text += " width " + toDecimal(*correction.width);
    appendBlocks(text, "set", correction.rows, &RowCorrection::set);
    appendBlocks(text, "clear", correction.rows, &RowCorrection::cleared);
    text += "\n";
    // Checked as it grows: the text never gets far beyond what may be written.
    if (text.size() > kProjectFileLimit.bytes) {
      throw Error("A project is at most " + sizeText(kProjectFileLimit.bytes) + ": its corrections of glyphs " +
                  toDecimal(project.corrections.front().code) + " ... " + toDecimal(correction.code) +
                  " alone take more; capture at the table's own settings, or correct fewer glyphs");
    }
  }
  return text;
}

Project readProject(std::string_view text) {
  Project project;
  Settings& s = project.settings;
  // A project without a font-file line names no font file, whatever the settings start with.
  s.fontFile.clear();
  std::set<std::string, std::less<>> seen;
  // Held back with their line numbers until the whole text is read: an option may stand above the
  // format line that decides whether it is known.
  std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> options;
  std::map<int, std::size_t> glyphLines;
  std::size_t line = 0;
  std::size_t charsLine = 0;  // the line of a Unicode set's characters
  bool started = false;
  // Editors on some systems begin a UTF-8 text with a byte order mark: it is no part of the text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    ++line;
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view content = trimmed(text.substr(0, end));
    // Takes the line feed along with the line; the limit covers a last line that has none.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Skipped lines have been counted already, so the numbers in messages match those an editor
    // shows. They may also come before the first line of the format.
    if (content.empty() || content.front() == '#') continue;
    if (!started) {
      if (content != kMagic) fail(line, "expected \"" + std::string(kMagic) + "\"");
      started = true;
      continue;
    }
    // A key with nothing after it gets an empty value, which each key's own branch then judges.
    const std::size_t blank = std::min(content.find_first_of(" \t"), content.size());
    const std::string key(content.substr(0, blank));
    const std::string_view value = trimmed(content.substr(blank));
    // Options and glyphs may repeat as keys; they are checked for repeats by option name and by
    // glyph code further down.
    if (key != "option" && key != "glyph" && !seen.insert(key).second) fail(line, "'" + quotedText(key) + "' is given twice");
    if (key == "font") {
      if (value.empty()) fail(line, "the font needs a family");
      s.fontName = std::string(value);
      project.fontLine = line;
    } else if (key == "font-file") {
      if (value.empty()) fail(line, "the font file needs a path");
      s.fontFile = std::string(value);
      project.fontFileLine = line;
    } else if (key == "size") {
      // The suffix picks the unit and the rule: "16px" is 16 checked by the pixel rule, "12pt" is
      // 12 checked by the point rule. The cut of two characters below relies on one of the
      // suffixes having been found.
      s.sizeInPixels = value.ends_with("px");
      if (!s.sizeInPixels && !value.ends_with("pt")) fail(line, "size '" + quotedText(value) + "' is neither 12pt nor 16px");
      const std::string_view number = value.substr(0, value.size() - 2);
      s.size.set(ruled(number, line, "size", s.sizeInPixels ? SpinRule{1, 255, 1, 16} : rules::kSize));
    } else if (key == "bold") {
      s.bold = yesNo(value, line, "bold");
    } else if (key == "italic") {
      s.italic = yesNo(value, line, "italic");
    } else if (key == "codepage") {
      const CodePage* page = findCodePage(value);
      if (!page) fail(line, "code page '" + quotedText(value) + "' is not one of " + std::string(codePageNames()));
      setCodePage(s, page->id);
    } else if (key == "range") {
      // "32-126" splits into 32 and 126. As the search begins at the second character, the minus
      // of a negative first number is left to the number check.
      const std::size_t dash = value.find('-', 1);
      if (dash == std::string_view::npos) fail(line, "range '" + quotedText(value) + "' is not FIRST-LAST");
      const int first = ruled(value.substr(0, dash), line, "range", rules::kAsciiStart);
      // A set's range follows from its characters, and may pass 255.
      const bool set = s.codePage == CodePageId::Unicode;
      const int last = ruled(value.substr(dash + 1), line, "range", set ? rules::kSetEnd : rules::kAsciiEnd);
      if (last < first) fail(line, "range '" + quotedText(value) + "' is empty");
      s.asciiStart.set(first);
      // The end gets the wider rule before its value, so that it is held under the same rule it
      // was just checked with.
      if (set) s.asciiEnd = SpinValue(rules::kSetEnd);
      s.asciiEnd.set(last);
    } else if (key == "height") {
      s.fontY.set(ruled(value, line, "height", rules::kFontY));
    } else if (key == "max-width") {
      s.fontXMax.set(ruled(value, line, "max-width", rules::kFontXMax));
    } else if (key == "offset") {
      // With "auto" the stored offset is left as it was.
      s.autoOffset = value == "auto";
      if (!s.autoOffset) s.offset.set(ruled(value, line, "offset", rules::kOffset));
    } else if (key == "extra-width") {
      s.addPixelsX.set(ruled(value, line, "extra-width", rules::kAddPixelsX));
    } else if (key == "dpi") {
      s.dpi = ruled(value, line, "dpi", rules::kDpi);
    } else if (key == "keep") {
      project.keep = readKeep(value, line);
    } else if (key == "chars") {
      s.glyphSet = readKeep(value, line);
      // Kept because the characters are judged only after the last line, when the code page is
      // known; a message then can still point here.
      charsLine = line;
    } else if (key == "check-fit") {
      project.checkFit = yesNo(value, line, "check-fit");
    } else if (key == "allow-substitute") {
      project.allowSubstitute = yesNo(value, line, "allow-substitute");
    } else if (key == "format") {
      project.format = findExportFormat(value);
      // Tested at once, so the options read later find a format that is not null.
      if (!project.format) {
        std::string ids;
        for (const ExportFormat& format : exportFormats()) ids += (ids.empty() ? "" : ", ") + std::string(format.id);
        fail(line, "format '" + quotedText(value) + "' is not one of " + ids);
      }
    } else if (key == "option") {
      const std::size_t space = std::min(value.find_first_of(" \t"), value.size());
      std::string id(value.substr(0, space));
      // Each option once, as every other key: a second would silently win over the first.
      if (!seen.insert("option " + id).second) fail(line, "option '" + quotedText(id) + "' is given twice");
      options.push_back({line, {std::move(id), std::string(trimmed(value.substr(space)))}});
    } else if (key == "glyph") {
      // The code is tested against the code page in force at this line.
      GlyphCorrection correction = readGlyph(value, line, s.codePage == CodePageId::Unicode ? rules::kSetEnd.maximum : 255);
      if (!glyphLines.emplace(correction.code, line).second) fail(line, "glyph " + toDecimal(correction.code) + " is given twice");
      project.corrections.push_back(std::move(correction));
    } else {
      fail(line, "unknown key '" + quotedText(key) + "'");
    }
  }
  // Reached by a text that is empty or holds only blank lines and comments; the number is that of
  // the last line, or 0 for no lines.
  if (!started) fail(line, "expected \"" + std::string(kMagic) + "\"");
  if (s.codePage == CodePageId::Unicode) {
    // The set gives the range: its codes from 32, a character each.
    const std::u32string set = s.glyphSet;
    // Runs after the loop, so the chars line may stand before or after the codepage line. An error
    // is reported at the chars line, or at the last line of the text when there was none.
    try {
      setGlyphSet(s, set);
    } catch (const Error& error) {
      fail(charsLine > 0 ? charsLine : line, error.what());
    }
  } else if (charsLine > 0) {
    fail(charsLine, "chars go with codepage unicode");
  }
  for (const auto& [optionLine, option] : options) {
    const std::string& id = option.first;
    const std::string& value = option.second;
    const auto& taken = project.format->options;
    const auto found = std::find_if(taken.begin(), taken.end(), [&](const ExportOption* o) { return o->id == id; });
    if (found == taken.end()) {
      fail(optionLine, "option '" + quotedText(id) + "' is not one the " + std::string(project.format->id) + " format takes");
    }
    const bool flag = (*found)->kind == ExportOption::Kind::Flag;
    // Flags are "yes" and "no" in the file but "1" and empty in the options, the reverse of what
    // writeProject does. Other values pass as they are.
    const std::string setting = flag ? (yesNo(value, optionLine, id) ? "1" : "") : value;
    // A setter that refuses a value returns the reason, which becomes the message.
    if (const auto refused = (*found)->set(project.options, setting)) fail(optionLine, id + ": " + *refused);
  }
  // The lines may come in any order, but the list is kept by code. No two codes are equal here, so
  // the order is the same on each run.
  std::sort(project.corrections.begin(), project.corrections.end(),
            [](const GlyphCorrection& a, const GlyphCorrection& b) { return a.code < b.code; });
  return project;
}

// Rows are matched by code and not by number, since the two documents may begin at different
// characters. The loop goes over the edited document; a code the capture lacks yields nothing.
std::vector<GlyphCorrection> correctionsOf(const Document& captured, const Document& edited) {
  const Settings& settings = edited.settings();
  const Settings& was = captured.settings();
  // Compared by code within the cell both have: what lies beyond it one of them does not hold.
  const int height = std::min(settings.fontY.value(), was.fontY.value());
  const int columns = std::min(settings.fontXMax.value(), was.fontXMax.value());
  std::vector<GlyphCorrection> corrections;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    GlyphCorrection correction;
    correction.code = settings.codeOfRow(row);
    const std::optional<int> capturedRow = was.rowOfCode(correction.code);
    if (!capturedRow) continue;  // no capture to differ from
    const std::int32_t width = edited.table().width(row);
    // Widths are compared as the shared cell shows them. With 16 shared columns, 20 and 25 count
    // as equal, while 10 and 20 differ; the correction then keeps the full 20, not 16.
    if (std::min(width, columns) != std::min(captured.table().width(*capturedRow), columns)) correction.width = width;
    for (int y = 0; y < height; ++y) {
      const RowMask before = captured.table().mask(*capturedRow, y).cutTo(columns);
      const RowMask is = edited.table().mask(row, y).cutTo(columns);
      // The changed pixels split by what they are now. If columns 1 and 2 were inked and now 2 and
      // 3 are, then 1 and 3 changed: 3 goes to set and 1 to cleared, and column 2 is not recorded.
      const RowMask changed = before ^ is;
      if (!changed.any()) continue;
      const RowCorrection line{y, changed & is, changed & ~is};
      correction.rows.push_back(line);
    }
    if (correction.width || !correction.rows.empty()) corrections.push_back(std::move(correction));
  }
  return corrections;
}

// The capture is only read: the result holds the cells to write, and the caller has to carry the
// edit out. Corrections that do not fit are reported by code and leave their glyphs untouched.
AppliedCorrections applyCorrections(const Document& captured, const std::vector<GlyphCorrection>& corrections) {
  const Settings& settings = captured.settings();
  AppliedCorrections applied;
  for (const GlyphCorrection& correction : corrections) {
    const std::optional<int> found = settings.rowOfCode(correction.code);
    if (!found) {
      applied.outsideRange.push_back(correction.code);
      continue;
    }
    const int row = *found;
    // A correction that reaches beyond the cell is kept whole for a cell it fits, never applied
    // in part: half a fix is a glyph nobody drew.
    const bool beyond = std::any_of(correction.rows.begin(), correction.rows.end(), [&](const RowCorrection& line) {
      // A mask that is the same after the cut has no pixel past the last column. In a cell of 10 x
      // 8, a pixel in column 10 or in row 8 holds the whole correction back. The row test also
      // keeps the indexing by row below within bounds.
      return line.row >= settings.fontY || !(line.set.cutTo(settings.fontXMax) == line.set) ||
             !(line.cleared.cutTo(settings.fontXMax) == line.cleared);
    });
    if (beyond) {
      applied.beyondCell.push_back(correction.code);
      continue;
    }
    // Starts from the captured rows, so that pixels the correction does not mention keep their
    // state.
    std::vector<RowMask> rows(static_cast<std::size_t>(settings.fontY.value()));
    for (int y = 0; y < settings.fontY; ++y) rows[static_cast<std::size_t>(y)] = captured.table().mask(row, y);
    for (const RowCorrection& line : correction.rows) {
      // Inked, then cleared: where a project names a pixel in both, the clear holds.
      RowMask& mask = rows[static_cast<std::size_t>(line.row)];
      mask = (mask | line.set) & ~line.cleared;
    }
    // Without a width of its own the glyph keeps the captured one. The width cell and all mask
    // cells are written, changed or not, which makes fontY + 1 cells a glyph.
    applied.edit.cells.push_back(
        {kWidthColumn, row, RowMask(correction.width.value_or(captured.table().width(row)))});
    for (int y = 0; y < settings.fontY; ++y) {
      applied.edit.cells.push_back({kFirstMaskColumn + y, row, rows[static_cast<std::size_t>(y)]});
    }
  }
  return applied;
}

std::string correctionsNote(const AppliedCorrections& applied, const Settings& settings) {
  std::string note;
  // Codes with the same reason share one pair of brackets, as in "201 202 (...)". An empty list
  // adds nothing, and "; " is put in only when another list came before.
  const auto list = [&](const std::vector<int>& codes, const std::string& why) {
    if (codes.empty()) return;
    if (!note.empty()) note += "; ";
    for (std::size_t i = 0; i < codes.size(); ++i) note += (i ? " " : "") + toDecimal(codes[i]);
    note += " (" + why + ")";
  };
  list(applied.beyondCell, "pixels beyond the cell of " + toDecimal(settings.fontXMax) + " x " + toDecimal(settings.fontY) +
                               ", kept in the project");
  list(applied.outsideRange, "outside the range " + toDecimal(settings.asciiStart) + " ... " +
                                 toDecimal(settings.asciiEnd) + ", kept in the project");
  return note.empty() ? note : "corrections not applied: " + note;
}

// The length is tested first, as the subtraction would wrap for a shorter path. Only the path's
// letters are lowered, so the extension constant has to stay in lower case.
bool isProjectFile(std::string_view path) {
  if (path.size() < kProjectExtension.size()) return false;
  const std::string_view end = path.substr(path.size() - kProjectExtension.size());
  return std::equal(end.begin(), end.end(), kProjectExtension.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// For a project /work/a/p.rfont, the font /work/a/fonts/x.ttf is held as "fonts/x.ttf", and
// /work/b/x.ttf in full. Both paths are made absolute and normal first, so that different
// spellings of one folder compare equal; a font outside the folder therefore comes back absolute
// even if it was given as relative.
std::string fontFileForProject(const std::string& fontFile, const std::string& projectFile) {
  if (fontFile.empty()) return fontFile;
  const std::string font = normalPath(absolutePath(fontFile));
  std::string folder = normalPath(parentFolder(normalPath(absolutePath(projectFile))));
  // The closing slash keeps /work/ab from counting as below /work/a. The root folder already ends
  // in one.
  if (!folder.ends_with('/')) folder += '/';
  // Below or beside the project: a path that moves with it; anywhere else, where it is.
  if (font.size() > folder.size() && font.starts_with(folder)) return font.substr(folder.size());
  return font;
}

// An absolute path is returned untouched. A relative one is joined to the project's folder, which
// is not made absolute here: if the project's path is relative, so is the result.
std::string fontFileOfProject(const std::string& held, const std::string& projectFile) {
  if (held.empty() || held.starts_with('/')) return held;
  const std::string folder = parentFolder(projectFile);
  return normalPath(folder.empty() ? held : folder + "/" + held);
}

}  // namespace core
