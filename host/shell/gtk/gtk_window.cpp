#include "shell/gtk/gtk_window.h"

#include <algorithm>
#include <utility>

#include "shell/gtk/script_messages.h"
#include "shell/gtk/ui_origin.h"
#include "shell/gtk/web_context.h"

namespace lucidra::shell::gtk {
namespace {

void set_icon(GtkWindow* window, std::span<const std::uint8_t> rgba) {
  if (rgba.size() != 32 * 32 * 4) return;
  // The pixels are compiled in and outlive the window, so the image borrows them.
  GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                      32, 32, 32 * 4, nullptr, nullptr));
  gtk_window_set_icon(window, icon.get());
}

}  // namespace

std::expected<std::unique_ptr<GtkWebWindow>, std::string> GtkWebWindow::create(
    WebContext& web, const manifest::AppContext& app, const manifest::WindowRecord& r,
    WindowHooks& hooks, FocusRequest& focus) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!widget) return std::unexpected("cannot create the window " + r.label);
  auto* gw = GTK_WINDOW(widget);
  gtk_window_set_title(gw, r.title.c_str());
  gtk_window_set_role(gw, r.label.c_str());
  gtk_window_set_default_size(gw, r.width, r.height);
  GdkGeometry limits{};
  limits.min_width = r.min_width;
  limits.min_height = r.min_height;
  gtk_window_set_geometry_hints(gw, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(gw, r.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_decorated(gw, r.decorations);
  gtk_window_set_skip_taskbar_hint(gw, r.skip_taskbar);
  set_icon(gw, app.window_icon_rgba);

  WebKitWebView* view = web.create_web_view();
  // Files dropped on a window are not the page's business.
  gtk_drag_dest_unset(GTK_WIDGET(view));
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));

  std::unique_ptr<GtkWebWindow> window(
      new GtkWebWindow(r.label, std::string(ui_origin) + "/" + r.page, gw, view, hooks, focus));
  window->connect_signals();
  webkit_web_view_load_uri(view, window->page_uri_.c_str());
  if (r.visible) {
    gtk_widget_show(widget);
    gtk_window_present(gw);
  }
  return window;
}

GtkWebWindow::GtkWebWindow(std::string label, std::string page_uri, GtkWindow* window,
                           WebKitWebView* view, WindowHooks& hooks, FocusRequest& focus)
    : label_(std::move(label)),
      page_uri_(std::move(page_uri)),
      window_(window),
      view_(view),
      hooks_(hooks),
      focus_(focus),
      content_(WEBKIT_USER_CONTENT_MANAGER(
          g_object_ref(webkit_web_view_get_user_content_manager(view)))) {}

void GtkWebWindow::connect_signals() {
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    self->destroyed_ = true;
    // The shell drops this object in the call: pass a copy, touch nothing afterwards.
    const std::string label = self->label_;
    self->hooks_.destroyed(label);
  }), this);

  auto on_focus = +[](GtkWidget*, GdkEventFocus* event, gpointer self_ptr) -> gboolean {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    self->hooks_.focus_changed(*self, event->in != 0);
    return FALSE;
  };
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus), this);

  // "map" comes before the window manager hears of the window, so the desktop's active window
  // is still the one the user was in.
  g_signal_connect(window_, "map", G_CALLBACK(+[](GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    self->hooks_.showing(*self);
  }), this);

  g_signal_connect(window_, "unmap", G_CALLBACK(+[](GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    self->hooks_.hidden(*self);
  }), this);

  g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event,
                                                         gpointer self_ptr) {
    auto* self = static_cast<GtkWebWindow*>(self_ptr);
    if (event == WEBKIT_LOAD_STARTED) self->hooks_.page_gone(*self);
    if (event == WEBKIT_LOAD_FINISHED && self->returning_) self->page_returned();
    // With LUCIDRA_STARTUP_TRACE set, each finished page load is reported on standard error, so
    // the start-up benchmark can time the program from outside.
    if (event == WEBKIT_LOAD_FINISHED && g_getenv("LUCIDRA_STARTUP_TRACE"))
      g_printerr("lucidra: page loaded: %s\n", webkit_web_view_get_uri(view));
  }), this);

  g_signal_connect(
      view_, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self_ptr) {
        static_cast<GtkWebWindow*>(self_ptr)->web_process_ended(reason);
      }),
      this);

  message_handler_ = receive_script_messages(view_, [this](const nlohmann::json& message,
                                                           Reply reply) {
    hooks_.message(*this, message, std::move(reply));
  });
}

