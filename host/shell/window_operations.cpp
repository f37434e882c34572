#include "shell/window_operations.h"

#include "shell/bridge.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

using Action = std::expected<void, std::string> (Window::*)();

}  // namespace

void add_window_operations(Bridge& bridge) {
  const std::pair<const char*, Action> actions[] = {
      {"window.show", &Window::show},
      {"window.hide", &Window::hide},
      {"window.set_focus", &Window::set_focus},
      {"window.close", &Window::close},
      {"window.start_dragging", &Window::start_dragging},
      {"window.toggle_maximize", &Window::toggle_maximize},
  };
  for (auto [name, action] : actions) {
    bridge.add_operation(name, Bridge::SyncOperation([action](const CommandCall& call) -> CommandResult {
      if (auto done = (call.window.*action)(); !done) return std::unexpected(done.error());
      return nullptr;
    }));
  }
  bridge.add_operation("window.is_visible", Bridge::SyncOperation([](const CommandCall& call) -> CommandResult {
    auto visible = call.window.is_visible();
    if (!visible) return std::unexpected(visible.error());
    return *visible;
  }));
}

}  // namespace lucidra::shell
