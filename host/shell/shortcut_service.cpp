#include "shell/shortcut_service.h"

#include <algorithm>

#include "shell/bridge.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

std::expected<std::vector<std::string>, std::string> shortcut_list(const CommandCall& call) {
  const auto& list = call.args.contains("shortcuts") ? call.args["shortcuts"] : nlohmann::json();
  std::vector<std::string> texts;
  if (list.is_array())
    for (const auto& item : list)
      if (item.is_string()) texts.push_back(item);
  if (!list.is_array() || texts.size() != list.size())
    return std::unexpected("invalid args `shortcuts` for command `" + call.name +
                           "`: expected an array of strings");
  return texts;
}

}  // namespace

std::expected<void, std::string> ShortcutService::init(Shell& shell) {
  shell_ = &shell;
  auto hotkeys = platform::make_global_hotkeys([this](int id, bool pressed) { deliver(id, pressed); });
  if (hotkeys)
    hotkeys_ = std::move(*hotkeys);
  else
    unavailable_ = hotkeys.error();  // the program runs on without global shortcuts

  shell.bridge().add_operation("shortcut.register", Bridge::SyncOperation(
      [this](const CommandCall& call) { return register_all(call); }));
  shell.bridge().add_operation("shortcut.unregister", Bridge::SyncOperation(
      [this](const CommandCall& call) { return unregister_all(call); }));
  shell.on_page_gone([this](const std::string& label) {
    std::vector<int> gone;
    for (const auto& [id, r] : registrations_)
      if (r.window == label) gone.push_back(id);
    for (int id : gone) release(id);
  });
  return {};
}

CommandResult ShortcutService::register_all(const CommandCall& call) {
  auto texts = shortcut_list(call);
  if (!texts) return std::unexpected(texts.error());
  if (!call.args.contains("channel")) return std::unexpected(std::string("invalid args `channel` for command `shortcut.register`: missing"));
  if (!hotkeys_) return std::unexpected(unavailable_);

  // All or nothing: check every text before grabbing any.
  std::vector<std::pair<std::string, Accelerator>> wanted;
  for (const auto& text : *texts) {
    auto accelerator = parse_accelerator(text);
    if (!accelerator) return std::unexpected(accelerator.error());
    const bool twice = std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.second == *accelerator; });
    if (twice || ids_.contains(canonical_text(*accelerator)))
      return std::unexpected("the shortcut " + text + " is already registered");
    wanted.emplace_back(text, *accelerator);
  }
  std::vector<int> done;
  for (const auto& [text, accelerator] : wanted) {
    const int id = next_id_++;
    if (auto grabbed = hotkeys_->grab(id, accelerator); !grabbed) {
      for (int d : done) release(d);
      return std::unexpected("cannot register " + text + ": " + grabbed.error());
    }
    ids_[canonical_text(accelerator)] = id;
    registrations_[id] = {text, call.window.label(), call.args["channel"]};
    done.push_back(id);
  }
  return nullptr;
}

CommandResult ShortcutService::unregister_all(const CommandCall& call) {
  auto texts = shortcut_list(call);
  if (!texts) return std::unexpected(texts.error());
  for (const auto& text : *texts) {
    auto accelerator = parse_accelerator(text);
    if (!accelerator) return std::unexpected(accelerator.error());
    auto it = ids_.find(canonical_text(*accelerator));
    if (it == ids_.end()) return std::unexpected("the shortcut " + text + " is not registered");
    release(it->second);
  }
  return nullptr;
}

void ShortcutService::release(int id) {
  if (hotkeys_) hotkeys_->release(id);
  registrations_.erase(id);
  std::erase_if(ids_, [id](const auto& entry) { return entry.second == id; });
}

void ShortcutService::deliver(int id, bool pressed) {
  auto it = registrations_.find(id);
  if (it == registrations_.end()) return;
  if (Window* w = shell_->window(it->second.window))
    Bridge::deliver(*w, {{"channel", it->second.channel},
                         {"payload", {{"shortcut", it->second.text},
                                      {"state", pressed ? "Pressed" : "Released"}}}});
}

}  // namespace lucidra::shell
