#include "shell/shortcut_service.h"

#include <algorithm>
#include <utility>

#include "shell/bridge.h"
#include "shell/command_args.h"
#include "shell/page_release.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {

std::expected<void, std::string> ShortcutService::init(Shell& shell) {
  shell_ = &shell;
  auto grabber = make_grabber_([this](int id, bool pressed, const platform::Activation& activation) {
    deliver(id, pressed, activation);
  });
  if (grabber)
    grabber_ = std::move(*grabber);
  else
    problem_ = grabber.error();  // the program runs on without global shortcuts

  shell.commands().add_async("shortcut.register", Access::granted,
                             [this](const CommandCall& call, Reply reply) {
                               register_all(call, std::move(reply));
                             });
  shell.commands().add("shortcut.unregister", Access::granted,
                       [this](const CommandCall& call) { return unregister_all(call); });
  // What the shortcut is bound to is no secret, and the settings window, which registers
  // nothing, names it too.
  shell.commands().add("shortcut.status", Access::any_page,
                       [this](const CommandCall&) { return status(); });
  shell.on_page_gone([this](const std::string& label) {
    release_window(label, /*parked_only=*/false);
  });
  shell.page_release().on_released([this](const std::string& label) {
    for (auto& [id, r] : registrations_)
      if (r.window == label) r.parked = true;
  });
  // What the new page did not take back goes now.
  shell.page_release().on_settled([this](const std::string& label) {
    release_window(label, /*parked_only=*/true);
  });
  return {};
}

// A page that goes takes its own registrations along; those parked for the page after it stay.
void ShortcutService::release_window(const std::string& label, bool parked_only) {
  std::vector<int> gone;
  for (const auto& [id, r] : registrations_)
    if (r.window == label &&
        (r.parked ? (parked_only || !shell_->page_release().away(label)) : !parked_only))
      gone.push_back(id);
  for (int id : gone) release(id);
}

bool ShortcutService::take_back(const CommandCall& call, const std::vector<std::string>& texts,
                                const nlohmann::json& channel, Reply& reply) {
  std::vector<int> taken;
  for (const auto& text : texts) {
    auto shortcut = base::parse_shortcut(text);
    if (!shortcut) return false;
    auto id = ids_.find(base::canonical_text(*shortcut));
    if (id == ids_.end()) return false;
    const Registration& r = registrations_.at(id->second);
    if (!r.parked || r.window != call.window.label()) return false;
    taken.push_back(id->second);
  }
  if (taken.empty()) return false;
  for (int id : taken) {
    Registration& r = registrations_.at(id);
    r.parked = false;
    r.channel = channel;
  }
  reply(nullptr);
  // After the answer: the presses made while the page was away reach the new page now.
  shell_->post([this, taken] {
    for (int id : taken) {
      auto r = registrations_.find(id);
      if (r == registrations_.end()) continue;
      for (const KeptPress& press : std::exchange(r->second.presses, {}))
        deliver(id, true, press.activation, press.shown);
    }
  });
  return true;
}

void ShortcutService::register_all(const CommandCall& call, Reply reply) {
  const CommandArgs args(call);
  auto texts = args.strings("shortcuts");
  if (!texts) return reply(std::unexpected(texts.error()));
  auto channel = args.value("channel");
  if (!channel) return reply(std::unexpected(channel.error()));
  if (!grabber_) return reply(std::unexpected(problem_));
  if (take_back(call, *texts, *channel, reply)) return;

  // All or nothing: check every text before grabbing any.
  std::vector<std::pair<std::string, base::Shortcut>> wanted;
  for (const auto& text : *texts) {
    auto shortcut = base::parse_shortcut(text);
    if (!shortcut) return reply(std::unexpected(shortcut.error()));
    const bool twice = std::any_of(wanted.begin(), wanted.end(),
                                   [&](const auto& w) { return w.second == *shortcut; });
    if (twice || ids_.contains(base::canonical_text(*shortcut)))
      return reply(std::unexpected("the shortcut " + text + " is already registered"));
    wanted.emplace_back(text, *shortcut);
  }
  auto pending = std::make_shared<Pending>();
  pending->reply = std::move(reply);
  for (const auto& [text, shortcut] : wanted) {
    const int id = next_id_++;
    ids_[base::canonical_text(shortcut)] = id;
    registrations_[id] = {text, call.window.label(), *channel, {}, false, {}};
    pending->ids.push_back(id);
    pending->waiting.insert(id);
    pending_[id] = pending;
  }
  const std::string description = "Open or close the " + shell_->context().product_name + " panel";
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const int id = pending->ids[i];
    if (!pending_.contains(id)) continue;  // an earlier grab failed and ended this call
    grabber_->grab(id, wanted[i].second, description,
                   [this, id](std::expected<std::string, std::string> trigger) {
                     settle(id, std::move(trigger));
                   });
  }
}

