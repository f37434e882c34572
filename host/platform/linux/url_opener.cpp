/*
 * Hands a URL to the desktop's default handler through GIO and turns a failure into its message;
 * success means only that the launch went through.
 */
#include <gio/gio.h>

#include "platform/url_opener.h"

namespace lucidra::platform {

std::expected<void, std::string> open_in_default_handler(std::string_view url) {
  const std::string text(url);
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) return {};
  std::string message = error ? error->message : "no program opens this address";
  g_clear_error(&error);
  return std::unexpected(message);
}

}  // namespace lucidra::platform
