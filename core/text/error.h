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

// Windows-1251 text from a file, as a message quotes it: in UTF-8, whole, with every control
// character written as \xHH and a backslash as \\, so that no byte of a file can cut the
// message short or reach a terminal as a command.
std::string quotedContent(std::string_view cp1251);

// Text from outside the program (a file name, an option's value, a font's table tag) as a
// message quotes it: valid UTF-8 kept, and every control character (C0, DEL and C1, where a
// terminal's escape sequences live), every byte that is no UTF-8 and a backslash written as
// \xHH or \\, so that nothing a user did not type reaches a terminal as a command.
std::string quotedText(std::string_view utf8);

}  // namespace core
