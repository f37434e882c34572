/*
 * Puts up the tray icon with its menu and carries out the chosen item. The ids in the menu's table
 * come back as text through the callback, so each needs a branch of the same spelling in
 * handle_tray_item. Page items show the main window first and then move its page by the URL hash.
 */
#include "shell/tray_menu.h"

#include "base/fatal.h"
#include "shell/settings_window.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

void reveal_main(Shell& shell, std::string_view route = {}) {
  Window* main = shell.window("main");
  if (!main) return;
  reveal(*main);
  // The route is put into the script unescaped, so it must hold no quote or backslash; "/account"
  // gives window.location.hash = '/account'.
  if (!route.empty()) main->run_script("window.location.hash = '" + std::string(route) + "'");
}

}  // namespace

std::expected<void, std::string> build_tray(Shell& shell) {
  const TraySpec spec{.tooltip = "Lucidra",
                      .items = {{"open_panel", "Open Panel"},
                                {"settings", "Settings"},
                                {"account", "Account"},
                                {"billing", "Billing"},
                                {"quit", "Quit"}}};
  auto image = shell.backend().decode_png(shell.context().tray_icon_png);
  if (!image) base::fatal("tray icon not found \u2014 add icons/128x128.png");
  return shell.backend().create_tray(*image, spec, [&shell](const std::string& id) {
    handle_tray_item(shell, id);
  });
}

void handle_tray_item(Shell& shell, std::string_view id) {
  if (id == "quit")
    shell.quit(0);
  else if (id == "open_panel")
    reveal_main(shell);
  else if (id == "account")
    reveal_main(shell, "/account");
  else if (id == "billing")
    reveal_main(shell, "/billing");
  else if (id == "settings")
    open_settings_window(shell);
}

}  // namespace lucidra::shell
