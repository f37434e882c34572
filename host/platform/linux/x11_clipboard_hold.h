// The CLIPBOARD offered with one text for one paste, watching who reads it: a clipboard manager
// copies every new content at once, so only a read by the window that is meant to paste counts.
#pragma once

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace lucidra::platform::x11 {

// The X client (its base resource id) that made `window`, or nothing when the server does not
// know the window.
std::optional<XID> client_of(Display* display, XID window);

class ClipboardHold {
 public:
  // Owns the CLIPBOARD with `text`; `taken` runs on the main loop, once, after a window of
  // `reader`'s client has read the text.
  ClipboardHold(GdkDisplay* display, std::string text, XID reader, std::function<void()> taken);
  // Leaves the text on the clipboard, unless something else was put there meanwhile.
  ~ClipboardHold();
  ClipboardHold(const ClipboardHold&) = delete;
  ClipboardHold& operator=(const ClipboardHold&) = delete;

 private:
  static GdkFilterReturn watch(GdkXEvent* native, GdkEvent*, gpointer self);
  static void give(GtkClipboard*, GtkSelectionData* data, guint, gpointer self);
  static void cleared(GtkClipboard*, gpointer self);

  GdkDisplay* gdk_;
  Display* display_;
  std::string text_;
  std::optional<XID> reader_client_;
  std::function<void()> taken_;
  Atom clipboard_atom_;
  bool request_from_reader_ = false;  // about the request GTK is answering now
  bool owned_ = false;
  guint pending_ = 0;
};

}  // namespace lucidra::platform::x11
