#include "shell/win32/win32_clipboard.h"

#include <cstring>

#include "platform/windows/os_text.h"

namespace lucidra::shell::win32 {
namespace {

class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
      open_ = OpenClipboard(owner) != FALSE;
      if (!open_) Sleep(5);
    }
  }
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

std::string busy() { return "the clipboard is busy: " + platform::os_error_text(GetLastError()); }

}  // namespace

std::expected<std::optional<std::string>, std::string> read_clipboard_text(HWND owner) {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) return std::unexpected(busy());
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::optional<std::string>();
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (!text) return std::optional<std::string>();
  // The text ends at its first NUL or at the end of the block, whichever comes first.
  const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < capacity && text[length]) ++length;
  std::string utf8 = platform::to_utf8(std::wstring_view(text, length));
  GlobalUnlock(data);
  return std::optional<std::string>(std::move(utf8));
}

std::expected<void, std::string> write_clipboard_text(HWND owner, const std::string& text) {
  const std::wstring wide = platform::to_wide(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return std::unexpected(std::string("out of memory for the clipboard"));
  std::memcpy(GlobalLock(block), wide.c_str(), bytes);
  GlobalUnlock(block);
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) {
    GlobalFree(block);
    return std::unexpected(busy());
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, block)) {
    GlobalFree(block);
    return std::unexpected("cannot set the clipboard: " + platform::os_error_text(GetLastError()));
  }
  return {};  // the clipboard owns the block now
}

void Win32Clipboard::read_text(std::function<void(std::optional<std::string>)> done) {
  auto text = read_clipboard_text(owner_);
  done(text ? std::move(*text) : std::nullopt);
}

void Win32Clipboard::write_text(const std::string& text) { (void)write_clipboard_text(owner_, text); }

}  // namespace lucidra::shell::win32
