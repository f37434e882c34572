// The selection fill on X11: the PRIMARY selection, read only when its owner is the program of
// the window the user was in when the panel was called. A selection left standing in some other
// program is old, not what the user means now. No key is sent and the clipboard is not touched,
// so the read runs while the panel is being shown.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <memory>

#include "platform/linux/x11_clipboard_hold.h"
#include "platform/linux/x11_target_window.h"
#include "platform/selection_read.h"

namespace lucidra::platform {
namespace {

// A program that has not answered by then is stuck; the panel must not wait on it.
constexpr std::chrono::milliseconds kAnswerLimit{400};

// One read, answered once: by the owner's text or by the time limit, whichever comes first. It
// lives until both the request and the timer have let go of it.
struct Request {
  SelectionRead::Done done;
  guint timer = 0;
  int holders = 2;

  void answer(std::optional<std::string> text) {
    if (!done) return;
    auto report = std::move(done);
    done = nullptr;
    report(std::move(text));
  }
  void release() {
    if (--holders == 0) delete this;
  }
};

class X11SelectionRead final : public SelectionRead {
 public:
  explicit X11SelectionRead(GdkDisplay* display) : windows_(display) {}

  Moment moment() const override { return Moment::once_shown; }
  void remember_target() override { target_ = windows_.find(); }

  void read(Done done) override {
    Display* display = windows_.display();
    const Window target = target_;
    const Window owner = XGetSelectionOwner(display, XA_PRIMARY);
    if (target == None || owner == None) return done(std::nullopt);
    const auto owner_client = x11::client_of(display, owner);
    if (!owner_client || owner_client != x11::client_of(display, target))
      return done(std::nullopt);

    auto* request = new Request{std::move(done)};
    request->timer = g_timeout_add(static_cast<guint>(kAnswerLimit.count()), [](gpointer data) {
      auto* request = static_cast<Request*>(data);
      request->timer = 0;
      request->answer(std::nullopt);
      request->release();
      return G_SOURCE_REMOVE;
    }, request);
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY),
                               [](GtkClipboard*, const gchar* text, gpointer data) {
      auto* request = static_cast<Request*>(data);
      if (request->timer != 0) {
        g_source_remove(request->timer);
        request->timer = 0;
        request->release();
      }
      request->answer(text && *text ? std::optional<std::string>(text) : std::nullopt);
      request->release();
    }, request);
  }

 private:
  x11::TargetWindow windows_;
  Window target_ = None;
};

}  // namespace

std::expected<std::unique_ptr<SelectionRead>, std::string> make_selection_read() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display))
    return std::unexpected(std::string("the selection fill needs an X11 display"));
  return std::make_unique<X11SelectionRead>(display);
}

}  // namespace lucidra::platform
