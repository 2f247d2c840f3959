// Decimal integer reading: never crashes, and what it reads writes back to a text it reads again
// as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text/decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto value = core::tryParseInteger(text)) {
    const std::string written = core::toDecimal(*value);
    if (core::tryParseInteger(written) != value || core::canonicalInteger(written) != value) {
      std::abort();
    }
  }
  return 0;
}
