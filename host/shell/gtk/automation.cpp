/*
 * Lets a WebDriver session take over the existing main web view and lets a signal open the
 * settings window. The signal hook checks the build setting and the environment itself, while
 * allow_automation does not, so its caller has to decide.
 */
#include "shell/gtk/automation.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdlib>
#include <string_view>

#include "build_settings.h"
#include "shell/settings_window.h"

namespace lucidra::shell::gtk {
namespace {

// The panel's web view, found by its window's role, which is the window's label.
WebKitWebView* main_web_view() {
  GList* windows = gtk_window_list_toplevels();
  WebKitWebView* found = nullptr;
  for (GList* item = windows; item && !found; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    const char* role = gtk_window_get_role(window);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (role && std::string_view(role) == "main" && child && WEBKIT_IS_WEB_VIEW(child))
      found = WEBKIT_WEB_VIEW(child);
  }
  // The list belongs to the caller but the windows in it do not, so only the list is freed.
  g_list_free(windows);
  return found;
}

}  // namespace

bool automation_enabled() {
  const char* wanted = std::getenv("LUCIDRA_AUTOMATION");
  return build::allow_automation && wanted && std::string_view(wanted) == "1";
}

void allow_automation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer) {
                                        // Looked up at each request, so the session gets the view
                                        // that exists then, or null when there is none.
                                        return main_web_view();
                                      }),
                                      nullptr);
                   }),
                   nullptr);
}

void install_automation_hooks(Shell& shell) {
  if (!automation_enabled()) return;
  // GLib runs this callback from the main loop, not inside the signal handler, so it may create
  // windows. The shell is held as a plain pointer and must outlive the source.
  g_unix_signal_add(SIGUSR2, [](gpointer data) -> gboolean {
    open_settings_window(*static_cast<Shell*>(data));
    return G_SOURCE_CONTINUE;
  }, &shell);
}

}  // namespace lucidra::shell::gtk
