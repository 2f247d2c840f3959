// The actions of rasterfont-cli. Each returns the exit status; messages go to `err`.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace core {
class Document;
}  // namespace core

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Parses `arguments` (without the program name) and runs the command.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

void convert(const ConvertCommand& command, std::ostream& out, std::ostream& err);
void render(const RenderCommand& command, std::ostream& out, std::ostream& err);
void listFonts(const FontsCommand& command, std::ostream& out);

// The characters --chars and --chars-from name, their files read; none when neither is given.
std::optional<std::u32string> wantedCharacters(const SubsetOptions& subset);

// Leaves only the glyphs of `keep`; the characters the page lacks are named on `err`.
void keepOnly(core::Document& document, std::u32string_view keep, std::ostream& err);

// Writes the export text of a document in normal form where `output` says.
void writeOutput(const OutputOptions& output, const core::Document& document, std::ostream& out,
                 std::ostream& err);

}  // namespace cli