// The window itself (shown or hidden, size, position) is left as it is; the shell decides when
// the page loads again.
void GtkWebWindow::web_process_ended(WebKitWebProcessTerminationReason reason) {
  // Let go on purpose: the page loads again when it is wanted, not now.
  if (std::exchange(letting_go_, false) && reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "it crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                         : "ended by the program";
  hooks_.page_process_lost(*this, why);
}

void GtkWebWindow::reload() {
  if (destroyed_) return;
  if (returning_) return load_returning();
  webkit_web_view_load_uri(view_, page_uri_.c_str());
}

std::expected<void, std::string> GtkWebWindow::release_page() {
  if (auto ok = usable(); !ok) return ok;
  if (gtk_widget_get_visible(GTK_WIDGET(window_)))
    return std::unexpected("window " + label_ + " is shown");
  if (released_ || returning_) return std::unexpected("the page of window " + label_ + " is away already");
  released_ = letting_go_ = true;
  webkit_web_view_terminate_web_process(view_);
  return {};
}

void GtkWebWindow::wake_page() {
  if (released_ && !destroyed_) load_returning();
}

// The page's address with "?restored": the page takes up the state it kept in its session
// storage, which the web process does not take along.
void GtkWebWindow::load_returning() {
  released_ = false;
  returning_ = true;
  std::string uri = page_uri_;
  uri.insert(std::min(uri.find('#'), uri.size()), "?restored");
  webkit_web_view_load_uri(view_, uri.c_str());
}

// The page is back with its screen built: what waited for it happens now.
void GtkWebWindow::page_returned() {
  returning_ = false;
  for (const std::string& script : std::exchange(waiting_scripts_, {})) run_script(script);
  if (std::exchange(show_when_loaded_, false)) gtk_widget_show(GTK_WIDGET(window_));
  if (std::exchange(focus_when_loaded_, false)) (void)set_focus();
}

GtkWebWindow::~GtkWebWindow() {
  // Messages a dying page still sends find no window.
  g_signal_handler_disconnect(content_.get(), message_handler_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
}

std::expected<void, std::string> GtkWebWindow::usable() const {
  if (destroyed_) return std::unexpected("window " + label_ + " is closed");
  return {};
}

bool GtkWebWindow::shows_ui_origin() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri && is_ui_origin(uri);
}

std::expected<void, std::string> GtkWebWindow::show() {
  if (auto ok = usable(); !ok) return ok;
  // A page that was let go loads first: the window shows once that page has built its screen;
  // its first frame follows the map (WebKitGTK draws no unmapped view).
  if (released_ || returning_) {
    show_when_loaded_ = true;
    if (released_) load_returning();
    return {};
  }
  gtk_widget_show(GTK_WIDGET(window_));
  return {};
}

std::expected<void, std::string> GtkWebWindow::hide() {
  if (auto ok = usable(); !ok) return ok;
  show_when_loaded_ = focus_when_loaded_ = false;
  gtk_widget_hide(GTK_WIDGET(window_));
  return {};
}

std::expected<void, std::string> GtkWebWindow::set_focus() {
  if (auto ok = usable(); !ok) return ok;
  if (show_when_loaded_) {
    focus_when_loaded_ = true;
    return {};
  }
  focus_.present(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  return {};
}

std::expected<void, std::string> GtkWebWindow::close() {
  if (auto ok = usable(); !ok) return ok;
  // The call may come from this window's own page, whose web view must outlive the call: hide
  // now, destroy once the loop is back.
  gtk_widget_hide(GTK_WIDGET(window_));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer widget) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(widget));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window_), g_object_unref);
  return {};
}

std::expected<bool, std::string> GtkWebWindow::is_visible() const {
  if (auto ok = usable(); !ok) return std::unexpected(ok.error());
  return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window_)));
}

std::expected<void, std::string> GtkWebWindow::start_dragging() {
  if (auto ok = usable(); !ok) return ok;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (!pointer) return std::unexpected(std::string("no pointer device"));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
  return {};
}

std::expected<void, std::string> GtkWebWindow::toggle_maximize() {
  if (auto ok = usable(); !ok) return ok;
  if (gtk_window_is_maximized(window_))
    gtk_window_unmaximize(window_);
  else
    gtk_window_maximize(window_);
  return {};
}

void GtkWebWindow::run_script(const std::string& script) {
  if (destroyed_) return;
  if (released_ || returning_) {
    waiting_scripts_.push_back(script);
    return;
  }
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace lucidra::shell::gtk
