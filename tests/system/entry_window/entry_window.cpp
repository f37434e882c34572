// A small GTK window with one text entry, the paste target of the system tests: started as
// `entry_window TITLE TEXT`, it reports the entry's text on standard output, a line each (an
// entry holds no line break), at the start and after every change. With a third argument, a key
// name, it also holds Ctrl+Alt with that key as a global grab, as another program would.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

static void report(GtkEditable* entry, gpointer) {
  g_print("%s\n", gtk_entry_get_text(GTK_ENTRY(entry)));
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 3 && argc != 4) {
    g_printerr("usage: entry_window TITLE TEXT [KEY]\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[1]);
  gtk_window_set_default_size(GTK_WINDOW(window), 600, 80);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), argv[2]);
  gtk_container_add(GTK_CONTAINER(window), entry);
  g_signal_connect(entry, "changed", G_CALLBACK(report), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  report(GTK_EDITABLE(entry), nullptr);
  gtk_widget_show_all(window);
  if (argc == 4) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[3]));
    XGrabKey(display, code, ControlMask | Mod1Mask, DefaultRootWindow(display), False,
             GrabModeAsync, GrabModeAsync);
    XSync(display, False);
  }
  gtk_main();
  return 0;
}
