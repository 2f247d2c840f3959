// A project file: it is refused with "line N: WHY", or it reads as a project whose written text
// reads as the same project again, and whose corrections apply to a table of its shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/error.h"
#include "core/document/project.h"
#include "core/document/table_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  core::Project project;
  try {
    project = core::readProject(text);
  } catch (const core::Error&) {
    return 0;
  }
  // What the project writes reads again (an exception here is a fault) as the same project.
  const std::string written = core::writeProject(project);
  const core::Project again = core::readProject(written);
  if (core::writeProject(again) != written || again.corrections != project.corrections ||
      again.format != project.format || !(again.settings == project.settings) || again.keep != project.keep ||
      again.checkFit != project.checkFit) {
    std::abort();
  }
  core::Document captured;  // a capture of blank glyphs: every cell of the table filled
  captured.apply({project.settings, {}});
  captured.apply(core::normaliseEdit(captured));
  const core::AppliedCorrections applied = core::applyCorrections(captured, project.corrections);
  core::Document edited = captured;
  edited.apply(applied.edit);
  core::correctionsNote(applied, project.settings);
  return 0;
}
