// The actions of rasterfont-cli. Each returns the exit status; messages go to `err`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/options.h"

namespace core {
class GlyphTable;
struct Settings;
}  // namespace core

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Parses `arguments` (without the program name) and runs the command.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

void convert(const ConvertCommand& command, std::ostream& out);
void render(const RenderCommand& command, std::ostream& out, std::ostream& err);
void listFonts(std::ostream& out);

// Writes the export text where `output` says, as the window's save does.
void writeOutput(const OutputOptions& output, core::GlyphTable& table, core::Settings& settings,
                 std::ostream& out);

}  // namespace cli
