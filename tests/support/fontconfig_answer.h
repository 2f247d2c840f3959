// What fontconfig answers on this machine, asked through fc-match as the program asks it (the
// family, regular, upright, scalable): a test of substitution expects that, not a family it
// happens to know. A missing fc-match is a failure that says so.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace testing_support {

// The family fontconfig draws `family` with: `family` itself where it is installed.
inline std::string fontconfigFamily(const std::string& family) {
  const std::string command = "fc-match -f '%{family[0]}' '" + family + ":weight=80:slant=0:scalable=true' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run fc-match");
  std::string answer;
  char buffer[256];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) answer.append(buffer, read);
  const int status = ::pclose(pipe);
  if (status != 0 || answer.empty()) {
    throw std::runtime_error("fc-match gave no family for '" + family + "': is fontconfig (the fc-match program) installed?");
  }
  return answer;
}

}  // namespace testing_support
