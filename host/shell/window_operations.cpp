/*
 * Registers the window commands, each of which calls one Window method on the window the call came
 * from and passes its error text on.
 */
#include "shell/window_operations.h"

#include "shell/command_table.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

using Action = std::expected<void, std::string> (Window::*)();

}  // namespace

void add_window_operations(CommandTable& commands) {
  // These six share one signature, so one handler body serves them; is_visible returns a bool and
  // gets its own below.
  const std::pair<const char*, Action> actions[] = {
      {"window.show", &Window::show},
      {"window.hide", &Window::hide},
      {"window.set_focus", &Window::set_focus},
      {"window.close", &Window::close},
      {"window.start_dragging", &Window::start_dragging},
      {"window.toggle_maximize", &Window::toggle_maximize},
  };
  for (auto [name, action] : actions) {
    // The handler copies the member pointer, so it does not depend on this local array.
    commands.add(name, Access::granted, [action](const CommandCall& call) -> CommandResult {
      if (auto done = (call.window.*action)(); !done) return std::unexpected(done.error());
      return nullptr;
    });
  }
  commands.add("window.is_visible", Access::granted, [](const CommandCall& call) -> CommandResult {
    auto visible = call.window.is_visible();
    if (!visible) return std::unexpected(visible.error());
    return *visible;
  });
}

}  // namespace lucidra::shell
