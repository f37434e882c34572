#include "host_commands.h"

#include "settings/app_config.h"
#include "shell/command_args.h"
#include "shell/window.h"

namespace lucidra {
namespace {

using shell::Access;
using shell::CommandArgs;
using shell::CommandCall;
using shell::CommandResult;

template <class T>
CommandResult done(const std::expected<T, std::string>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return nullptr;
}

CommandResult get_config() {
  auto config = settings::read_config();
  if (!config) return std::unexpected(config.error());
  return settings::to_json(*config);
}

CommandResult save_config(const CommandCall& call) {
  const CommandArgs args(call);
  auto value = args.value("config");
  if (!value) return std::unexpected(value.error());
  auto config = settings::app_config_from_json(*value);
  if (!config) return std::unexpected(args.invalid("config", config.error()));
  return done(settings::write_config(*config));
}

CommandResult toggle_window(shell::Shell& shell) {
  shell::Window* main = shell.window("main");
  if (!main) return std::unexpected(std::string("Main window not found"));
  if (main->is_visible().value_or(false)) return done(main->hide());
  if (auto shown = main->show(); !shown) return std::unexpected(shown.error());
  return done(main->set_focus());
}

CommandResult get_token(platform::TokenStore& tokens) {
  auto token = tokens.get();
  if (!token) return std::unexpected(token.error());
  return *token ? nlohmann::json(**token) : nlohmann::json(nullptr);
}

CommandResult set_token(platform::TokenStore& tokens, const CommandCall& call) {
  auto token = CommandArgs(call).string("token");
  if (!token) return std::unexpected(token.error());
  return done(tokens.set(*token));
}

}  // namespace

void add_host_commands(shell::Shell& shell, platform::TokenStore& tokens) {
  shell::CommandTable& commands = shell.commands();
  commands.add("get_config", Access::any_page, [](const CommandCall&) { return get_config(); });
  commands.add("save_config", Access::any_page, save_config);
  commands.add("toggle_window", Access::any_page,
               [&shell](const CommandCall&) { return toggle_window(shell); });
  // The desktop token never leaves the protected store except as the answer to the page.
  commands.add("get_token", Access::any_page,
               [&tokens](const CommandCall&) { return get_token(tokens); });
  commands.add("set_token", Access::any_page,
               [&tokens](const CommandCall& call) { return set_token(tokens, call); });
  commands.add("delete_token", Access::any_page,
               [&tokens](const CommandCall&) { return done(tokens.remove()); });
}

}  // namespace lucidra
