// The page ⇄ host bridge. Pages call window.webkit.messageHandlers.lucidra.postMessage(
// {cmd, args}) and get a promise of the result or the error text; the host delivers events and
// channel messages through window.__lucidra.receive(message).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/application.h"

namespace lucidra::shell {

class Bridge {
 public:
  using Reply = std::function<void(CommandResult)>;  // call exactly once, possibly later
  using Operation = std::function<void(const CommandCall&, Reply)>;
  using SyncOperation = std::function<CommandResult(const CommandCall&)>;

  explicit Bridge(Shell& shell) : shell_(shell) {}

  // Facility operations, each checked against the permission set before it runs.
  void add_operation(std::string name, Operation operation);
  void add_operation(std::string name, SyncOperation operation);

  // Starts taking messages from the page of `window`.
  void attach(Window& window);

  // Delivers {event, payload} or {channel, payload} to the page of `window`.
  static void deliver(Window& window, const nlohmann::json& message);

  // Routes one message from the page of `window`.
  void handle(Window& window, const nlohmann::json& message, const Reply& reply);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);

  Shell& shell_;
  std::map<std::string, Operation, std::less<>> operations_;
};

}  // namespace lucidra::shell
