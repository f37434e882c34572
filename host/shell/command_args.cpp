/*
 * Looks up one argument at a time in a call's object and returns it in the wanted type, or an
 * error text from one shared formatter that a handler can pass on as its result. Only a reference
 * to the call is held, so the call must outlive the reader.
 */
#include "shell/command_args.h"

namespace lucidra::shell {

std::string CommandArgs::invalid(std::string_view name, std::string_view problem) const {
  return "invalid args `" + std::string(name) + "` for command `" + call_.name +
         "`: " + std::string(problem);
}

// A member given as null passes here; only an absent one fails.
std::expected<nlohmann::json, std::string> CommandArgs::value(std::string_view name) const {
  auto it = call_.args.find(name);
  if (it == call_.args.end())
    return std::unexpected(invalid(name, "missing field `" + std::string(name) + "`"));
  return *it;
}

std::expected<std::string, std::string> CommandArgs::string(std::string_view name) const {
  auto it = call_.args.find(name);
  if (it == call_.args.end() || !it->is_string())
    return std::unexpected(invalid(name, "expected a string"));
  return it->get<std::string>();
}

std::expected<bool, std::string> CommandArgs::boolean(std::string_view name) const {
  auto it = call_.args.find(name);
  if (it == call_.args.end() || !it->is_boolean())
    return std::unexpected(invalid(name, "expected a boolean"));
  return it->get<bool>();
}

std::expected<std::vector<std::string>, std::string> CommandArgs::strings(
    std::string_view name) const {
  auto it = call_.args.find(name);
  std::vector<std::string> texts;
  if (it != call_.args.end() && it->is_array())
    for (const auto& item : *it)
      if (item.is_string()) texts.push_back(item);
  // Items that are not strings were skipped above, so the sizes tell: ["a", 1] copied 1 of 2 and
  // is refused, while [] passes as an empty list.
  if (it == call_.args.end() || !it->is_array() || texts.size() != it->size())
    return std::unexpected(invalid(name, "expected an array of strings"));
  return texts;
}

// An absent member and an explicit null look the same to the caller.
nlohmann::json CommandArgs::optional(std::string_view name) const {
  auto it = call_.args.find(name);
  return it == call_.args.end() ? nlohmann::json() : *it;
}

}  // namespace lucidra::shell
