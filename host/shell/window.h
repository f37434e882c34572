// A top-level window showing the UI page in its own web view, addressed by label. The backend
// (shell/gtk/ and shell/win32/) implements it; the shell and the facilities see only this.
#pragma once

#include <expected>
#include <string>

namespace lucidra::shell {

class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;
  // Whether the page currently shown is one of the UI origin's.
  virtual bool shows_ui_origin() const = 0;

  virtual std::expected<void, std::string> show() = 0;
  virtual std::expected<void, std::string> hide() = 0;
  virtual std::expected<void, std::string> set_focus() = 0;
  // Closes the window once the loop is back, so a page may close its own window.
  virtual std::expected<void, std::string> close() = 0;
  virtual std::expected<bool, std::string> is_visible() const = 0;
  virtual std::expected<void, std::string> start_dragging() = 0;
  virtual std::expected<void, std::string> toggle_maximize() = 0;
  // Evaluates script in the page; the result is not awaited.
  virtual void run_script(const std::string& script) = 0;
  // Loads the window's page again, in a new web process when the old one is gone. The window
  // itself (shown or hidden, size, position) stays as it is.
  virtual void reload() = 0;
  // Ends the page's web process while the window is hidden, to give its memory back. The page
  // loads again, told that it comes back, at the next show() or wake_page(); the window is shown
  // once that page has loaded, and scripts run meanwhile wait for it. An error where the backend
  // cannot let its page go.
  virtual std::expected<void, std::string> release_page() {
    return std::unexpected(std::string("this window cannot let its page go"));
  }
  // Loads a page that was let go again, leaving the window hidden.
  virtual void wake_page() {}
};

// Shows the window and gives it the focus. Only comfort depends on it, so failures are ignored.
inline void reveal(Window& window) {
  (void)window.show();
  (void)window.set_focus();
}

}  // namespace lucidra::shell
