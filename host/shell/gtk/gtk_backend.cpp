/*
 * Connects the shell's backend interface to GTK: it opens the display, makes windows and the tray,
 * decodes PNG images and runs the main loop. start has to succeed before windows or a tray are
 * created, since it sets the app record and web context they use. Tasks given to post and
 * post_after run from the main loop that run enters and quit ends.
 */
#include "shell/gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/gtk_tray.h"
#include "shell/gtk/gtk_window.h"
#include "shell/gtk/web_context.h"

namespace lucidra::shell::gtk {

GtkBackend::GtkBackend() = default;
// Defined here, where WebContext is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
GtkBackend::~GtkBackend() = default;

std::expected<void, std::string> GtkBackend::start(const manifest::AppContext& app) {
  // Set before GTK is initialised, because GDK reads the program name then to identify the windows
  // to the desktop.
  g_set_prgname(app.identifier.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("cannot open the display"));
  g_set_application_name(app.product_name.c_str());
  // Only the address is kept, so the caller's app record must outlive this backend.
  app_ = &app;
  web_context_ = std::make_unique<WebContext>(app);
  return {};
}

std::expected<std::unique_ptr<Window>, std::string> GtkBackend::create_window(
    const manifest::WindowRecord& record, WindowHooks& hooks) {
  if (!web_context_) return std::unexpected(std::string("the display is not open"));
  auto window = GtkWebWindow::create(*web_context_, *app_, record, hooks, focus_);
  if (!window) return std::unexpected(window.error());
  return std::unique_ptr<Window>(std::move(*window));
}

std::expected<RgbaImage, std::string> GtkBackend::decode_png(std::span<const std::uint8_t> png) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  GError* raw_error = nullptr;
  const bool read = loader && gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &raw_error) &&
                    gdk_pixbuf_loader_close(loader.get(), &raw_error);
  // Takes ownership after both calls, when raw_error has its final value; it stays null if neither
  // reported an error.
  GPtr<GError, g_error_free> error(raw_error);
  GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!pixbuf) return std::unexpected(error ? std::string(error->message) : "not a PNG image");
  // This makes a new pixbuf with four bytes per pixel, opaque where the source had no alpha, so
  // the copy below can rely on RGBA.
  GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
  RgbaImage image{gdk_pixbuf_get_width(rgba.get()), gdk_pixbuf_get_height(rgba.get()), {}};
  const int stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba.get());
  // Rows may be padded to the stride, so each is copied without its padding. For a width of 3 and
  // a stride of 16, row 2 starts at byte 32 and gives 12 bytes.
  for (int y = 0; y < image.height; ++y)
    image.pixels.insert(image.pixels.end(), pixels + y * stride, pixels + y * stride + image.width * 4);
  return image;
}

std::expected<void, std::string> GtkBackend::create_tray(
    const RgbaImage& image, const TraySpec& spec,
    std::function<void(const std::string& id)> on_item) {
  // The icon file goes to a folder of this user's only.
  const std::filesystem::path folder =
      std::filesystem::path(g_get_user_runtime_dir()) / app_->identifier / "tray";
  return create_app_indicator(app_->identifier, folder, image, spec, std::move(on_item));
}

namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  // Removing the source after one run makes GLib call delete_task, which frees the task; run_task
  // must not delete it too.
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

void GtkBackend::post(std::function<void()> task) {
  // The default priority replaces the lower one idle sources normally get, so posted tasks do not
  // wait behind redrawing.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new Task(std::move(task)), delete_task);
}

void GtkBackend::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_task,
                     new Task(std::move(task)), delete_task);
}

void GtkBackend::run() {
  gtk_main();
  // The tray host's menu call that chose Quit is answered from the bus's own thread; without a
  // flush the program can end before that answer is written, and the desktop sees an error.
  // Only a session bus that is there already: asking for one could start a new bus daemon.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return;
  // A null result means that the bus could not be reached, and then there is nothing to flush.
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
}

void GtkBackend::quit() { gtk_main_quit(); }

}  // namespace lucidra::shell::gtk
