// The Windows program: the shell with the Win32 + WebView2 backend, the updater that starts
// the release's installer, and paste back. Without a WebView2 runtime nothing can be shown, so
// the start ends at once with a message box saying so.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "platform/paste_back.h"
#include "platform/selection_read.h"
#include "platform/windows/os_text.h"
#include "shell/paste_back_service.h"
#include "shell/selection_service.h"
#include "shell/win32/webview2_runtime.h"
#include "shell/win32/win32_backend.h"
#include "updater/windows_install.h"

namespace lucidra {
namespace {

[[noreturn]] void stop_without_runtime(const std::string& product, const std::string& reason) {
  const std::string text = product + " cannot start: " + reason +
                           ". Install the Microsoft Edge WebView2 Runtime, then start " + product +
                           " again.";
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  MessageBoxW(nullptr, platform::to_wide(text).c_str(), platform::to_wide(product).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  std::exit(101);
}

std::unique_ptr<shell::Backend> make_backend(const manifest::AppContext& context) {
  auto runtime = shell::win32::WebView2Runtime::find();
  if (!runtime) stop_without_runtime(context.product_name, runtime.error());
  return std::make_unique<shell::win32::Win32Backend>(std::move(*runtime));
}

}  // namespace
}  // namespace lucidra

int main() {
  // Per-monitor DPI awareness is a setting of the process that must precede its first window,
  // which is the single-instance relay window at the start of run().
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  lucidra::ProgramExtras extras;
  extras.install_update = lucidra::updater::start_windows_installer();
  extras.services.push_back(
      std::make_unique<lucidra::shell::PasteBackService>(lucidra::platform::make_paste_back));
  extras.services.push_back(
      std::make_unique<lucidra::shell::SelectionService>(lucidra::platform::make_selection_read));
  lucidra::run(lucidra::make_backend, std::move(extras));
}
