/*
 * Hands an address to the program Windows associates with it and turns a refusal into error text.
 */
#include "platform/url_opener.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/windows/os_text.h"

namespace lucidra::platform {

std::expected<void, std::string> open_in_default_handler(std::string_view url) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", to_wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Values up to 32 are the function's error codes.
  if (result > 32) return {};
  // A result of 31, for example, ends the message with "(error 31)".
  return std::unexpected("no program opens this address (error " + std::to_string(result) + ")");
}

}  // namespace lucidra::platform
