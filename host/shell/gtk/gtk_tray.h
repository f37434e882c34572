// The tray icon as a StatusNotifierItem with a D-Bus menu (Ayatana AppIndicator). Where the
// desktop has no status-notifier host, the indicator falls back to the older system tray.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "shell/tray.h"

namespace lucidra::shell::gtk {

// `icon_folder` is a private folder for the icon file the indicator reads. The indicator and its
// menu live until the program ends.
std::expected<void, std::string> create_app_indicator(
    const std::string& identifier, const std::filesystem::path& icon_folder,
    const RgbaImage& image, const TraySpec& spec,
    std::function<void(const std::string& id)> on_item);

}  // namespace lucidra::shell::gtk
