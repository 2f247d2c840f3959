// What the readers of C sources share (the c format and GFX fonts): declarations and their
// initializers, braced numbers, defines, and this program's header comment.
#include "core/formats/c_source_reading.h"

#include "core/document/glyph_set.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>
#include "core/formats/bit_order.h"
#include "core/text/decimal.h"
#include "core/formats/font_reading.h"
#include "core/document/glyph_ink.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"

namespace core {

// Words that stand in a declaration before or after the declared name, never as it.
bool isDeclarationWord(std::string_view word) {
  static constexpr std::array<std::string_view, 22> kWords = {
      "static",  "const",    "constexpr", "extern",  "volatile", "unsigned", "signed",  "char",
      "short",   "int",      "long",      "uint8_t", "int8_t",   "uint16_t", "int16_t", "uint32_t",
      "int32_t", "GFXglyph", "GFXfont",   "struct",  "PROGMEM",  "__attribute__"};
  return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// The numbers of a braced initializer in order, nested braces flattened; leaves the tokens
// after its closing brace. More than `most` numbers fail, before they take the memory.
void readNumbers(SourceTokens& tokens, std::vector<std::int64_t>& out, std::string_view what, std::size_t most) {
  SourceToken token = tokens.next();
  if (!token.is('{')) expectedAt(token.line, "'{' opening " + std::string(what));
  int depth = 1;
  while (depth > 0) {
    token = tokens.next();
    if (token.is('{')) {
      ++depth;
    } else if (token.is('}')) {
      --depth;
    } else if (token.is(',')) {
    } else if (token.kind == SourceToken::Kind::Number) {
      out.push_back(token.value);
    } else if (token.is('-') && tokens.peek().kind == SourceToken::Kind::Number) {
      out.push_back(-tokens.next().value);
    } else {
      expectedAt(token.line, "a number in " + std::string(what));
    }
    if (out.size() > most) expectedAt(token.line, "at most " + toDecimal(static_cast<std::int64_t>(most)) + " numbers in " + std::string(what));
  }
}

void skipInitializer(SourceTokens& tokens) {
  int depth = 0;
  for (;;) {
    const SourceToken& token = tokens.peek();
    if (token.kind == SourceToken::Kind::End) return;
    if (depth == 0 && (token.is(';') || token.is(','))) return;
    if (token.is('{') || token.is('(')) ++depth;
    if (token.is('}') || token.is(')')) --depth;
    tokens.next();
  }
}

// "#define NAME VALUE": the name and the value's number, when it is one.
std::optional<std::pair<std::string, std::int64_t>> defineOf(std::string_view directive) {
  if (!directive.starts_with('#')) return std::nullopt;
  SourceTokens tokens(directive.substr(1));
  if (tokens.next().text != "define") return std::nullopt;
  const SourceToken name = tokens.next();
  const SourceToken value = tokens.next();
  if (name.kind != SourceToken::Kind::Name || value.kind != SourceToken::Kind::Number) return std::nullopt;
  return std::pair{std::string(name.text), value.value};
}

// The lines of the header comment that opens a file, without the comment's marks.
std::vector<std::string_view> headerLines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (!text.starts_with("/* ")) return lines;
  const std::size_t end = text.find("*/");
  std::string_view comment = text.substr(3, end == std::string_view::npos ? text.size() : end - 3);
  while (!comment.empty()) {
    const std::size_t lineEnd = comment.find('\n');
    std::string_view line = comment.substr(0, lineEnd);
    // Later lines are indented; the first holds the font's name from its first character on.
    while (!lines.empty() && line.starts_with(' ')) line.remove_prefix(1);
    lines.push_back(line);
    if (lineEnd == std::string_view::npos) break;
    comment.remove_prefix(lineEnd + 1);
  }
  return lines;
}

Header readHeader(std::string_view text, ExportOptions& options) {
  Header header;
  const std::vector<std::string_view> lines = headerLines(text);
  if (lines.empty()) return header;
  std::string_view first = lines.front();
  if (first.ends_with('.')) first.remove_suffix(1);
  header.note = readFontNote(first);
  // The font's own line says nothing more: a family named like the notes below is a name.
  for (std::size_t i = header.note ? 1 : 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    readCutNote(line, options);
    if (auto set = readGlyphSetNote(line); set && header.note) header.note->glyphSet = std::move(*set);
    const std::size_t at = line.find("baseline at row ");
    if (at != std::string_view::npos) {
      std::string_view number = line.substr(at + 16);
      number = number.substr(0, number.find_first_not_of("-0123456789"));
      if (const auto row = tryParseInteger(number)) header.baseline = *row;
    }
  }
  return header;
}

// The text after the header comment, whose font name may hold any words: where code is.
std::string_view afterHeader(std::string_view text) {
  if (!text.starts_with("/*")) return text;
  const std::size_t end = text.find("*/");
  return end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
}

bool hasName(std::string_view code, std::string_view name) {
  for (std::size_t at = code.find(name); at != std::string_view::npos; at = code.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !isNameCharacter(code[at - 1])) && (end == code.size() || !isNameCharacter(code[end]))) return true;
  }
  return false;
}

void requireValue(bool ok, std::size_t line, std::string_view what) {
  if (!ok) expectedAt(line, what);
}

}  // namespace core
