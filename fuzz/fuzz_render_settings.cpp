// Rendering with any settings the command line accepts, on the committed seed fonts: every
// combination finishes, within the fuzzer's memory and time limits (-rss_limit_mb, -timeout).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/actions.h"
#include "cli/options.h"
#include "core/text/error.h"
#include "core/formats/export_format.h"

namespace {

// Takes values from the input, two bytes each; an exhausted input gives the lowest value.
class Values {
 public:
  Values(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  int take(int lowest, int highest) {
    unsigned raw = 0;
    for (int k = 0; k < 2 && at_ < size_; ++k) raw = raw << 8 | data_[at_++];
    return lowest + static_cast<int>(raw % static_cast<unsigned>(highest - lowest + 1));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kFonts[] = {RASTERFONT_FUZZ_FONTS "/square.ttf",
                                       RASTERFONT_FUZZ_FONTS "/absurd_metrics.ttf"};
  Values in(data, size);
  cli::RenderCommand command;
  command.font.file = kFonts[in.take(0, 1)];
  command.font.size = in.take(0, 255);
  command.dpi = in.take(1, 2400);
  command.font.bold = in.take(0, 1) != 0;
  command.font.italic = in.take(0, 1) != 0;
  command.asciiStart = in.take(0, 255);
  command.asciiEnd = in.take(command.asciiStart, 255);
  command.fontY = in.take(0, 255);
  command.fontXMax = 8 * in.take(1, 32);
  command.extraWidth = in.take(-128, 128);
  if (in.take(0, 1) != 0) command.offset = in.take(-128, 128);
  const auto formats = core::exportFormats();
  command.output.format = &formats[static_cast<std::size_t>(in.take(0, static_cast<int>(formats.size()) - 1))];
  cli::StringOutput out, err;
  try {
    cli::render(command, out, err);
  } catch (const core::Error&) {
    // The seed fonts are fonts: only the newer formats may refuse a table, by their limits
    // (GFX sizes and offsets, a byte for a width, at least one pixel row).
    const std::string_view id = command.output.format->id;
    if (id == "cpp" || id == "asm" || id == "txt") throw;
  }
  return 0;
}
