#include "shell/gtk/web_context.h"

#include <string_view>

#include "manifest/asset_server.h"
#include "shell/drag_region_script.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/navigation_lock.h"
#include "shell/gtk/ui_origin.h"

namespace lucidra::shell::gtk {
namespace {

std::string data_dir(const char* base, const std::string& identifier) {
  g_autofree char* dir = g_build_filename(base, identifier.c_str(), nullptr);
  return dir;
}

// A tray program spends most of its life hidden and should sleep then. The engine's default
// memory watch wakes this process every few seconds (a thread reading kernel files) and each
// web process every 30 s. Instead, this process does not watch, and each web or network process
// checks its own footprint once a minute against the engine's default limit (taken from the
// machine's memory), freeing caches at the engine's thresholds. The panel's page is small and
// nearly constant, so a minute loses nothing; a process the kernel kills anyway is reloaded.
GPtr<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free> quiet_memory_watch() {
  g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", TRUE);
  GPtr<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free> settings(
      webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), 60.0);
  webkit_website_data_manager_set_memory_pressure_settings(settings.get());
  return settings;
}

// The drag script posts through the page's bridge handler; its answer is of no interest.
const std::string& drag_script() {
  static const std::string script = drag_region_script(
      "    const bridge = window.webkit && window.webkit.messageHandlers && "
      "window.webkit.messageHandlers.lucidra;\n"
      "    if (bridge) bridge.postMessage({ cmd, args: {} }).catch(() => {});");
  return script;
}

}  // namespace

WebContext::WebContext(const manifest::AppContext& app) : app_(app) {
  const std::string data = data_dir(g_get_user_data_dir(), app.identifier);
  const std::string cache = data_dir(g_get_user_cache_dir(), app.identifier);
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  const auto memory_watch = quiet_memory_watch();
  context_.reset(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                 manager.get(), "memory-pressure-settings",
                                                 memory_watch.get(), nullptr)));
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  webkit_web_context_register_uri_scheme(context_.get(), ui_scheme, &WebContext::serve, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, ui_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, ui_scheme);

  automation_ = automation_enabled();
  if (automation_) allow_automation(context_.get());
}

WebKitWebView* WebContext::create_web_view() {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  GPtr<WebKitUserScript, webkit_user_script_unref> drag(webkit_user_script_new(
      drag_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content.get(), drag.get());

  // Software rendering: the panel is small, and without compositing the program takes about
  // 46 MiB less at the same start-up time (bench/startup).
  GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, "hardware-acceleration-policy",
      WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager", content.get(),
      "settings", settings.get(), "is-controlled-by-automation", automation_ ? TRUE : FALSE,
      nullptr));
  lock_navigation(view);
  return view;
}

void WebContext::serve(WebKitURISchemeRequest* request, gpointer self_ptr) {
  auto* self = static_cast<WebContext*>(self_ptr);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  auto fail = [&](const std::string& message) {
    GPtr<GError, g_error_free> error(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
  };
  if (!is_ui_origin(uri)) return fail("asset not found");

  auto asset = manifest::serve_asset(*self->app_.assets, webkit_uri_scheme_request_get_path(request));
  if (!asset) return fail(asset.error());

  const gsize size = asset->body.size();
  GPtr<GBytes, g_bytes_unref> bytes(g_bytes_new(asset->body.data(), size));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (asset->content_security_policy)
    soup_message_headers_append(headers, "Content-Security-Policy",
                                asset->content_security_policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace lucidra::shell::gtk
