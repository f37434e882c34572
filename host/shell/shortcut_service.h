// Global shortcuts for the pages: a page registers accelerator texts with a channel of its own
// and hears {shortcut, state} there for each press ("Pressed") and release ("Released").
// Registrations end with the page that made them, except for a page that was let go
// (page_release.h): its grabs stay, a press meanwhile is kept and loads the page again, and the
// new page takes the grab back by registering the same shortcut, hearing the kept press then. A
// kept press that found the window hidden shows it as soon as that page has loaded, and the page
// hears it as {shortcut, state: "Pressed", shown: true}: only its focus and fill are left to do.
// The desktop may answer a registration later (a Wayland desktop may ask the user first) and may
// give the user another combination than the one asked for: `shortcut.status` tells any page what
// each shortcut is bound to, or why there is none.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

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
  struct KeptPress {
    platform::Activation activation;
    bool shown = false;  // the press showed the hidden window itself, before its page heard it
  };
  struct Registration {
    std::string text;  // as the page wrote it
    std::string window;
    nlohmann::json channel;
    std::string trigger;  // as the desktop describes it; empty while the desktop has not answered
    // The page that registered was let go: the grab waits for the page loaded after it, and
    // keeps the presses meanwhile.
    bool parked = false;
    std::vector<KeptPress> presses;
  };
  // One register call whose grabs the desktop has not all answered yet.
  struct Pending {
    std::set<int> waiting;
    std::vector<int> ids;
    std::string error;
    Reply reply;
  };

  void register_all(const CommandCall& call, Reply reply);
  // Gives the parked registrations of the calling window for `texts` to its new page; false
  // when they are not all such.
  bool take_back(const CommandCall& call, const std::vector<std::string>& texts, const nlohmann::json& channel, Reply& reply);
  CommandResult unregister_all(const CommandCall& call);
  CommandResult status() const;
  void settle(int id, std::expected<std::string, std::string> trigger);
  void release(int id);
  void release_window(const std::string& label, bool parked_only);
  void deliver(int id, bool pressed, const platform::Activation& activation, bool shown = false);
  void keep(Registration& r, const platform::Activation& activation);

  MakeGrabber make_grabber_;
  Shell* shell_ = nullptr;
  std::unique_ptr<platform::ShortcutGrabber> grabber_;
  std::string problem_;  // why the last registration has no shortcut, for the pages to tell
  std::map<std::string, int> ids_;  // canonical text → id
  std::map<int, Registration> registrations_;
  std::map<int, std::shared_ptr<Pending>> pending_;
  int next_id_ = 1;
};

}  // namespace lucidra::shell
