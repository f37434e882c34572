// A page's message text as the web view hands it over. Beyond not crashing: the result is an
// object or refused; text that any JSON reader takes reads exactly as that reader reads it, and
// only an unpaired surrogate makes an argument unreadable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/bridge_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using nlohmann::json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const json message = lucidra::shell::read_bridge_message(text);
  const json plain = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (plain.is_discarded()) {
    // Only the mending of unpaired surrogates makes more texts readable, and then it says so.
    if (!message.is_discarded() && !message.contains(lucidra::shell::kUnreadableArgs))
      std::abort();
    return 0;
  }
  if (!plain.is_object()) {
    if (message != plain) std::abort();
    return 0;
  }
  if (message.contains(lucidra::shell::kUnreadableArgs)) std::abort();
  for (const char* member : {"cmd", "args"}) {
    if (plain.contains(member) != message.contains(member)) std::abort();
    if (plain.contains(member) && plain[member] != message[member]) std::abort();
  }
  return 0;
}