// One grab of a register call has its answer; the call answers once all have.
void ShortcutService::settle(int id, std::expected<std::string, std::string> trigger) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const std::shared_ptr<Pending> pending = it->second;
  pending_.erase(it);
  pending->waiting.erase(id);
  if (trigger) {
    if (auto r = registrations_.find(id); r != registrations_.end()) r->second.trigger = *trigger;
  } else if (pending->error.empty()) {
    const auto r = registrations_.find(id);
    pending->error = "cannot register " + (r == registrations_.end() ? std::string() : r->second.text) +
                     ": " + trigger.error();
    // The other grabs of the call are not waited for: they are released at once.
    for (int other : pending->waiting) pending_.erase(other);
    pending->waiting.clear();
  }
  if (!pending->waiting.empty()) return;
  if (pending->error.empty()) {
    problem_.clear();
    return pending->reply(nullptr);
  }
  for (int done : pending->ids) release(done);
  problem_ = pending->error;
  pending->reply(std::unexpected(pending->error));
}

CommandResult ShortcutService::unregister_all(const CommandCall& call) {
  auto texts = CommandArgs(call).strings("shortcuts");
  if (!texts) return std::unexpected(texts.error());
  for (const auto& text : *texts) {
    auto shortcut = base::parse_shortcut(text);
    if (!shortcut) return std::unexpected(shortcut.error());
    auto it = ids_.find(base::canonical_text(*shortcut));
    if (it == ids_.end()) return std::unexpected("the shortcut " + text + " is not registered");
    release(it->second);
  }
  return nullptr;
}

CommandResult ShortcutService::status() const {
  nlohmann::ordered_json shortcuts = nlohmann::ordered_json::array();
  for (const auto& [id, r] : registrations_)
    if (!r.trigger.empty()) shortcuts.push_back({{"shortcut", r.text}, {"trigger", r.trigger}});
  nlohmann::ordered_json answer = {{"shortcuts", shortcuts}, {"problem", nullptr}};
  if (!problem_.empty()) answer["problem"] = problem_;
  return answer;
}

void ShortcutService::release(int id) {
  if (grabber_) grabber_->release(id);
  registrations_.erase(id);
  std::erase_if(ids_, [id](const auto& entry) { return entry.second == id; });
  // A page that went away before the desktop answered hears that its call ended.
  if (auto it = pending_.find(id); it != pending_.end()) {
    const std::shared_ptr<Pending> pending = it->second;
    pending_.erase(it);
    pending->waiting.erase(id);
    if (pending->waiting.empty() && pending->error.empty())
      pending->reply(std::unexpected(std::string("the shortcut was released before the desktop answered")));
  }
}

// A press for a page that was let go. The first one that finds the window hidden shows it once
// the new page has loaded, without waiting for that page to register and take the press: the new
// page's first calls come only after the new web process's first layout and paint, and take round
// trips of their own (measured: the panel is drawn about 40 ms sooner).
void ShortcutService::keep(Registration& r, const platform::Activation& activation) {
  Window* w = shell_->window(r.window);
  const auto visible = w ? w->is_visible() : std::expected<bool, std::string>(true);
  const bool show = visible && !*visible &&
                    std::none_of(r.presses.begin(), r.presses.end(), [](const KeptPress& p) { return p.shown; });
  r.presses.push_back({activation, show});
  if (show) (void)w->show();
  shell_->page_release().wake(r.window);
}

void ShortcutService::deliver(int id, bool pressed, const platform::Activation& activation, bool shown) {
  auto it = registrations_.find(id);
  if (it == registrations_.end() || it->second.trigger.empty()) return;
  if (it->second.parked) {
    // The page acts on presses only; the release of the key means nothing to it.
    if (pressed) keep(it->second, activation);
    return;
  }
  // The page shows and focuses its window in answer to the press: that window may take the
  // focus on behalf of this key event.
  if (pressed) shell_->backend().expect_focus_request(activation);
  nlohmann::json payload = {{"shortcut", it->second.text}, {"state", pressed ? "Pressed" : "Released"}};
  if (shown) payload["shown"] = true;
  if (Window* w = shell_->window(it->second.window))
    shell::deliver(*w, {{"channel", it->second.channel}, {"payload", std::move(payload)}});
}

}  // namespace lucidra::shell
