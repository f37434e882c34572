/*
 * Offers one text on the CLIPBOARD and reports the first time the chosen client reads it. A
 * request passes through watch(), which notes whether it comes from that client; GTK then calls
 * give(), which supplies the text and queues the report. The two share request_from_reader_, so
 * the filter has to run before GTK answers. GDK, GTK and the idle queue all hold this object's
 * address, and the destructor withdraws it from them.
 */
#include "platform/linux/x11_clipboard_hold.h"

#include <X11/extensions/XRes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace lucidra::platform::x11 {

// A program may request the selection from another window than the one it shows, so callers
// compare clients, not windows.
std::optional<XID> client_of(Display* display, XID window) {
  XResClientIdSpec spec{window, XRES_CLIENT_ID_XID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(display, 1, &spec, &count, &values) != Success) return std::nullopt;
  std::optional<XID> client;
  for (long i = 0; i < count; ++i)
    if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_XID) client = values[i].spec.client;
  XResClientIdsDestroy(count, values);
  return client;
}

ClipboardHold::ClipboardHold(GdkDisplay* display, std::string text, XID reader,
                             std::function<void()> taken)
    : gdk_(display),
      display_(GDK_DISPLAY_XDISPLAY(display)),
      text_(std::move(text)),
      reader_client_(client_of(display_, reader)),
      taken_(std::move(taken)),
      clipboard_atom_(XInternAtom(display_, "CLIPBOARD", False)) {
  // The filter sees each request before GTK answers it with give().
  gdk_window_add_filter(nullptr, &ClipboardHold::watch, this);
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  int count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  owned_ = gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets,
                                       static_cast<guint>(count), &ClipboardHold::give,
                                       &ClipboardHold::cleared, this);
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(list);
}

ClipboardHold::~ClipboardHold() {
  gdk_window_remove_filter(nullptr, &ClipboardHold::watch, this);
  // A report still queued would run on the destroyed object.
  if (pending_ != 0) g_source_remove(pending_);
  // GTK then keeps a copy of its own and clears this hold.
  if (owned_)
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text_.c_str(),
                           static_cast<gint>(text_.size()));
}

GdkFilterReturn ClipboardHold::watch(GdkXEvent* native, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<ClipboardHold*>(self_ptr);
  const auto* event = static_cast<XEvent*>(native);
  if (event->type == SelectionRequest && event->xselectionrequest.selection == self->clipboard_atom_) {
    // The requesting window may already be gone; the trap keeps that X error from ending the
    // program.
    gdk_x11_display_error_trap_push(self->gdk_);
    const auto requestor = client_of(self->display_, event->xselectionrequest.requestor);
    gdk_x11_display_error_trap_pop_ignored(self->gdk_);
    // The first test matters when both lookups failed, since two empty optionals compare equal.
    self->request_from_reader_ = requestor && requestor == self->reader_client_;
  }
  return GDK_FILTER_CONTINUE;
}

void ClipboardHold::give(GtkClipboard*, GtkSelectionData* data, guint, gpointer self_ptr) {
  auto* self = static_cast<ClipboardHold*>(self_ptr);
  gtk_selection_data_set_text(data, self->text_.c_str(), static_cast<gint>(self->text_.size()));
  // One report at most: pending_ covers a second read before the idle call runs, the emptied
  // taken_ any read after it.
  if (!self->request_from_reader_ || self->pending_ != 0 || !self->taken_) return;
  // The answer goes out after this call; what follows must not change the clipboard under it.
  self->pending_ = g_idle_add(
      [](gpointer p) -> gboolean {
        auto* hold = static_cast<ClipboardHold*>(p);
        hold->pending_ = 0;
        // Moved to a local because the callback may destroy this hold, as a paste run does when it
        // finishes; nothing after the call may touch `hold`.
        auto taken = std::move(hold->taken_);
        hold->taken_ = nullptr;
        taken();
        return G_SOURCE_REMOVE;
      },
      self);
}

// Runs when another owner takes the clipboard, and also when the destructor's own text replaces
// this offer.
void ClipboardHold::cleared(GtkClipboard*, gpointer self_ptr) {
  static_cast<ClipboardHold*>(self_ptr)->owned_ = false;
}

}  // namespace lucidra::platform::x11
