#include "shell/window_operations.h"

#include "shell/bridge.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

using Action = std::expected<void, std::string> (Window::*)();

std::expected<Window*, std::string> target(Shell& shell, const CommandCall& call) {
  if (!call.args.contains("label")) return &call.window;
  if (!call.args["label"].is_string()) return std::unexpected(std::string("label must be a string"));
  const std::string label = call.args["label"];
  if (Window* w = shell.window(label)) return w;
  return std::unexpected("window " + label + " not found");
}

}  // namespace

void add_window_operations(Shell& shell, Bridge& bridge) {
  const std::pair<const char*, Action> actions[] = {
      {"window.show", &Window::show},
      {"window.hide", &Window::hide},
      {"window.set_focus", &Window::set_focus},
      {"window.close", &Window::close},
      {"window.start_dragging", &Window::start_dragging},
      {"window.toggle_maximize", &Window::toggle_maximize},
  };
  for (auto [name, action] : actions) {
    bridge.add_operation(name, Bridge::SyncOperation([&shell, action](const CommandCall& call) -> CommandResult {
      auto window = target(shell, call);
      if (!window) return std::unexpected(window.error());
      if (auto done = ((*window)->*action)(); !done) return std::unexpected(done.error());
      return nullptr;
    }));
  }
  bridge.add_operation("window.is_visible", Bridge::SyncOperation([&shell](const CommandCall& call) -> CommandResult {
    auto window = target(shell, call);
    if (!window) return std::unexpected(window.error());
    auto visible = (*window)->is_visible();
    if (!visible) return std::unexpected(visible.error());
    return *visible;
  }));
}

}  // namespace lucidra::shell
