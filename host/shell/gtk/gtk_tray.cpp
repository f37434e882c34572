#include "shell/gtk/gtk_tray.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "shell/gtk/glib_ptr.h"

namespace lucidra::shell::gtk {
namespace {

constexpr const char* kIconName = "lucidra-tray";

struct MenuAction {
  std::string id;
  std::shared_ptr<std::function<void(const std::string&)>> handler;
};

// The indicator reads its image from a file: written from the decoded image, so what the tray
// shows is what was checked at start.
std::expected<void, std::string> write_icon(const std::filesystem::path& folder,
                                            const RgbaImage& image) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
    return std::unexpected("cannot create " + folder.string());
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(
      image.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height,
      image.width * 4, nullptr, nullptr));
  GError* raw_error = nullptr;
  const std::string file = (folder / (std::string(kIconName) + ".png")).string();
  if (!gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", &raw_error, nullptr)) {
    GPtr<GError, g_error_free> error(raw_error);
    return std::unexpected("cannot write the tray icon: " + std::string(error->message));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> create_app_indicator(
    const std::string& identifier, const std::filesystem::path& icon_folder,
    const RgbaImage& image, const TraySpec& spec,
    std::function<void(const std::string& id)> on_item) {
  // Without an image the tray is still made, as an icon the desktop draws from its theme.
  const bool have_icon = write_icon(icon_folder, image).has_value();
  AppIndicator* indicator = app_indicator_new_with_path(
      (identifier + "-tray").c_str(), have_icon ? kIconName : "image-missing",
      APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_folder.c_str());
  if (!indicator) return std::unexpected(std::string("cannot create the tray icon"));
  app_indicator_set_title(indicator, spec.tooltip.c_str());

  GtkWidget* menu = gtk_menu_new();
  auto handler = std::make_shared<std::function<void(const std::string&)>>(std::move(on_item));
  for (const auto& item : spec.items) {
    GtkWidget* entry = gtk_menu_item_new_with_label(item.label.c_str());
    if (!entry) return std::unexpected("cannot create the menu item " + item.id);
    g_signal_connect_data(
        entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* action = static_cast<MenuAction*>(data);
          (*action->handler)(action->id);
        }),
        new MenuAction{item.id, handler},
        [](gpointer data, GClosure*) { delete static_cast<MenuAction*>(data); }, GConnectFlags{});
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
    gtk_widget_show(entry);
  }
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  // The indicator lives as long as the program: its reference is never dropped.
  return {};
}

}  // namespace lucidra::shell::gtk
