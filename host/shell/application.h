// The application shell: services, hooks, windows by label and the GTK main loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "manifest/context.h"
#include "shell/service.h"

namespace lucidra::shell {

class Window;
class WebContext;
class Bridge;
class Events;

struct CommandCall {
  std::string name;
  nlohmann::json args;  // always an object
  Window& window;       // the window whose page called
};
// Ordered, so that records keep their members in the order they are written.
using CommandResult = std::expected<nlohmann::ordered_json, std::string>;
// Answers a host command, or nothing when the name is not one of the host's.
using CommandDispatcher = std::function<std::optional<CommandResult>(Shell&, const CommandCall&)>;
using SetupHook = std::function<std::expected<void, std::string>(Shell&)>;

class ShellBuilder {
 public:
  ShellBuilder& service(std::unique_ptr<Service> service);
  ShellBuilder& command_dispatcher(CommandDispatcher dispatcher);
  ShellBuilder& setup(SetupHook hook);

 private:
  friend class Shell;
  std::vector<std::unique_ptr<Service>> services_;
  CommandDispatcher dispatcher_;
  SetupHook setup_;
};

class Shell {
 public:
  Shell(ShellBuilder builder, manifest::AppContext context);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Initialises the services, creates the start-up windows, calls the setup hook and runs the
  // loop until quit(). Returns the exit status, or the error that stopped the start.
  std::expected<int, std::string> run();
  void quit(int status);

  const manifest::AppContext& context() const { return context_; }
  Bridge& bridge() { return *bridge_; }
  Events& events() { return *events_; }

  // The window with this label, or nullptr when it was never created or is closed.
  Window* window(std::string_view label);
  std::expected<Window*, std::string> create_window(const manifest::WindowRecord& record);
  std::vector<Window*> windows();

  // Called when a window's page goes away: it reloads, navigates or its window closes. What a
  // page set up in the host (listeners, shortcuts) ends with it.
  void on_page_gone(std::function<void(const std::string& label)> callback);

  const CommandDispatcher& dispatcher() const { return dispatcher_; }

 private:
  void forget_window(const std::string& label);
  void page_gone(const std::string& label);

  manifest::AppContext context_;
  std::vector<std::unique_ptr<Service>> services_;
  CommandDispatcher dispatcher_;
  SetupHook setup_;
  std::vector<std::function<void(const std::string&)>> page_gone_callbacks_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<Events> events_;
  std::unique_ptr<WebContext> web_context_;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  int exit_status_ = 0;
};

}  // namespace lucidra::shell
