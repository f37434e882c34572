/*
 * Ties services, windows and the GTK loop into one lifetime. The builder's parts move into the
 * shell; run() then registers operations, initialises services, opens the start-up windows and
 * calls the setup hook before it blocks in the loop. A map keyed by label owns the windows, and
 * the raw pointers handed out last until their entry is erased. A page load starting and a window
 * closing both reach the page_gone() callbacks.
 */
#include "shell/application.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_operations.h"
#include "shell/bridge.h"
#include "shell/events.h"
#include "shell/web_context.h"
#include "shell/window.h"
#include "shell/window_operations.h"

namespace lucidra::shell {

ShellBuilder& ShellBuilder::service(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

ShellBuilder& ShellBuilder::command_dispatcher(CommandDispatcher dispatcher) {
  dispatcher_ = std::move(dispatcher);
  return *this;
}

ShellBuilder& ShellBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Shell::Shell(ShellBuilder builder, manifest::AppContext context)
    : context_(std::move(context)),
      services_(std::move(builder.services_)),
      dispatcher_(std::move(builder.dispatcher_)),
      setup_(std::move(builder.setup_)),
      bridge_(std::make_unique<Bridge>(*this)),
      events_(std::make_unique<Events>(*this)) {}

Shell::~Shell() {
  // No focus or page notices while the windows go.
  page_gone_callbacks_.clear();
  for (auto& [label, w] : windows_) g_signal_handlers_disconnect_by_data(w->gtk_window(), events_.get());
  // The windows were created with a reference to the web context, so they go before it.
  windows_.clear();
  web_context_.reset();
}

std::expected<int, std::string> Shell::run() {
  g_set_prgname(context_.identifier.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("cannot open the display"));
  g_set_application_name(context_.product_name.c_str());

  add_window_operations(*bridge_);
  events_->add_operations(*bridge_);
  add_app_operations(*this);
  for (auto& service : services_) {
    // The first service that fails ends the start, and its name leads the error text.
    if (auto ok = service->init(*this); !ok)
      return std::unexpected(std::string(service->name()) + ": " + ok.error());
  }

  // create_window() dereferences this context, so a service cannot open a window from init(). The
  // lambda looks "main" up at each call and gives null while no such window exists.
  web_context_ = std::make_unique<WebContext>(context_, [this]() -> WebKitWebView* {
    Window* w = window("main");
    return w ? w->web_view() : nullptr;
  });
  for (const auto& record : context_.windows) {
    if (!record.create_at_start) continue;
    if (auto w = create_window(record); !w) return std::unexpected(w.error());
  }
  if (setup_) {
    // The start-up windows are in the map by now, so the hook can find them by label.
    if (auto ok = setup_(*this); !ok) return std::unexpected("setup failed: " + ok.error());
  }
  gtk_main();
  return exit_status_;
}

void Shell::quit(int status) {
  exit_status_ = status;
  gtk_main_quit();
}

Window* Shell::window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<Window*> Shell::windows() {
  std::vector<Window*> all;
  for (auto& [label, w] : windows_) all.push_back(w.get());
  return all;
}

std::expected<Window*, std::string> Shell::create_window(const manifest::WindowRecord& record) {
  if (windows_.contains(record.label))
    return std::unexpected("a window labelled " + record.label + " exists already");
  auto created = Window::create(*web_context_, context_, record,
                                [this](const std::string& label) { forget_window(label); });
  if (!created) return std::unexpected(created.error());
  // Moving the owner into the map leaves the window at the same address, so `w` stays valid.
  Window* w = created->get();
  windows_.emplace(record.label, std::move(*created));
  bridge_->attach(*w);
  events_->attach(*w);
  using Page = std::pair<Shell*, std::string>;
  // The connection owns the Page and deletes it when the handler goes. Its label is a copy, since
  // `record` may end before the window does.
  g_signal_connect_data(
      w->web_view(), "load-changed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* page = static_cast<Page*>(data);
        if (event == WEBKIT_LOAD_STARTED) page->first->page_gone(page->second);
      }),
      new Page(this, record.label),
      [](gpointer data, GClosure*) { delete static_cast<Page*>(data); }, GConnectFlags{});
  return w;
}

void Shell::on_page_gone(std::function<void(const std::string& label)> callback) {
  page_gone_callbacks_.push_back(std::move(callback));
}

void Shell::page_gone(const std::string& label) {
  for (const auto& callback : page_gone_callbacks_) callback(label);
}

void Shell::forget_window(const std::string& label) {
  // The callbacks run before the erase, so window(label) still finds the closing window.
  page_gone(label);
  if (auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
}

}  // namespace lucidra::shell
