// Global shortcuts for the pages: a page registers accelerator texts with a channel of its own
// and hears {shortcut, state} there for each press ("Pressed") and release ("Released").
// Registrations end with the page that made them.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/shortcut_grabber.h"
#include "shell/command_table.h"
#include "shell/service.h"

namespace lucidra::shell {

class ShortcutService : public Service {
 public:
  using MakeGrabber = std::function<std::expected<std::unique_ptr<platform::ShortcutGrabber>,
                                                  std::string>(platform::ShortcutGrabber::Handler)>;

  // `make_grabber` reaches the desktop; it is called once, when the service starts.
  explicit ShortcutService(MakeGrabber make_grabber) : make_grabber_(std::move(make_grabber)) {}

  std::string_view name() const override { return "global-shortcut"; }
  std::expected<void, std::string> init(Shell& shell) override;

 private:
  struct Registration {
    std::string text;  // as the page wrote it
    std::string window;
    nlohmann::json channel;
  };

  CommandResult register_all(const CommandCall& call);
  CommandResult unregister_all(const CommandCall& call);
  void release(int id);
  void deliver(int id, bool pressed);

  MakeGrabber make_grabber_;
  Shell* shell_ = nullptr;
  std::unique_ptr<platform::ShortcutGrabber> grabber_;
  std::string unavailable_;  // why there are no global shortcuts, when there are none
  std::map<std::string, int> ids_;  // canonical text → id
  std::map<int, Registration> registrations_;
  int next_id_ = 1;
};

}  // namespace lucidra::shell
