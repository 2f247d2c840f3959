#include "core/error.h"

namespace core {

std::string formatMessage(std::string_view pattern, std::string_view argument) {
  std::string message(pattern);
  if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, argument);
  return message;
}

}  // namespace core
