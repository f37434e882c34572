/*
 * Fills the shell's command table with handlers for the settings, the main window's visibility and
 * the desktop token. Settings and window handlers return their result directly. Token handlers
 * receive a reply object, which moves into the store's callback and is called there, or at once
 * when the argument is bad. The handlers keep references to the shell and the token store, so both
 * must be alive whenever a command runs.
 */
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
using shell::Reply;

// Drops the value of a successful outcome: the page gets null for success, or the error text.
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
  // The value is present but does not convert, so the error is worded with the argument's name; a
  // missing value has already returned its own error above.
  if (!config) return std::unexpected(args.invalid("config", config.error()));
  return done(settings::write_config(*config));
}

CommandResult toggle_window(shell::Shell& shell) {
  shell::Window* main = shell.window("main");
  if (!main) return std::unexpected(std::string("Main window not found"));
  // If the visibility cannot be read, the window is taken as hidden and shown.
  if (main->is_visible().value_or(false)) return done(main->hide());
  if (auto shown = main->show(); !shown) return std::unexpected(shown.error());
  return done(main->set_focus());
}

// The token commands answer once the store has (a keyring may prompt or be slow): the page's
// promise waits, the main loop does not.
void get_token(platform::TokenStore& tokens, Reply reply) {
  // The callback owns the reply, since it may run after this function has returned.
  tokens.get([reply = std::move(reply)](const platform::TokenAnswer& token) {
    if (!token) return reply(std::unexpected(token.error()));
    // No stored token is a normal answer, null, and not an error.
    reply(*token ? nlohmann::json(**token) : nlohmann::json(nullptr));
  });
}

void set_token(platform::TokenStore& tokens, const CommandCall& call, Reply reply) {
  auto token = CommandArgs(call).string("token");
  // A bad argument is answered here and the store is not touched; returning keeps it to a single
  // reply.
  if (!token) return reply(std::unexpected(token.error()));
  tokens.set(*token,
             [reply = std::move(reply)](const platform::TokenDone& set) { reply(done(set)); });
}

void delete_token(platform::TokenStore& tokens, Reply reply) {
  tokens.remove(
      [reply = std::move(reply)](const platform::TokenDone& removed) { reply(done(removed)); });
}

}  // namespace

void add_host_commands(shell::Shell& shell, platform::TokenStore& tokens) {
  shell::CommandTable& commands = shell.commands();
  commands.add("get_config", Access::any_page, [](const CommandCall&) { return get_config(); });
  commands.add("save_config", Access::any_page, save_config);
  commands.add("toggle_window", Access::any_page,
               [&shell](const CommandCall&) { return toggle_window(shell); });
  // The desktop token never leaves the protected store except as the answer to the page.
  commands.add_async("get_token", Access::any_page, [&tokens](const CommandCall&, Reply reply) {
    get_token(tokens, std::move(reply));
  });
  commands.add_async("set_token", Access::any_page,
                     [&tokens](const CommandCall& call, Reply reply) {
                       set_token(tokens, call, std::move(reply));
                     });
  commands.add_async("delete_token", Access::any_page, [&tokens](const CommandCall&, Reply reply) {
    delete_token(tokens, std::move(reply));
  });
}

}  // namespace lucidra
