// Command-line parsing: the input's lines are the arguments. Parsing either gives a command or
// a usage error; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  try {
    cli::parseCommandLine(arguments);
  } catch (const cli::UsageError&) {
  }
  return 0;
}
