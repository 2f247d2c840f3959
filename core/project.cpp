#include "core/project.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/decimal.h"
#include "core/error.h"
#include "core/path_text.h"
#include "core/text_cursor.h"

namespace core {
namespace {

constexpr std::string_view kMagic = "rasterfont-project 1";

[[noreturn]] void fail(std::size_t line, const std::string& why) {
  throw Error("line " + toDecimal(static_cast<std::int64_t>(line)) + ": " + why);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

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

int ruled(std::string_view text, std::size_t line, std::string_view what, const SpinRule& rule) {
  const std::int64_t value = numberOf(text, line, what);
  if (!rule.admits(value)) {
    fail(line, std::string(what) + " " + toDecimal(value) + " is outside " + toDecimal(rule.minimum) + " ... " +
                   toDecimal(rule.maximum) + (rule.multiplesOfStep ? " in steps of " + toDecimal(rule.step) : ""));
  }
  return static_cast<int>(value);
}

bool yesNo(std::string_view text, std::size_t line, std::string_view what) {
  if (text == "yes") return true;
  if (text == "no") return false;
  fail(line, std::string(what) + " '" + quotedText(text) + "' is neither yes nor no");
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  while (!(text = trimmed(text)).empty()) {
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return out;
}

void appendPixels(std::string& text, std::string_view what, const std::vector<GlyphPixel>& pixels) {
  if (pixels.empty()) return;
  text += ' ';
  text += what;
  for (const GlyphPixel& pixel : pixels) text += ' ' + toDecimal(pixel.column) + ',' + toDecimal(pixel.row);
}

GlyphCorrection readGlyph(std::string_view value, std::size_t line) {
  const std::vector<std::string_view> parts = words(value);
  if (parts.empty()) fail(line, "a glyph needs its code");
  GlyphCorrection correction;
  correction.code = static_cast<int>(numberOf(parts[0], line, "code"));
  if (correction.code < 0 || correction.code > 255) fail(line, "code " + toDecimal(correction.code) + " is outside 0 ... 255");
  std::vector<GlyphPixel>* pixels = nullptr;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] == "width" && i + 1 < parts.size()) {
      correction.width = static_cast<int>(numberOf(parts[++i], line, "width"));
      if (*correction.width < 0 || *correction.width > 65535) fail(line, "width " + toDecimal(*correction.width) + " is outside 0 ... 65535");
      pixels = nullptr;
    } else if (parts[i] == "set") {
      pixels = &correction.set;
    } else if (parts[i] == "clear") {
      pixels = &correction.cleared;
    } else if (pixels && parts[i].find(',') != std::string_view::npos) {
      const std::size_t comma = parts[i].find(',');
      const auto column = numberOf(parts[i].substr(0, comma), line, "column");
      const auto row = numberOf(parts[i].substr(comma + 1), line, "row");
      if (column < 0 || column >= RowMask::kBits || row < 0 || row >= GlyphTable::kMaxPixelRows) {
        fail(line, "pixel " + std::string(parts[i]) + " is outside 0 ... 255, 0 ... 254");
      }
      pixels->push_back({static_cast<int>(column), static_cast<int>(row)});
    } else {
      fail(line, "'" + quotedText(parts[i]) + "' is no width, set or clear of a glyph");
    }
  }
  return correction;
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
  if (!s.fontFile.empty()) text += "font-file " + oneLine(s.fontFile, "the font file") + "\n";
  text += "size " + toDecimal(s.size) + (s.sizeInPixels ? "px" : "pt") + "\n";
  text += std::string("bold ") + (s.bold ? "yes" : "no") + "\n";
  text += std::string("italic ") + (s.italic ? "yes" : "no") + "\n";
  text += "codepage " + std::string(codePage(s.codePage).name) + "\n";
  text += "range " + toDecimal(s.asciiStart) + "-" + toDecimal(s.asciiEnd) + "\n";
  text += "height " + toDecimal(s.fontY) + "\n";
  text += "max-width " + toDecimal(s.fontXMax) + "\n";
  text += "offset " + (s.autoOffset ? std::string("auto") : toDecimal(s.offset)) + "\n";
  text += "extra-width " + toDecimal(s.addPixelsX) + "\n";
  text += "format " + std::string(project.format->id) + "\n";
  for (const ExportOption* option : project.format->options) {
    const std::string value = option->get(project.options);
    if (value.empty()) continue;
    text += "option " + std::string(option->id) + " " +
            (option->kind == ExportOption::Kind::Flag ? "yes" : oneLine(value, "an option's value")) + "\n";
  }
  for (const GlyphCorrection& correction : project.corrections) {
    text += "glyph " + toDecimal(correction.code);
    if (correction.width) text += " width " + toDecimal(*correction.width);
    appendPixels(text, "set", correction.set);
    appendPixels(text, "clear", correction.cleared);
    text += "\n";
  }
  return text;
}

Project readProject(std::string_view text) {
  Project project;
  Settings& s = project.settings;
  s.fontFile.clear();
  std::set<std::string, std::less<>> seen;
  std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> options;
  std::map<int, std::size_t> glyphLines;
  std::size_t line = 0;
  bool started = false;
  while (!text.empty()) {
    ++line;
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view content = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (content.empty() || content.front() == '#') continue;
    if (!started) {
      if (content != kMagic) fail(line, "expected \"" + std::string(kMagic) + "\"");
      started = true;
      continue;
    }
    const std::size_t blank = std::min(content.find_first_of(" \t"), content.size());
    const std::string key(content.substr(0, blank));
    const std::string_view value = trimmed(content.substr(blank));
    if (key != "option" && key != "glyph" && !seen.insert(key).second) fail(line, "'" + quotedText(key) + "' is given twice");
    if (key == "font") {
      if (value.empty()) fail(line, "the font needs a family");
      s.fontName = std::string(value);
    } else if (key == "font-file") {
      if (value.empty()) fail(line, "the font file needs a path");
      s.fontFile = std::string(value);
      project.fontFileLine = line;
    } else if (key == "size") {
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
      s.codePage = page->id;
    } else if (key == "range") {
      const std::size_t dash = value.find('-', 1);
      if (dash == std::string_view::npos) fail(line, "range '" + quotedText(value) + "' is not FIRST-LAST");
      const int first = ruled(value.substr(0, dash), line, "range", rules::kAsciiStart);
      const int last = ruled(value.substr(dash + 1), line, "range", rules::kAsciiEnd);
      if (last < first) fail(line, "range '" + quotedText(value) + "' is empty");
      s.asciiStart.set(first);
      s.asciiEnd.set(last);
    } else if (key == "height") {
      s.fontY.set(ruled(value, line, "height", rules::kFontY));
    } else if (key == "max-width") {
      s.fontXMax.set(ruled(value, line, "max-width", rules::kFontXMax));
    } else if (key == "offset") {
      s.autoOffset = value == "auto";
      if (!s.autoOffset) s.offset.set(ruled(value, line, "offset", rules::kOffset));
    } else if (key == "extra-width") {
      s.addPixelsX.set(ruled(value, line, "extra-width", rules::kAddPixelsX));
    } else if (key == "format") {
      project.format = findExportFormat(value);
      if (!project.format) fail(line, "format '" + quotedText(value) + "' is not one of cpp, asm, txt, c, avr-asm, gfx, bdf");
    } else if (key == "option") {
      const std::size_t space = std::min(value.find_first_of(" \t"), value.size());
      options.push_back({line, {std::string(value.substr(0, space)), std::string(trimmed(value.substr(space)))}});
    } else if (key == "glyph") {
      GlyphCorrection correction = readGlyph(value, line);
      if (!glyphLines.emplace(correction.code, line).second) fail(line, "glyph " + toDecimal(correction.code) + " is given twice");
      project.corrections.push_back(std::move(correction));
    } else {
      fail(line, "unknown key '" + quotedText(key) + "'");
    }
  }
  if (!started) fail(line, "expected \"" + std::string(kMagic) + "\"");
  for (const auto& [optionLine, option] : options) {
    const std::string& id = option.first;
    const std::string& value = option.second;
    const auto& taken = project.format->options;
    const auto found = std::find_if(taken.begin(), taken.end(), [&](const ExportOption* o) { return o->id == id; });
    if (found == taken.end()) {
      fail(optionLine, "option '" + quotedText(id) + "' is not one the " + std::string(project.format->id) + " format takes");
    }
    const bool flag = (*found)->kind == ExportOption::Kind::Flag;
    const std::string setting = flag ? (yesNo(value, optionLine, id) ? "1" : "") : value;
    if (const auto refused = (*found)->set(project.options, setting)) fail(optionLine, id + ": " + *refused);
  }
  std::sort(project.corrections.begin(), project.corrections.end(),
            [](const GlyphCorrection& a, const GlyphCorrection& b) { return a.code < b.code; });
  return project;
}

std::vector<GlyphCorrection> correctionsOf(const Document& captured, const Document& edited) {
  const Settings& settings = edited.settings();
  std::vector<GlyphCorrection> corrections;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    GlyphCorrection correction;
    correction.code = settings.codeOfRow(row);
    const std::int32_t width = edited.table().width(row);
    if (width != captured.table().width(row)) correction.width = width;
    for (int y = 0; y < settings.fontY; ++y) {
      const RowMask was = captured.table().mask(row, y), is = edited.table().mask(row, y);
      const RowMask changed = was ^ is;
      for (int x = changed.firstInk(); x >= 0 && x <= changed.lastInk(); ++x) {
        if (!changed.pixel(x)) continue;
        (is.pixel(x) ? correction.set : correction.cleared).push_back({x, y});
      }
    }
    if (correction.width || !correction.set.empty() || !correction.cleared.empty()) corrections.push_back(std::move(correction));
  }
  return corrections;
}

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
    std::vector<RowMask> rows(static_cast<std::size_t>(settings.fontY.value()));
    for (int y = 0; y < settings.fontY; ++y) rows[static_cast<std::size_t>(y)] = captured.table().mask(row, y);
    bool beyond = false;
    const auto put = [&](const std::vector<GlyphPixel>& pixels, bool ink) {
      for (const GlyphPixel& pixel : pixels) {
        if (pixel.row >= settings.fontY || pixel.column >= settings.fontXMax) {
          beyond = true;
          continue;
        }
        rows[static_cast<std::size_t>(pixel.row)].setPixel(pixel.column, ink);
      }
    };
    put(correction.set, true);
    put(correction.cleared, false);
    if (beyond) applied.beyondCell.push_back(correction.code);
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

std::string fontFileForProject(const std::string& fontFile, const std::string& projectFile) {
  if (fontFile.empty()) return fontFile;
  const std::string font = normalPath(absolutePath(fontFile));
  std::string folder = normalPath(parentFolder(normalPath(absolutePath(projectFile))));
  if (!folder.ends_with('/')) folder += '/';
  // Below or beside the project: a path that moves with it; anywhere else, where it is.
  if (font.size() > folder.size() && font.starts_with(folder)) return font.substr(folder.size());
  return font;
}

std::string fontFileOfProject(const std::string& held, const std::string& projectFile) {
  if (held.empty() || held.starts_with('/')) return held;
  const std::string folder = parentFolder(projectFile);
  return normalPath(folder.empty() ? held : folder + "/" + held);
}

}  // namespace core
