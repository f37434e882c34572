// Global shortcuts through the desktop portal's GlobalShortcuts interface, the one way a Wayland
// session lets a program hear keys while another program has the focus. Each grab is a portal
// session of its own with one shortcut bound to it (a session binds only once); releasing the
// grab closes the session.
#include "platform/linux/portal_shortcut_grabber.h"

#include <map>
#include <set>
#include <vector>

#include "platform/linux/portal_names.h"

namespace lucidra::platform {
namespace {

// The portal has one fixed object for making calls, while each request and session is an object of
// its own, at a path from portal_object_path.
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcuts = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr const char* kSession = "org.freedesktop.portal.Session";
constexpr const char* kRegistry = "org.freedesktop.host.portal.Registry";
// A binding may wait for the user to answer the desktop's dialog.
constexpr int kCallTimeoutMs = 30000;

constexpr const char* kNoPortal = "the desktop offers no global shortcuts (no GlobalShortcuts portal)";

// These errors mean that nobody owns the portal's name or that it lacks the interface, so the user
// gets kNoPortal instead of the raw D-Bus message.
bool portal_missing(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT);
}

// Accepts a string or an object path and gives an empty string for a missing key or another type.
// The result is a copy, so it outlives `dict`.
std::string lookup_string(GVariant* dict, const char* key) {
  const char* value = nullptr;
  if (g_variant_lookup(dict, key, "&s", &value) || g_variant_lookup(dict, key, "&o", &value))
    return value;
  return {};
}

// A grab runs as a chain of callbacks: grab asks for a session, session_created asks for the
// binding, and shortcuts_bound reports the trigger. A failure at any of these steps ends in fail.
// An id handed to the fallback moves from bindings_ to fallback_ids_, which tells release where to
// send it. No lock guards this state, so calls must come from the thread whose main context runs
// the GDBus callbacks.
class PortalShortcutGrabber final : public ShortcutGrabber {
 public:
  PortalShortcutGrabber(GDBusConnection* bus, std::string app_id, Handler handler,
                        std::unique_ptr<ShortcutGrabber> fallback)
      : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
        cancellable_(g_cancellable_new()),
        handler_(std::move(handler)),
        fallback_(std::move(fallback)) {
    // Request and session paths are built from this name, so `bus` must be a message bus
    // connection; a peer-to-peer one has no unique name.
    unique_name_ = g_dbus_connection_get_unique_name(bus_);
    // Newer portals learn the desktop entry of a program outside a sandbox from this call, made
    // before any other; older ones do not know it, which changes nothing.
    g_dbus_connection_call(bus_, kPortal, kPortalPath, kRegistry, "Register",
                           g_variant_new("(sa{sv})", app_id.c_str(), nullptr), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, nullptr, nullptr);
    // One pair of subscriptions serves all grabs; on_key finds the binding a signal belongs to.
    for (const char* signal : {"Activated", "Deactivated"}) {
      subscriptions_.push_back(g_dbus_connection_signal_subscribe(
          bus_, kPortal, kShortcuts, signal, kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
          &PortalShortcutGrabber::on_key, this, nullptr));
    }
  }

  ~PortalShortcutGrabber() override {
    // Cancelling comes first: the callbacks of calls still under way run after this object is
    // gone, and on_called leaves `self` alone when it sees the cancelled error.
    g_cancellable_cancel(cancellable_);
    while (!bindings_.empty()) release(bindings_.begin()->first);
    for (guint s : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_, s);
    g_object_unref(cancellable_);
    g_object_unref(bus_);
  }

  // Returns before the outcome is known; `done` runs later from a callback, with the trigger or
  // the reason for failure.
  void grab(int id, const base::Shortcut& shortcut, std::string_view description,
            Done done) override {
    Binding& b = bindings_[id];
    b = Binding{shortcut, std::string(description), std::move(done)};
    b.portal_id = portal_shortcut_id(shortcut);
    // One token names the request object and the other the session. The first grab uses lucidra1
    // and lucidra2, and if no other grab comes between, its binding request uses lucidra3.
    const std::string token = next_token();
    const std::string session_token = next_token();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token",
                          g_variant_new_string(session_token.c_str()));
    b.session = portal_object_path("session", unique_name_, session_token);
    request(id, token, "CreateSession", g_variant_new("(a{sv})", &options),
            &PortalShortcutGrabber::session_created);
  }

