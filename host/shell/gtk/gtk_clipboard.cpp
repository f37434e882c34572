#include "shell/gtk/gtk_clipboard.h"

#include <gtk/gtk.h>

#include <memory>

namespace lucidra::shell::gtk {
namespace {

using Done = std::function<void(std::optional<std::string>)>;

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

}  // namespace

void GtkClipboardAccess::read_text(Done done) {
  // Reading waits for the owning program's answer, so it is asynchronous: the loop never blocks.
  gtk_clipboard_request_text(clipboard(), [](GtkClipboard*, const gchar* text, gpointer data) {
    std::unique_ptr<Done> done(static_cast<Done*>(data));
    (*done)(text ? std::optional<std::string>(text) : std::nullopt);
  }, new Done(std::move(done)));
}

void GtkClipboardAccess::write_text(const std::string& text) {
  // GTK hands the text to a clipboard manager, where one runs, when the program ends.
  gtk_clipboard_set_text(clipboard(), text.c_str(), static_cast<gint>(text.size()));
}

}  // namespace lucidra::shell::gtk
