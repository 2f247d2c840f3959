// A font kept as a project: the settings a render starts from, the export it builds, and the
// hand corrections made over the capture, kept as differences from it so that they survive a
// render at other settings. Saved as a small line-based text (.rfont) that diffs well.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "core/text/error.h"
#include "core/formats/export_format.h"
#include "core/text/file_io.h"
#include "core/document/glyph_correction.h"
#include "core/document/row_mask.h"

namespace core {

struct Project {
  Settings settings;  // fontFile, when set, as the project file writes it (relative to the file)
  std::optional<std::u32string> keep;  // the characters whose glyphs it keeps; all when none
  bool checkFit = false;               // a build fails when the cell cuts a glyph it keeps
  // A build may draw with the family fontconfig gives for one not installed; else it fails.
  bool allowSubstitute = false;
  const ExportFormat* format = findExportFormat("cpp");
  ExportOptions options;  // the options `format` takes
  std::vector<GlyphCorrection> corrections;  // by code, each code once
  std::size_t fontFileLine = 0;  // the line that names the font file, for a message about it
  std::size_t fontLine = 0;      // the line that names the family
};

inline constexpr std::string_view kProjectExtension = ".rfont";
// Whether a file's name makes it a project: it ends in .rfont, in any case.
bool isProjectFile(std::string_view path);

// A project's corrections are kept in runs and rectangles of pixels: even the largest table
// differing everywhere from its capture takes a few hundred kilobytes. Anything far beyond is no
// project, and is neither written nor read.
inline constexpr FileLimit kProjectFileLimit{16u << 20, "a project"};

// Throws core::Error "A project is at most 16 MiB: …" when the text would be larger.
std::string writeProject(const Project& project);
// A line of a project that cannot be read: its message "line N: WHY".
class ProjectLineError : public Error {
 public:
  ProjectLineError(std::size_t lineNumber, const std::string& why)
      : Error("line " + std::to_string(lineNumber) + ": " + why), line(lineNumber) {}
  std::size_t line;  // from 1
};

// Throws ProjectLineError on an unknown key, a bad value, or a value outside what the setting
// takes.
Project readProject(std::string_view text);

// The corrections that make `edited` of `captured`: two documents of one shape.
std::vector<GlyphCorrection> correctionsOf(const Document& captured, const Document& edited);

// What applying corrections to a capture did: the edit, and the codes of corrections kept in
// the project but not applied (outside the range, or pixels beyond the cell).
struct AppliedCorrections {
  Edit edit;
  std::vector<int> outsideRange;
  std::vector<int> beyondCell;
};
AppliedCorrections applyCorrections(const Document& captured, const std::vector<GlyphCorrection>& corrections);
// "corrections not applied: 201 (pixels beyond the cell of 10 x 8); 300 (outside the range)"; empty when
// every correction was applied.
std::string correctionsNote(const AppliedCorrections& applied, const Settings& settings);

// A font file as the project holds it: relative to the project file's folder when it lies below
// or beside it; the path as given otherwise. And back: where a held path lies.
std::string fontFileForProject(const std::string& fontFile, const std::string& projectFile);
std::string fontFileOfProject(const std::string& held, const std::string& projectFile);

}  // namespace core
