// Running rasterfont-cli in the test's own process, as a build script sees it: the exit status
// and what it wrote to standard output and standard error.
#pragma once

#include <string>
#include <vector>

#include "cli/actions.h"

namespace cli::testing {

struct Result {
  int status;
  std::string out;
  std::string err;
};

inline Result runCli(const std::vector<std::string>& arguments) {
  StringOutput out, err;
  const int status = run(arguments, out, err);
  return {status, out.text(), err.text()};
}

}  // namespace cli::testing
