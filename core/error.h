// The error type of the engine: its message is the text the user is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Replaces the first "%s" of `pattern` with `argument`.
std::string formatMessage(std::string_view pattern, std::string_view argument);

}  // namespace core
