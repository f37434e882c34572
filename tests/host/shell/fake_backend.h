// A backend without a display for the shell's unit tests: windows record the scripts their page
// would run, the clipboard is a string, and the loop returns at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/backend.h"
#include "shell/clipboard.h"
#include "shell/window.h"

namespace lucidra::shell::testing {

class FakeWindow final : public Window {
 public:
  explicit FakeWindow(std::string label, bool ui_origin = true)
      : label_(std::move(label)), ui_origin_(ui_origin) {}

  const std::string& label() const override { return label_; }
  bool shows_ui_origin() const override { return ui_origin_; }
  std::expected<void, std::string> show() override { return set_visible(true); }
  std::expected<void, std::string> hide() override { return set_visible(false); }
  std::expected<void, std::string> set_focus() override { return {}; }
  std::expected<void, std::string> close() override { return {}; }
  std::expected<bool, std::string> is_visible() const override { return visible_; }
  std::expected<void, std::string> start_dragging() override { return {}; }
  std::expected<void, std::string> toggle_maximize() override { return {}; }
  void run_script(const std::string& script) override { scripts.push_back(script); }
  void reload() override { ++reloads; }
  std::expected<void, std::string> release_page() override {
    ++releases;
    return {};
  }
  void wake_page() override { ++wakes; }

  // How many times the page was handed `event`.
  int heard(const std::string& event) const {
    int times = 0;
    for (const std::string& script : scripts)
      times += script.find("\"event\":\"" + event + "\"") != std::string::npos;
    return times;
  }

  std::vector<std::string> scripts;
  int reloads = 0;
  int releases = 0;
  int wakes = 0;

 private:
  std::expected<void, std::string> set_visible(bool visible) {
    visible_ = visible;
    return {};
  }

  std::string label_;
  bool ui_origin_;
  bool visible_ = false;
};

class FakeClipboard final : public Clipboard {
 public:
  void read_text(std::function<void(std::optional<std::string>)> done) override { done(text); }
  void write_text(const std::string& value) override { text = value; }
  std::optional<std::string> text;
};

class FakeBackend final : public Backend {
 public:
  std::expected<void, std::string> start(const manifest::AppContext&) override { return {}; }
  std::expected<std::unique_ptr<Window>, std::string> create_window(
      const manifest::WindowRecord& record, WindowHooks& window_hooks) override {
    hooks = &window_hooks;
    return std::make_unique<FakeWindow>(record.label);
  }
  Clipboard& clipboard() override { return clipboard_; }
  std::expected<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> png) override {
    if (png.empty()) return std::unexpected(std::string("not a PNG image"));
    return RgbaImage{1, 1, {0, 0, 0, 0}};
  }
  std::expected<void, std::string> create_tray(
      const RgbaImage&, const TraySpec& spec,
      std::function<void(const std::string& id)> on_item) override {
    tray = spec;
    choose = std::move(on_item);
    return {};
  }
  void expect_focus_request(const platform::Activation& activation) override {
    focus_requests.push_back(activation);
  }
  // Posted tasks wait here, as they would wait for the loop; those posted to run later apart.
  void post(std::function<void()> task) override { posted.push_back(std::move(task)); }
  void post_after(std::chrono::milliseconds delay, std::function<void()> task) override {
    delays.push_back(delay);
    timers.push_back(std::move(task));
  }
  // A bridge message from the page of `window`: the call's error text, or nothing when it ran.
  std::optional<std::string> send(Window& window, const nlohmann::json& message) {
    std::optional<std::string> error;
    hooks->message(window, message, [&](CommandResult result) {
      if (!result) error = result.error();
    });
    return error;
  }

  // Runs what was posted to run soon, and what that posts in turn.
  void run_posted() {
    while (!posted.empty()) {
      auto task = std::move(posted.front());
      posted.erase(posted.begin());
      task();
    }
  }
  void run() override {}
  void quit() override { ++quits; }

  WindowHooks* hooks = nullptr;  // what the shell gave the last window
  std::optional<TraySpec> tray;
  std::function<void(const std::string& id)> choose;  // picks a tray menu item
  int quits = 0;
  std::vector<platform::Activation> focus_requests;
  std::vector<std::function<void()>> posted;
  std::vector<std::function<void()>> timers;      // posted to run later,
  std::vector<std::chrono::milliseconds> delays;  // after these delays

 private:
  FakeClipboard clipboard_;
};

}  // namespace lucidra::shell::testing
