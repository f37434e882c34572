#include "shell/shortcut_service.h"

#include <algorithm>

#include "shell/bridge.h"
#include "shell/command_args.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {

std::expected<void, std::string> ShortcutService::init(Shell& shell) {
  shell_ = &shell;
  auto grabber = make_grabber_([this](int id, bool pressed) { deliver(id, pressed); });
  if (grabber)
    grabber_ = std::move(*grabber);
  else
    unavailable_ = grabber.error();  // the program runs on without global shortcuts

  shell.commands().add("shortcut.register", Access::granted,
                       [this](const CommandCall& call) { return register_all(call); });
  shell.commands().add("shortcut.unregister", Access::granted,
                       [this](const CommandCall& call) { return unregister_all(call); });
  shell.on_page_gone([this](const std::string& label) {
    std::vector<int> gone;
    for (const auto& [id, r] : registrations_)
      if (r.window == label) gone.push_back(id);
    for (int id : gone) release(id);
  });
  return {};
}

CommandResult ShortcutService::register_all(const CommandCall& call) {
  const CommandArgs args(call);
  auto texts = args.strings("shortcuts");
  if (!texts) return std::unexpected(texts.error());
  auto channel = args.value("channel");
  if (!channel) return std::unexpected(channel.error());
  if (!grabber_) return std::unexpected(unavailable_);

  // All or nothing: check every text before grabbing any.
  std::vector<std::pair<std::string, base::Shortcut>> wanted;
  for (const auto& text : *texts) {
    auto shortcut = base::parse_shortcut(text);
    if (!shortcut) return std::unexpected(shortcut.error());
    const bool twice = std::any_of(wanted.begin(), wanted.end(),
                                   [&](const auto& w) { return w.second == *shortcut; });
    if (twice || ids_.contains(base::canonical_text(*shortcut)))
      return std::unexpected("the shortcut " + text + " is already registered");
    wanted.emplace_back(text, *shortcut);
  }
  std::vector<int> done;
  for (const auto& [text, shortcut] : wanted) {
    const int id = next_id_++;
    if (auto grabbed = grabber_->grab(id, shortcut); !grabbed) {
      for (int d : done) release(d);
      return std::unexpected("cannot register " + text + ": " + grabbed.error());
    }
    ids_[base::canonical_text(shortcut)] = id;
    registrations_[id] = {text, call.window.label(), *channel};
    done.push_back(id);
  }
  return nullptr;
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

void ShortcutService::release(int id) {
  if (grabber_) grabber_->release(id);
  registrations_.erase(id);
  std::erase_if(ids_, [id](const auto& entry) { return entry.second == id; });
}

void ShortcutService::deliver(int id, bool pressed) {
  auto it = registrations_.find(id);
  if (it == registrations_.end()) return;
  if (Window* w = shell_->window(it->second.window))
    shell::deliver(*w, {{"channel", it->second.channel},
                        {"payload", {{"shortcut", it->second.text},
                                     {"state", pressed ? "Pressed" : "Released"}}}});
}

}  // namespace lucidra::shell
