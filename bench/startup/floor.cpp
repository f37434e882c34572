// The floor of this stack: a bare GTK window with a web view that loads a trivial page from a
// custom scheme, and reports on standard error when the page has loaded.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  static const char page[] = "<!doctype html><html><body><div id=root>floor</div></body></html>";
  GInputStream* stream = g_memory_input_stream_new_from_data(page, sizeof page - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof page - 1, "text/html");
  g_object_unref(stream);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_printerr("lucidra: page loaded: %s\n", webkit_web_view_get_uri(view));
  // bench/idle compares a hidden program with a hidden bare window.
  if (g_getenv("BENCH_HIDE")) gtk_widget_hide(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "floor", serve, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 700);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  if (g_strcmp0(g_getenv("BENCH_ACCELERATION"), "never") == 0)
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
}
