// A page's message text as the web view hands it over. Beyond not crashing: a JSON text is
// refused unread exactly when it nests deeper than the bridge's limit; the result is an object
// or refused; text that any JSON reader takes reads exactly as that reader reads it, and only
// an unpaired surrogate makes an argument unreadable.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/bridge_message.h"

namespace {

// Nesting as a parser sees it: arrays and objects, the outermost counted.
std::size_t depth_of(const nlohmann::json& value) {
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  for (const auto& member : value) deepest = std::max(deepest, depth_of(member));
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using nlohmann::json;
  using lucidra::shell::kMaxMessageBytes;
  using lucidra::shell::kMaxMessageDepth;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = lucidra::shell::read_bridge_message(text);
  const json plain = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // The limits' scan, which reads no value, finds the nesting that the parser finds.
  if (!plain.is_discarded() && size <= kMaxMessageBytes &&
      read.has_value() != (depth_of(plain) <= kMaxMessageDepth))
    std::abort();
  if (!read) return 0;
  const json& message = *read;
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
