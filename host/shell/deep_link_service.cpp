/*
 * Notes the address the program was started with and hands it to the pages on request, and picks
 * the sign-in link out of a later launch's arguments. The start-up address is judged once, in
 * init, against the schemes of the shell's context, and each later query gets that same answer.
 */
#include "shell/deep_link_service.h"

#include <algorithm>

#include "platform/command_line.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

// An absolute URL's scheme, in lower case: a letter, then letters, digits, "+", "-" or ".",
// then ":".
std::optional<std::string> scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // The first character must be a letter, so "1a:x" has no scheme, while "Web+App:x" gives
    // "web+app".
    if (!letter && (i == 0 || !other)) return std::nullopt;
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return scheme;
}

}  // namespace

std::optional<std::string> start_up_address(std::span<const std::string> arguments,
                                            std::span<const std::string> schemes) {
  if (arguments.size() != 2) return std::nullopt;
  const auto scheme = scheme_of(arguments[1]);
  // The scheme is in lower case by now and the list is compared as it stands, so its entries must
  // be lower case to match.
  if (!scheme || std::find(schemes.begin(), schemes.end(), *scheme) == schemes.end())
    return std::nullopt;
  return arguments[1];
}

std::optional<std::string> relayed_link(std::span<const std::string> arguments) {
  auto it = std::find_if(arguments.begin(), arguments.end(),
                         [](const std::string& a) { return a.starts_with("lucidra://"); });
  if (it == arguments.end()) return std::nullopt;
  return *it;
}

std::expected<void, std::string> DeepLinkService::init(Shell& shell) {
  current_ = start_up_address(platform::command_line_arguments(), shell.context().deep_link_schemes);
  // The handler captures `this`, so the service must live as long as the command can be called.
  shell.commands().add("deep_link.get_current", Access::granted,
                       [this](const CommandCall&) -> CommandResult {
                         if (!current_) return nullptr;
                         return *current_;
                       });
  return {};
}

}  // namespace lucidra::shell
