// What the readers of C sources share (the c format and GFX fonts): declarations and their
// initializers, braced numbers, defines, and this program's header comment.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/formats/font_reading.h"
#include "core/formats/source_tokens.h"

namespace core {

bool isDeclarationWord(std::string_view word);

struct Declaration {
  std::vector<std::string_view> words;  // the names before '='
  std::size_t line = 0;
  bool has(std::string_view word) const { return std::find(words.begin(), words.end(), word) != words.end(); }
  std::string_view name() const {
    for (const std::string_view word : words) {
      if (!isDeclarationWord(word)) return word;
    }
    return {};
  }
};

// Every declaration with an initializer, in order: `visit` is called after its '=' and must
// read the initializer. Preprocessor lines go to `directive`.
template <typename Visit, typename Directive>
void forEachInitializer(SourceTokens& tokens, Visit visit, Directive directive) {
  Declaration declaration;
  int depth = 0;  // braces outside any initializer: a struct's body
  for (;;) {
    const SourceToken token = tokens.next();
    switch (token.kind) {
      case SourceToken::Kind::End: return;
      case SourceToken::Kind::Directive:
        directive(token);
        declaration.words.clear();
        break;
      case SourceToken::Kind::Name:
        if (declaration.words.empty()) declaration.line = token.line;
        declaration.words.push_back(token.text);
        break;
      default:
        if (token.is('=') && depth == 0) {
          visit(declaration, tokens);
          declaration.words.clear();
        } else if (token.is('{')) {
          ++depth;
        } else if (token.is('}')) {
          depth = std::max(depth - 1, 0);
          declaration.words.clear();
        } else if (token.is(';')) {
          declaration.words.clear();
        }
    }
  }
}

// More numbers than any font of the formats holds: a GFX font has at most 65536 glyphs of six
// numbers, and no font's bitmap comes near eight million bytes.
constexpr std::size_t kMaxArrayNumbers = std::size_t{8} << 20;

// The numbers of a braced initializer in order, nested braces flattened; leaves the tokens
// after its closing brace. More than `most` numbers fail, before they take the memory.
void readNumbers(SourceTokens& tokens, std::vector<std::int64_t>& out, std::string_view what,
                 std::size_t most = kMaxArrayNumbers);
void skipInitializer(SourceTokens& tokens);
// "#define NAME VALUE": the name and the value's number, when it is one.
std::optional<std::pair<std::string, std::int64_t>> defineOf(std::string_view directive);
// The lines of the header comment that opens a file, without the comment's marks.
std::vector<std::string_view> headerLines(std::string_view text);
// The font, cut codes and baseline that this program's header comment records.
struct Header {
  std::optional<FontNote> note;
  std::optional<int> baseline;
};
Header readHeader(std::string_view text, ExportOptions& options);
// The text after the header comment, whose font name may hold any words: where code is.
std::string_view afterHeader(std::string_view text);
// Whether `code` holds the C name `name` as a whole name, not inside a longer one (a guard
// macro made from a font's name may hold any words).
bool hasName(std::string_view code, std::string_view name);
void requireValue(bool ok, std::size_t line, std::string_view what);

}  // namespace core
