// The tray icon and its menu: Open Panel, Settings, Account, Billing and Quit.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace lucidra::shell {

class Shell;

// Builds the menu and the icon from the compiled-in image. An image that does not decode is a
// fault of the build and stops the program at once.
std::expected<void, std::string> build_tray(Shell& shell);

// The menu's action for the item `id`. Each action looks the windows up afresh and ignores
// what fails; unknown ids do nothing.
void handle_tray_item(Shell& shell, std::string_view id);

}  // namespace lucidra::shell
