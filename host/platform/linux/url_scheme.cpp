/*
 * Makes a program the user's default handler for a URL scheme by writing a desktop entry and then
 * naming that entry in mimeapps.list. The entry goes first, so a failed write returns before the
 * list is changed to point at it.
 */
#include "platform/url_scheme.h"

#include <glib.h>

#include "platform/file_io.h"
#include "platform/linux/desktop_entry.h"

namespace lucidra::platform {

std::expected<void, std::string> register_url_scheme(std::string_view scheme,
                                                     std::string_view identifier,
                                                     const std::filesystem::path& executable) {
  namespace fs = std::filesystem;
  // The name depends on the identifier alone, so registering again replaces the entry instead of
  // adding a second.
  const std::string desktop_id = std::string(identifier) + ".url-handler.desktop";
  const fs::path applications = fs::path(g_get_user_data_dir()) / "applications";
  const fs::path config = g_get_user_config_dir();
  std::error_code error;
  fs::create_directories(applications, error);
  fs::create_directories(config, error);

  if (auto written = replace_file(applications / desktop_id,
                                  url_handler_entry("Lucidra", executable.string(), scheme));
      !written)
    return written;
  const fs::path mimeapps = config / "mimeapps.list";
  // A missing list starts empty; one that cannot be read is left alone.
  std::string existing;
  if (fs::exists(mimeapps, error)) {
    auto text = read_file(mimeapps);
    if (!text) return std::unexpected(text.error());
    existing = std::move(*text);
  }
  // For the scheme "foo" the key is "x-scheme-handler/foo", and its value is the entry's file
  // name, not its path.
  return replace_file(mimeapps, with_default_application(
                                    existing, "x-scheme-handler/" + std::string(scheme), desktop_id));
}

}  // namespace lucidra::platform
