#include "cli/output.h"

#include "core/text/decimal.h"
#include "core/text/file_io.h"

#include <cerrno>

namespace cli {

Output& operator<<(Output& out, std::string_view text) {
  out.write(text);
  return out;
}

Output& operator<<(Output& out, char c) {
  out.write(std::string_view(&c, 1));
  return out;
}

Output& operator<<(Output& out, std::int64_t value) {
  std::string text;
  core::appendInteger(text, value);
  out.write(text);
  return out;
}

void DescriptorOutput::write(std::string_view text) {
  if (!eachWrite_ && held_.size() + text.size() <= kBlock) {
    held_ += text;
    return;
  }
  // A large text (an export) goes out as it is, not copied through the block.
  if (flush() && !core::writeAll(fd_, text)) failed_ = true, error_ = errno;
}

bool DescriptorOutput::flush() {
  if (!held_.empty() && !failed_ && !core::writeAll(fd_, held_)) failed_ = true, error_ = errno;
  held_.clear();
  return !failed_;
}

}  // namespace cli
