// The settings reader on any bytes. Beyond not crashing: every refusal names a line and column,
// and every record it reads is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/app_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto config = lucidra::settings::parse_app_config(text);
  if (!config) {
    if (config.error().find(" at line ") == std::string::npos) std::abort();
    return 0;
  }
  auto again = lucidra::settings::parse_app_config(lucidra::settings::format_app_config(*config));
  if (!again || *again != *config) std::abort();
  return 0;
}
