// Reads the arguments of a bridge call. Every failure is the text the page gets:
// "invalid args `<name>` for command `<command>`: <problem>".
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/command_table.h"

namespace lucidra::shell {

class CommandArgs {
 public:
  explicit CommandArgs(const CommandCall& call) : call_(call) {}

  // The member, whatever its JSON type; missing is an error.
  std::expected<nlohmann::json, std::string> value(std::string_view name) const;
  std::expected<std::string, std::string> string(std::string_view name) const;
  std::expected<bool, std::string> boolean(std::string_view name) const;
  std::expected<std::vector<std::string>, std::string> strings(std::string_view name) const;
  // The member, or null when the page left it out.
  nlohmann::json optional(std::string_view name) const;

  std::string invalid(std::string_view name, std::string_view problem) const;

 private:
  const CommandCall& call_;
};

}  // namespace lucidra::shell
