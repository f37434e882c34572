/*
 * Runs the application on top of one backend: run() starts it, fills the command table,
 * initialises the services, creates the windows and enters the loop. Window events then come in
 * through the hooks, which hand them to the command router, the events, the page release or the
 * registered callbacks. Windows are owned in `windows_` by label; the reload state is keyed by
 * label too and is not cleared when a window closes.
 */
#include "shell/shell.h"

#include <cstdio>

#include "shell/app_operations.h"
#include "shell/bridge.h"
#include "shell/events.h"
#include "shell/page_release.h"
#include "shell/window.h"
#include "shell/window_operations.h"

namespace lucidra::shell {

ShellBuilder& ShellBuilder::service(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

ShellBuilder& ShellBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

// Members are built in the order the header declares them: the command table and callback lists
// exist when PageRelease and Events are given this shell, but `windows_` and the reload state do
// not yet.
Shell::Shell(ShellBuilder builder, manifest::AppContext context, std::unique_ptr<Backend> backend)
    : context_(std::move(context)),
      backend_(std::move(backend)),
      services_(std::move(builder.services_)),
      setup_(std::move(builder.setup_)),
      page_release_(std::make_unique<PageRelease>(*this)),
      events_(std::make_unique<Events>(*this)) {}

Shell::~Shell() {
  // No focus or page notices while the windows go.
  page_gone_callbacks_.clear();
  showing_callbacks_.clear();
  // Moved out first, so that a destroyed() call made while a window is being torn down finds no
  // entry to erase again.
  auto closing = std::move(windows_);
  closing.clear();
}

std::expected<int, std::string> Shell::run() {
  if (auto started = backend_->start(context_); !started) return std::unexpected(started.error());

  add_window_operations(commands_);
  events_->add_operations(commands_);
  page_release_->add_operations(commands_);
  add_app_operations(commands_, context_);
  // Services go before the windows, so their commands and callbacks are in place when the first
  // page loads; the first failure ends the start.
  for (auto& service : services_) {
    if (auto ok = service->init(*this); !ok)
      return std::unexpected(std::string(service->name()) + ": " + ok.error());
  }

  for (const auto& record : context_.windows) {
    if (!record.create_at_start) continue;
    if (auto w = create_window(record); !w) return std::unexpected(w.error());
  }
  if (setup_) {
    if (auto ok = setup_(*this); !ok) return std::unexpected("setup failed: " + ok.error());
  }
  backend_->run();
  return exit_status_;
}

void Shell::quit(int status) {
  // Stored before the loop is told to end, because run() returns it right after the loop.
  exit_status_ = status;
  backend_->quit();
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
  // Without this check, emplace would keep the old entry and the new window would be destroyed,
  // leaving `w` dangling.
  if (windows_.contains(record.label))
    return std::unexpected("a window labelled " + record.label + " exists already");
  auto created = backend_->create_window(record, *this);
  if (!created) return std::unexpected(created.error());
  Window* w = created->get();
  windows_.emplace(record.label, std::move(*created));
  return w;
}

void Shell::on_page_gone(std::function<void(const std::string& label)> callback) {
  page_gone_callbacks_.push_back(std::move(callback));
}

void Shell::on_window_showing(std::function<void(const std::string& label)> callback) {
  showing_callbacks_.push_back(std::move(callback));
}

void Shell::message(Window& window, const nlohmann::json& message, Reply reply) {
  route_message(commands_, window, message, reply);
}

void Shell::focus_changed(Window& window, bool focused) {
  events_->emit_to(window.label(), "window-focus", {{"focused", focused}});
}

void Shell::showing(Window& window) {
  page_release_->window_showing(window.label());
  for (const auto& callback : showing_callbacks_) callback(window.label());
}

void Shell::hidden(Window& window) { page_release_->window_hidden(window.label()); }

void Shell::page_gone(Window& window) { notify_page_gone(window.label()); }

// Without its web process the view stays blank for ever, so the page is loaded again. A page that
// ends its process at once (a message the engine cannot handle, say) must not reload in a tight
// loop, so each window's reloads keep to a budget: three a minute, and a reload beyond that
// waits until the minute allows it.
void Shell::page_process_lost(Window& window, std::string_view why) {
  const std::string label = window.label();
  // A string_view need not end in a null character, which %s relies on.
  const std::string reason(why);
  if (reloads_due_.contains(label)) {
    std::fprintf(stderr, "lucidra: window %s lost its web process again (%s); a reload is already due\n",
                 label.c_str(), reason.c_str());
    return;
  }
  ReloadBudget& budget =
      reload_budgets_.try_emplace(label, 3, std::chrono::minutes(1)).first->second;
  const auto now = ReloadBudget::Clock::now();
  // Losses at 0, 10 and 20 s reload at once; a fourth at 30 s is booked for 60 s and waits 30000
  // ms. Rounding up keeps the timer from being set short of the booked time.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(budget.book(now) - now);
  std::fprintf(stderr, "lucidra: window %s lost its web process (%s); reloading its page in %lld ms\n",
               label.c_str(), reason.c_str(), static_cast<long long>(wait.count()));
  if (wait.count() <= 0) return window.reload();
  reloads_due_.insert(label);
  backend_->post_after(wait, [this, label] {
    // Cleared before the reload, so that a further loss can book its own; the window is looked up
    // afresh because it may have closed during the wait.
    reloads_due_.erase(label);
    if (Window* due = this->window(label)) due->reload();
  });
}

void Shell::destroyed(const std::string& label) {
  // The callbacks run while the window is still in the map, so they can look it up by its label.
  notify_page_gone(label);
  if (auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
}

void Shell::notify_page_gone(const std::string& label) {
  for (const auto& callback : page_gone_callbacks_) callback(label);
}

}  // namespace lucidra::shell
