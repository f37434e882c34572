/*
 * Keeps the start at sign-in as a single desktop entry file in the user's autostart folder.
 * Nothing is cached: each call works out the path again and goes to the disk, so the file itself
 * is the setting and changes made by others count at the next query.
 */
#include "platform/autostart.h"

#include <glib.h>

#include "platform/file_io.h"
#include "platform/linux/desktop_entry.h"

namespace lucidra::platform {
namespace {

std::filesystem::path entry_path(std::string_view identifier) {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" /
         (std::string(identifier) + ".desktop");
}

}  // namespace

std::expected<bool, std::string> autostart_enabled(std::string_view identifier) {
  const std::filesystem::path path = entry_path(identifier);
  std::error_code error;
  // A missing file leaves `error` clear and means off; only a failed lookup is an error.
  if (!std::filesystem::exists(path, error)) {
    if (error) return std::unexpected(path.string() + ": " + error.message());
    return false;
  }
  auto text = read_file(path);
  if (!text) return std::unexpected(text.error());
  return autostart_entry_active(*text);
}

std::expected<void, std::string> set_autostart(std::string_view identifier,
                                               const std::filesystem::path& executable,
                                               bool enabled) {
  const std::filesystem::path path = entry_path(identifier);
  std::error_code error;
  if (!enabled) {
    std::filesystem::remove(path, error);
    if (error) return std::unexpected("remove " + path.string() + ": " + error.message());
    return {};
  }
  // replace_file puts its temporary file into this folder, so the folder must exist first.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return std::unexpected("create " + path.parent_path().string() + ": " + error.message());
  return replace_file(path, autostart_entry("Lucidra", identifier, executable.string(), kTrayStartArgument));
}

}  // namespace lucidra::platform
