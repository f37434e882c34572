/*
 * Answers the host's commands by name, each one run to its end before the result is returned. An
 * unknown name gives an empty optional, which the caller can tell apart from a command that
 * failed. Settings commands go through the config functions, token commands through one shared
 * store, and success without a value is a JSON null.
 */
#include "commands.h"

#include <memory>

#include "config.h"
#include "platform/token_store.h"
#include "shell/window.h"

namespace lucidra {
namespace {

using shell::CommandCall;
using shell::CommandResult;

template <class T>
CommandResult done(const std::expected<T, std::string>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return nullptr;
}

CommandResult get_config() {
  auto config = read_config();
  if (!config) return std::unexpected(config.error());
  return to_json(*config);
}

CommandResult save_config(const CommandCall& call) {
  // The missing field becomes the same error type as a failed conversion, so both get the prefix
  // below.
  auto config = call.args.contains("config")
                    ? app_config_from_json(call.args["config"])
                    : std::expected<AppConfig, std::string>(std::unexpected(std::string("missing field `config`")));
  if (!config)
    return std::unexpected("invalid args `config` for command `save_config`: " + config.error());
  return done(write_config(*config));
}

CommandResult toggle_window(shell::Shell& shell) {
  shell::Window* main = shell.window("main");
  if (!main) return std::unexpected(std::string("Main window not found"));
  // Visibility that cannot be read counts as hidden, so the toggle then shows the window.
  if (main->is_visible().value_or(false)) return done(main->hide());
  if (auto shown = main->show(); !shown) return std::unexpected(shown.error());
  return done(main->set_focus());
}

// The desktop token never leaves the OS secret store except as the answer to the page.
TokenStore& token_store(shell::Shell& shell) {
  // Made at the first token command, from that shell's identifier, and kept for every later call.
  static std::unique_ptr<TokenStore> store = make_token_store(shell.context().identifier);
  return *store;
}

CommandResult get_token(shell::Shell& shell) {
  auto token = token_store(shell).get();
  if (!token) return std::unexpected(token.error());
  return *token ? nlohmann::json(**token) : nlohmann::json(nullptr);
}

CommandResult set_token(shell::Shell& shell, const CommandCall& call) {
  // The key is checked before it is read, because indexing a const JSON object with a missing key
  // is undefined.
  if (!call.args.contains("token") || !call.args["token"].is_string())
    return std::unexpected(std::string("invalid args `token` for command `set_token`: expected a string"));
  return done(token_store(shell).set(call.args["token"].get<std::string>()));
}

}  // namespace

std::optional<CommandResult> dispatch_command(shell::Shell& shell, const CommandCall& call) {
  if (call.name == "get_config") return get_config();
  if (call.name == "save_config") return save_config(call);
  if (call.name == "toggle_window") return toggle_window(shell);
  if (call.name == "get_token") return get_token(shell);
  if (call.name == "set_token") return set_token(shell, call);
  if (call.name == "delete_token") return done(token_store(shell).remove());
  return std::nullopt;
}

}  // namespace lucidra
