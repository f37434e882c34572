// The application shell: services, the command table, windows by label, events and the main
// loop of a backend. Nothing here knows which toolkit draws the windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "manifest/context.h"
#include "shell/backend.h"
#include "shell/command_table.h"
#include "shell/reload_budget.h"
#include "shell/service.h"

namespace lucidra::shell {

class Clipboard;
class Events;
class PageRelease;
class Window;

using SetupHook = std::function<std::expected<void, std::string>(Shell&)>;

class ShellBuilder {
 public:
  ShellBuilder& service(std::unique_ptr<Service> service);
  ShellBuilder& setup(SetupHook hook);

 private:
  friend class Shell;
  std::vector<std::unique_ptr<Service>> services_;
  SetupHook setup_;
};

class Shell final : private WindowHooks {
 public:
  Shell(ShellBuilder builder, manifest::AppContext context, std::unique_ptr<Backend> backend);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Opens the display, initialises the services, creates the start-up windows, calls the setup
  // hook and runs the loop until quit(). Returns the exit status, or the error that stopped
  // the start.
  std::expected<int, std::string> run();
  void quit(int status);

  const manifest::AppContext& context() const { return context_; }
  // Host commands and facility operations; fill it before run().
  CommandTable& commands() { return commands_; }
  Events& events() { return *events_; }
  PageRelease& page_release() { return *page_release_; }
  Clipboard& clipboard() { return backend_->clipboard(); }
  Backend& backend() { return *backend_; }
  // Runs `task` on the main thread; for work that ends on another thread.
  void post(std::function<void()> task) { backend_->post(std::move(task)); }

  // The window with this label, or nullptr when it was never created or is closed.
  Window* window(std::string_view label);
  std::expected<Window*, std::string> create_window(const manifest::WindowRecord& record);
  std::vector<Window*> windows();

  // Called when a window's page goes away: it reloads, navigates or its window closes. What a
  // page set up in the host (listeners, shortcuts) ends with it.
  void on_page_gone(std::function<void(const std::string& label)> callback);
  // Called just before a hidden window is shown.
  void on_window_showing(std::function<void(const std::string& label)> callback);

 private:
  void message(Window& window, const nlohmann::json& message, Reply reply) override;
  void focus_changed(Window& window, bool focused) override;
  void showing(Window& window) override;
  void hidden(Window& window) override;
  void page_gone(Window& window) override;
  void page_process_lost(Window& window, std::string_view why) override;
  void destroyed(const std::string& label) override;
  void notify_page_gone(const std::string& label);

  manifest::AppContext context_;
  std::unique_ptr<Backend> backend_;
  std::vector<std::unique_ptr<Service>> services_;
  SetupHook setup_;
  CommandTable commands_;
  std::vector<std::function<void(const std::string&)>> page_gone_callbacks_;
  std::vector<std::function<void(const std::string&)>> showing_callbacks_;
  std::unique_ptr<PageRelease> page_release_;
  std::unique_ptr<Events> events_;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  // Per window label: how soon its page may reload after losing its web process, and whether a
  // reload is already due.
  std::map<std::string, ReloadBudget, std::less<>> reload_budgets_;
  std::set<std::string, std::less<>> reloads_due_;
  int exit_status_ = 0;
};

}  // namespace lucidra::shell
