#include "shell/gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include "shell/gtk/gtk_window.h"
#include "shell/gtk/web_context.h"

namespace lucidra::shell::gtk {

GtkBackend::GtkBackend() = default;
GtkBackend::~GtkBackend() = default;

std::expected<void, std::string> GtkBackend::start(const manifest::AppContext& app) {
  g_set_prgname(app.identifier.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("cannot open the display"));
  g_set_application_name(app.product_name.c_str());
  app_ = &app;
  web_context_ = std::make_unique<WebContext>(app);
  return {};
}

std::expected<std::unique_ptr<Window>, std::string> GtkBackend::create_window(
    const manifest::WindowRecord& record, WindowHooks& hooks) {
  if (!web_context_) return std::unexpected(std::string("the display is not open"));
  auto window = GtkWebWindow::create(*web_context_, *app_, record, hooks);
  if (!window) return std::unexpected(window.error());
  return std::unique_ptr<Window>(std::move(*window));
}

void GtkBackend::run() { gtk_main(); }

void GtkBackend::quit() { gtk_main_quit(); }

}  // namespace lucidra::shell::gtk