  // Releasing a grab that is still being set up drops its `done` without calling it. Unknown ids
  // are ignored, so a second release does nothing.
  void release(int id) override {
    if (fallback_ && fallback_ids_.erase(id)) {
      fallback_->release(id);
      return;
    }
    auto it = bindings_.find(id);
    if (it == bindings_.end()) return;
    forget_request(it->second);
    close_session(it->second.session);
    bindings_.erase(it);
  }

 private:
  using Step = void (PortalShortcutGrabber::*)(int id, guint32 code, GVariant* results);

  // One grab from its first request until release or failure. It is looked up again by id in each
  // callback, because it may be gone by then.
  struct Binding {
    base::Shortcut shortcut;
    std::string description;
    // Moved out when the outcome is known, so it runs at most once.
    Done done;
    std::string portal_id;
    std::string session;  // the session's object path, known before the portal answers
    guint response = 0;   // the subscription to the request under way
    Step next = nullptr;
    bool bound = false;  // keys reach the handler only from then on
  };

  // The portal answers each call with a Request object whose Response signal brings the
  // outcome; its path is known in advance, so the subscription comes first and no answer is
  // missed.
  void request(int id, const std::string& token, const char* method, GVariant* args, Step next) {
    Binding& b = bindings_.at(id);
    forget_request(b);
    b.next = next;
    const std::string path = portal_object_path("request", unique_name_, token);
    // The subscription and the method call each get a Call of their own, as they end at different
    // times: the first is freed with the subscription, the second by on_called.
    b.response = g_dbus_connection_signal_subscribe(
        bus_, kPortal, kRequest, "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &PortalShortcutGrabber::on_response, new Call{this, id}, &Call::free);
    g_dbus_connection_call(bus_, kPortal, kPortalPath, kShortcuts, method, args,
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                           cancellable_, &PortalShortcutGrabber::on_called, new Call{this, id});
  }

  struct Call {
    PortalShortcutGrabber* self;
    int id;
    static void free(gpointer data) { delete static_cast<Call*>(data); }
  };

  static void on_called(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // The reply only names the request object; the outcome comes through on_response, so there is
    // nothing more to do here.
    if (reply) {
      g_variant_unref(reply);
      return;
    }
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    const std::string why = portal_missing(error)
                                ? std::string(kNoPortal)
                                : std::string("the desktop portal failed: ") + error->message;
    g_error_free(error);
    if (!cancelled) call->self->fail(call->id, why);
  }

  static void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar*, GVariant* parameters, gpointer data) {
    // Both values are copied out now, since ending the subscription below may free `call`.
    const Call* call = static_cast<Call*>(data);
    PortalShortcutGrabber* self = call->self;
    const int id = call->id;
    auto it = self->bindings_.find(id);
    if (it == self->bindings_.end()) return;
    guint32 code = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &code, &results);
    // The subscription must end before the step runs: the step may start the next request, which
    // stores its own subscription in the same field, and forgetting afterwards would cancel that
    // one.
    Step next = it->second.next;
    self->forget_request(it->second);  // frees `call`
    (self->*next)(id, code, results);
    g_variant_unref(results);
  }

  void session_created(int id, guint32 code, GVariant* results) {
    if (code != 0) return fail(id, "the desktop refused a global shortcut session");
    Binding& b = bindings_.at(id);
    // The portal's own handle takes the place of the foretold path, because later signals and the
    // closing call must match the real session.
    if (std::string handle = lookup_string(results, "session_handle"); !handle.empty())
      b.session = handle;
    GVariantBuilder shortcut;
    g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&shortcut, "{sv}", "description",
                          g_variant_new_string(b.description.c_str()));
    // This is only a proposal; the desktop or the user may settle on another trigger, which
    // shortcuts_bound reads from the answer.
    g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger",
                          g_variant_new_string(portal_trigger(b.shortcut).c_str()));
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&list, "(sa{sv})", b.portal_id.c_str(), &shortcut);
    const std::string token = next_token();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    request(id, token, "BindShortcuts",
            g_variant_new("(oa(sa{sv})sa{sv})", b.session.c_str(), &list, "", &options),
            &PortalShortcutGrabber::shortcuts_bound);
  }

  void shortcuts_bound(int id, guint32 code, GVariant* results) {
    if (code == 1) return fail(id, "the binding was declined");
    if (code != 0) return fail(id, "the desktop did not bind the shortcut");
    Binding& b = bindings_.at(id);
    GVariant* bound = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
    std::string trigger;
    bool found = false;
    if (bound) {
      GVariantIter iter;
      g_variant_iter_init(&iter, bound);
      const char* shortcut_id = nullptr;
      GVariant* properties = nullptr;
      // The loop goes on after a match so that each `properties` reference is dropped.
      while (g_variant_iter_next(&iter, "(&s@a{sv})", &shortcut_id, &properties)) {
        if (!found && b.portal_id == shortcut_id) {
          found = true;
          trigger = lookup_string(properties, "trigger_description");
        }
        g_variant_unref(properties);
      }
      g_variant_unref(bound);
    }
    // The user may accept the dialog but leave this shortcut out.
    if (!found) return fail(id, "the binding was declined");
    b.bound = true;
    // Taken out of the binding first, since the callback may release this id and so destroy `b`.
    Done done = std::move(b.done);
    // A desktop that names no trigger leaves the combination as asked.
    done(trigger.empty() ? base::canonical_text(b.shortcut) : trigger);
  }

  // Ends a grab that the portal could not make: the X11 grab takes over when the windows run
  // on X11, else the caller hears why.
  void fail(int id, const std::string& why) {
    // A failed call and a refused response can both arrive for one grab; the second finds no
    // binding and stops here.
    auto it = bindings_.find(id);
    if (it == bindings_.end()) return;
    Binding b = std::move(it->second);
    forget_request(b);
    close_session(b.session);
    // The entry goes before the fallback or `done` runs, so either may use the same id again at
    // once.
    bindings_.erase(it);
    if (fallback_) {
      fallback_ids_.insert(id);
      fallback_->grab(id, b.shortcut, b.description, std::move(b.done));
      return;
    }
    b.done(std::unexpected(why));
  }

  static void on_key(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* signal, GVariant* parameters, gpointer data) {
    auto* self = static_cast<PortalShortcutGrabber*>(data);
    const char* session = nullptr;
    const char* shortcut_id = nullptr;
    guint64 timestamp = 0;
    GVariant* options = nullptr;
    // g_variant_get needs exactly this type, so a signal of another shape is ignored.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
    g_variant_get(parameters, "(&o&st@a{sv})", &session, &shortcut_id, &timestamp, &options);
    // The cast keeps the low 32 bits, so the value wraps about every 49.7 days: 1700000000000000
    // becomes 1700000000000 ms and then 3487918080.
    Activation activation{lookup_string(options, "activation_token"),
                          // documented as microseconds since the epoch; events count milliseconds
                          static_cast<std::uint32_t>(timestamp / 1000)};
    g_variant_unref(options);
    const bool pressed = std::string_view(signal) == "Activated";
    for (const auto& [id, b] : self->bindings_) {
      // The session must match as well as the id, because two grabs of the same combination share
      // a portal_id.
      if (b.session == session && b.portal_id == shortcut_id && b.bound) {
        self->handler_(id, pressed, activation);
        // The handler may release grabs and change bindings_, so the loop must not go on after it.
        return;
      }
    }
  }

  // Zero stands for no subscription, which makes a repeated call harmless.
  void forget_request(Binding& b) {
    if (b.response) g_dbus_connection_signal_unsubscribe(bus_, b.response);
    b.response = 0;
  }

  // No reply is awaited, so the destructor can close sessions without a callback reaching a
  // destroyed object.
  void close_session(const std::string& session) {
    if (session.empty()) return;
    g_dbus_connection_call(bus_, kPortal, session.c_str(), kSession, "Close", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  std::string next_token() { return "lucidra" + std::to_string(++tokens_); }

  GDBusConnection* bus_;
  GCancellable* cancellable_;
  Handler handler_;
  std::unique_ptr<ShortcutGrabber> fallback_;
  std::string unique_name_;
  std::vector<guint> subscriptions_;
  std::map<int, Binding> bindings_;
  // Ids whose grab now belongs to fallback_; it stays empty when there is no fallback.
  std::set<int> fallback_ids_;
  unsigned tokens_ = 0;
};

}  // namespace

// The grabber takes its own reference to `bus`, and its constructor already registers the program
// and subscribes to key signals.
std::unique_ptr<ShortcutGrabber> make_portal_shortcut_grabber(
    GDBusConnection* bus, std::string app_id, ShortcutGrabber::Handler handler,
    std::unique_ptr<ShortcutGrabber> fallback) {
  return std::make_unique<PortalShortcutGrabber>(bus, std::move(app_id), std::move(handler),
                                                 std::move(fallback));
}

}  // namespace lucidra::platform
